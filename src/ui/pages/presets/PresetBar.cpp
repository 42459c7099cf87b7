/*
 * Shows the current preset's name, author and description and gives access to stepping, saving and
 * the menus. The bar keeps no copy of the preset's data: paint asks the PresetManager, and
 * timerCallback only decides when painting is due, by the library's version on each frame and by a
 * comparison of the shown text at a slower pace. resized sets nameArea and infoArea, which paint
 * draws into and mouseUp tests against. Saving goes through static methods so that the main menu
 * takes the same path as the save button.
 */
#include "ui/pages/presets/PresetBar.h"

#include "plugin/TavrinAudioProcessor.h"
#include "platform/PresetFolders.h"
#include "presets/PresetManager.h"
#include "ui/Prompts.h"
#include "ui/look/FontShim.h"
#include "ui/look/PanelPainters.h"
#include "ui/look/ThemeState.h"
#include "ui/look/UiColours.h"
#include "ui/pages/presets/MainMenu.h"
#include "ui/pages/presets/PresetMenu.h"
#include "ui/pages/presets/PresetSaveDialog.h"

#include <memory>
#include <utility>

namespace
{
    constexpr juce::uint32 presetBarAccent = UiColours::accent;
    constexpr int refreshMs = 250;
}

PresetBar::PresetBar (TavrinAudioProcessor& p) : audioProcessor (p)
{
    // The name screen and the info line are not children; paint draws them, and the mouse handlers
    // below answer for the name.
    for (auto* b : std::initializer_list<juce::Button*> { &saveButton, &prevButton, &nextButton, &browserButton, &menuButton })
        addAndMakeVisible (b);

    menuButton.setTooltip ("Preset menu: init, save, import / export, copy / paste...");

    saveButton.onClick = [this] { save(); };
    prevButton.onClick = [this] { step (-1); };
    nextButton.onClick = [this] { step (+1); };
    browserButton.onClick = [this]
    {
        if (onToggleBrowser)
            onToggleBrowser();
        // The button's lit state is set in paint from isBrowserOpen, so showing or hiding the
        // browser needs a repaint to become visible on the bar.
        repaint();
    };
    menuButton.onClick = [this] { showMainMenu (audioProcessor, menuButton); };

    // Taken before the frames start, so that the first one does not mistake the library's present
    // version for a change.
    seenLibraryVersion = PresetManager::of (audioProcessor).version();
    startFrames();
}

PresetBar::~PresetBar()
{
    // Stopped first, so that no frame can call timerCallback while the members are being
    // destroyed.
    stopFrames();
}

//==============================================================================
juce::File PresetBar::inPlaceSaveTarget (TavrinAudioProcessor& processor)
{
    const auto file = PresetManager::of (processor).getCurrentPresetFile();

    // Both conditions count: a sound that has no file yet, a deleted file, and a preset outside
    // the user folder all give an empty File, which sends saveInPlaceOrAsk to the dialog.
    if (file.existsAsFile() && isInUserPresetsFolder (file))
        return file;
    return {};
}

void PresetBar::saveInPlaceOrAsk (TavrinAudioProcessor& processor, juce::Component* owner)
{
    if (const auto target = inPlaceSaveTarget (processor); target != juce::File())
    {
        auto& manager = PresetManager::of (processor);
        // The current info is passed back unchanged, so overwriting keeps name, author, category
        // and the other details.
        manager.saveCurrentAs (target, manager.getCurrentInfo());
        return;
    }

    showSaveDialog (processor, owner);
}

void PresetBar::save()
{
    saveInPlaceOrAsk (audioProcessor, this);
}

void PresetBar::step (int delta)
{
    // Without the browser's callback an empty list is passed, as calling an empty std::function
    // would throw.
    PresetManager::of (audioProcessor).stepPreset (delta, getVisiblePresets ? getVisiblePresets() : std::vector<int>());
}

void PresetBar::showMainMenu (TavrinAudioProcessor& processor, juce::Component& attachTo)
{
    MainMenu::show (processor, attachTo);
}

void PresetBar::showSaveDialog (TavrinAudioProcessor& processor, juce::Component* owner)
{
    PresetSaveDialog::show (processor, owner);
}

void PresetBar::showPresetMenu()
{
    auto& manager = PresetManager::of (audioProcessor);
    auto built = PresetMenu::build (manager);
    // The menu answers after this method has returned, and its result is looked up in the files it
    // was built from. The shared pointer keeps that list alive and lets the callback be copied, as
    // a std::function must be.
    auto files = std::make_shared<std::vector<juce::File>> (std::move (built.files));
    // Turns null when the bar is destroyed, so an answer that arrives after that is dropped.
    juce::Component::SafePointer<PresetBar> safe (this);

    Prompts::showMenu (built.menu, juce::PopupMenu::Options()
                                       .withTargetComponent (this)
                                       .withMinimumWidth (nameArea.getWidth()),
                       [safe, files] (int result)
                       {
                           if (safe != nullptr && result > 0)
                               PresetMenu::handleResult (PresetManager::of (safe->audioProcessor), *files, result);
                       });
}

//==============================================================================
void PresetBar::mouseDown (const juce::MouseEvent&)
{
    namePressed = true;
}

void PresetBar::mouseUp (const juce::MouseEvent& e)
{
    // The flag is cleared before anything else, so a release outside the name cannot leave it set
    // for a later one. The press may have been anywhere on the bar itself; it is the release that
    // must lie inside nameArea.
    const auto pressed = namePressed;
    namePressed = false;

    if (pressed && nameArea.contains (e.getPosition()))
        showPresetMenu();
}

void PresetBar::timerCallback()
{
    const auto& manager = PresetManager::of (audioProcessor);
    // Comparing one number is cheap enough for each frame, and it catches library changes without
    // waiting for the slower look.
    if (const auto version = manager.version(); version != seenLibraryVersion)
    {
        seenLibraryVersion = version;
        repaint();
    }

    // Only what the bar shows: a change that moved no version still shows within a
    // quarter second, and nothing else is painted.
    if (! slowTurnDue (refreshMs / 1000.0))
        return;
    const auto info = manager.getCurrentInfo();
    // Joins what paint would show into one string to compare. The line breaks keep neighbouring
    // texts apart, so that a word moving from author to description still counts as a change. The
    // first look compares with an empty string and therefore repaints once.
    auto shown = nameText (info.name, manager.isModified()) + "\n" + info.author + "\n" + info.description + "\n"
               + juce::String ((int) (isBrowserOpen && isBrowserOpen())) + juce::String (currentTheme);
    if (shown != shownText)
    {
        shownText = std::move (shown);
        repaint();
    }
}

//==============================================================================
void PresetBar::resized()
{
    // Each removal shrinks what is left, so the order of the calls is the layout. In a bar 400
    // wide the right side takes 135 and the save button with its gap 30, which leaves 235 for the
    // name.
    auto bounds = getLocalBounds();
    auto top = bounds.removeFromTop (juce::jmin (getHeight(), 24));

    menuButton.setBounds (top.removeFromRight (48));
    top.removeFromRight (3);
    browserButton.setBounds (top.removeFromRight (28));
    top.removeFromRight (6);
    nextButton.setBounds (top.removeFromRight (22));
    top.removeFromRight (2);
    prevButton.setBounds (top.removeFromRight (22));
    top.removeFromRight (4);

    saveButton.setBounds (top.removeFromLeft (26));
    top.removeFromLeft (4);
    nameArea = top;

    bounds.removeFromTop (3);
    // What lies below the 24 high top row and a gap of 3. A bar 27 high or less leaves it empty,
    // and paint then skips the info line.
    infoArea = juce::Rectangle<int> (2, bounds.getY(), juce::jmax (0, getWidth() - 4), bounds.getHeight());
}

juce::String PresetBar::nameText (const juce::String& name, bool modified)
{
    return "- " + name + " -" + (modified ? "  *" : "");
}

juce::String PresetBar::authorText (const juce::String& author)
{
    return author.isEmpty() ? juce::String ("-") : "@" + author;
}

juce::Colour PresetBar::infoColour()
{
    return currentPalette.headerInk;
}

void PresetBar::paint (juce::Graphics& g)
{
    // Set without notification, because painting must not trigger the button's click handler.
    browserButton.setToggleState (isBrowserOpen && isBrowserOpen(), juce::dontSendNotification);

    auto& manager = PresetManager::of (audioProcessor);
    const auto info = manager.getCurrentInfo();

    drawScreen (g, nameArea.toFloat(), 3.0f);

    // The 28 cut off on the right keep long names clear of the triangle, which is centred 14 from
    // the edge.
    auto textArea = nameArea.withTrimmedLeft (10).withTrimmedRight (28);
    if (textArea.getWidth() > 0)
    {
        g.setColour (juce::Colour (presetBarAccent));
        g.setFont (juce::FontOptions ({}, "Bold", 13.5f));
        g.drawText (nameText (info.name, manager.isModified()), textArea,
                    juce::Justification::centredLeft, true);
    }

    {
        const auto cx = (float) (nameArea.getRight() - 14);
        const auto cy = (float) (nameArea.getY() + nameArea.getHeight() / 2);
        juce::Path triangle;
        triangle.addTriangle (cx - 4.0f, cy - 2.0f, cx + 4.0f, cy - 2.0f, cx, cy + 3.0f);
        g.setColour (juce::Colour (UiColours::whiteAt153));
        g.fillPath (triangle);
    }

    if (infoArea.isEmpty())
        return;

    const auto base = infoColour();
    const auto labelAlpha = (juce::uint8) (currentTheme == Theme::retroRed ? 0x99 : 0x66);
    const juce::Font bold (juce::FontOptions ({}, "Bold", 10.5f));
    const juce::Font regular (juce::FontOptions ({}, "Regular", 10.5f));
    auto line = infoArea;

    // Cuts the next piece off the left of line and draws into it, so the order of the calls is the
    // order on screen. The box is returned because the divider is placed from the author's right
    // edge.
    const auto piece = [&] (int width, const juce::Font& font, juce::uint8 alpha, const juce::String& text)
    {
        const auto box = line.removeFromLeft (width);
        g.setColour (base.withAlpha (alpha));
        g.setFont (font);
        g.drawText (text, box, juce::Justification::centredLeft, true);
        return box;
    };

    piece (48, bold, labelAlpha, "ARTIST:");
    const auto authorBox = piece (110, regular, 0xcc, authorText (info.author));

    // infoArea starts at 2, so with enough width the author ends at 2 + 48 + 110 = 160 and the
    // divider stands at 162, inside the gap of 8 removed below. On a narrow bar it is left out
    // rather than drawn past the edge.
    const auto dividerX = authorBox.getRight() + 2;
    if (dividerX < infoArea.getRight())
    {
        g.setColour (base.withAlpha ((juce::uint8) 0x26));
        g.fillRect (juce::Rectangle<int> (dividerX, infoArea.getY() + 2, 1, juce::jmax (0, infoArea.getHeight() - 4)));
    }

    line.removeFromLeft (8);
    piece (38, bold, labelAlpha, "DESC:");
    // The description gets whatever width remains, and drawText shortens it with an ellipsis if
    // that is too little.
    piece (line.getWidth(), regular, 0xcc, info.description);
}
