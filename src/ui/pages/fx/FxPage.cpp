/*
 * Shows one of three effect racks at a time in a scrolling view, under a row of buttons for
 * choosing the rack, adding effects and handling rack presets. The processor's patch and rack
 * state are the source of truth: the page edits them and then refreshes, and a timer compares
 * version counters to pick up changes made elsewhere. A refresh rebuilds the modules only when the
 * rack's text form differs from the last one seen. Menus and prompts answer later through
 * callbacks, which hold a safe pointer because the page may be gone by then.
 */
#include "ui/pages/fx/FxPage.h"

#include "fx/FxRackLayout.h"
#include "plugin/TavrinAudioProcessor.h"
#include "plugin/racks/FxRackState.h"
#include "presets/FxRackPresets.h"
#include "ui/Prompts.h"
#include "ui/look/FontShim.h"
#include "ui/look/PanelPainters.h"
#include "ui/look/PanelOcclusion.h"
#include "ui/look/UiColours.h"

namespace
{
    constexpr juce::uint32 mainColour = UiColours::macroPink;
    constexpr juce::uint32 busColour = UiColours::busBlue;
    constexpr const char* fxPageSaveTitle = "Save FX Rack Preset";

    // The bytes are UTF-8, so they go through CharPointer_UTF8; a plain char pointer given to
    // juce::String is expected to be ASCII.
    const juce::String presetArrow = juce::String ("   ") + juce::String (juce::CharPointer_UTF8 ("\xe2\x96\xbe"));
}

FxPage::FxPage (TavrinAudioProcessor& p) : processor (p), rackView (p)
{
    PanelOcclusion::markSectionPanel (*this);
    const juce::uint32 onColours[] { mainColour, busColour, busColour };
    for (int i = 0; i < 3; ++i)
    {
        auto& button = rackButtons[i];
        button.setColour (juce::TextButton::buttonOnColourId, juce::Colour (onColours[i]));
        // The bus tooltips are built from the button's own text, which must already be set at this
        // point.
        button.setTooltip (i == 0 ? juce::String ("Effects on the MAIN output")
                                  : "Effects on " + button.getButtonText() + " (send channels to it in the MIXER)");
        button.setRadioGroupId (5100);
        button.setClickingTogglesState (true);
        button.onClick = [this, i]
        {
            // In a radio group the click callback also reaches the button being switched off. The
            // toggle test lets only the newly lit one select its rack.
            if (rackButtons[i].getToggleState())
                selectRack (i);
        };
        addAndMakeVisible (button);
    }

    addButton.setColour (juce::TextButton::buttonColourId, juce::Colour (UiColours::fxAddButton));
    addButton.setTooltip ("Add an effect at the end of the rack");
    addButton.onClick = [this] { rackView.showAddMenu (addButton, -1, 0); };
    addAndMakeVisible (addButton);

    presetButton.setTooltip ("FX rack presets");
    presetButton.onClick = [this] { showPresetMenu(); };
    addAndMakeVisible (presetButton);

    saveButton.colour = juce::Colour (UiColours::accent);
    saveButton.onClick = [this] { saveRackPreset(); };
    addAndMakeVisible (saveButton);

    // False leaves ownership with the page: rackView is a member, so the viewport must not delete
    // it.
    viewport.setViewedComponent (&rackView, false);
    viewport.setScrollBarsShown (true, false);
    viewport.setScrollBarThickness (8);
    addAndMakeVisible (viewport);

    // Set before the first selectRack, so that a content change reported during that rebuild
    // already resizes the view.
    rackView.onContentChanged = [this] { updateContentSize(); };

    // The chosen rack is stored in the patch. A missing property gives rack 0, and selectRack
    // clamps a stored value that is out of range.
    selectRack ((int) processor.patchState().getProperty ("fxRack", 0));
    startFrames();
}

FxPage::~FxPage()
{
    // Frames stop first and the hook is cleared next, so neither can call into the page while its
    // members are being destroyed.
    stopFrames();
    rackView.onContentChanged = nullptr;
}

//==============================================================================
void FxPage::selectRack (int n)
{
    // Keeps rack within 0..2, which the rackButtons index here and the later rack calls rely on.
    rack = juce::jlimit (0, 2, n);
    processor.patchState().setProperty ("fxRack", rack);
    rackButtons[rack].setToggleState (true, juce::dontSendNotification);

    // Recorded before refresh runs, so refresh finds the text unchanged and does not rebuild the
    // modules a second time.
    lastLayoutText = Fx::rackToString (processor.fxRackState().getFxRack (rack));
    rackView.setRack (rack);
    rackView.rebuild();

    // Comes after the property write, so the version that refresh records already includes the
    // page's own change.
    refresh();
    viewport.setViewPosition (0, 0);
    repaint();
}

void FxPage::timerCallback()
{
    // Comparing two counters is cheap enough for every tick; the rack is turned into text only
    // when one of them has moved.
    if (processor.patchState().changeVersion() != seenPatchVersion || processor.fxRackState().version() != seenRackVersion)
        refresh();
}

void FxPage::visibilityChanged()
{
    // Catches up as soon as the page is shown, without waiting for the next tick.
    if (isVisible())
        timerCallback();
}

void FxPage::refresh()
{
    // Both versions are noted before the rack is read, so a change arriving during the refresh is
    // still seen as new on the next tick.
    seenPatchVersion = processor.patchState().changeVersion();
    seenRackVersion = processor.fxRackState().version();
    const auto text = Fx::rackToString (processor.fxRackState().getFxRack (rack));
    if (text != lastLayoutText)
    {
        lastLayoutText = text;
        rackView.rebuild();
        repaint(); // the hint counts the effects
    }

    // Updated even when the layout text is the same, since the preset name can change without it.
    presetButton.setButtonText (presetButtonText());
}

juce::String FxPage::presetButtonText() const
{
    const auto name = currentFxRackPresetName (processor, rack);
    return (name.isEmpty() ? juce::String ("FX Presets") : name) + presetArrow;
}

juce::String FxPage::hintText() const
{
    return juce::String (juce::CharPointer_UTF8 ("drag a logo to move an effect  \xc2\xb7  signal flows top to bottom  \xc2\xb7  "))
           + juce::String (FxRackView::countEffects (processor.fxRackState().getFxRack (rack))) + " effects";
}

void FxPage::updateContentSize()
{
    // The 10 pixels leave room for the 8 pixel scroll bar. A viewport 500 wide gives modules 490
    // wide, and anything under 250 gives the minimum of 240. The layout call returns the height
    // needed at that width.
    const auto width = juce::jmax (240, viewport.getWidth() - 10);
    rackView.setSize (width, rackView.layoutModules (width, false));
}

//==============================================================================
juce::PopupMenu FxPage::buildPresetMenu (const juce::Array<juce::File>& userFiles) const
{
    const auto current = currentFxRackPresetName (processor, rack);
    const auto& factory = factoryFxRackPresets();

    juce::PopupMenu menu;
    menu.addItem (initId, "Init (empty rack)");
    menu.addSeparator();
    menu.addSectionHeader ("Factory");

    for (const auto& group : fxRackPresetGroups())
    {
        juce::PopupMenu sub;
        for (int i = 0; i < (int) factory.size(); ++i)
        {
            // The id uses the index in the whole factory list, not the position within the group,
            // so the result handler can find the preset by subtracting factoryBaseId.
            const auto& preset = factory[(size_t) i];
            if (preset.group == group)
                sub.addItem (factoryBaseId + i, preset.name, true, preset.name == current);
        }
        menu.addSubMenu (group, sub);
    }

    if (! userFiles.isEmpty())
    {
        juce::PopupMenu user;
        for (int i = 0; i < userFiles.size(); ++i)
        {
            const auto name = userFiles[i].getFileNameWithoutExtension();
            user.addItem (userBaseId + i, name, true, name == current);
        }
        menu.addSubMenu ("User", user);
    }

    menu.addSeparator();
    menu.addItem (saveId, "Save Rack Preset...");
    menu.addItem (openFolderId, "Open FX Presets Folder");
    return menu;
}

void FxPage::showPresetMenu()
{
    // The same list builds the menu and travels with the callback. An index picked from the menu
    // therefore still means the same file if the folder changes while the menu is open.
    const auto files = listFxRackPresetFiles();
    Prompts::showMenu (buildPresetMenu (files), juce::PopupMenu::Options().withTargetComponent (&presetButton),
                       [safe = juce::Component::SafePointer<FxPage> (this), files] (int result)
                       {
                           if (safe != nullptr)
                               safe->handlePresetMenuResult (result, files);
                       });
}

void FxPage::handlePresetMenuResult (int result, const juce::Array<juce::File>& userFiles)
{
    // A dismissed menu reports 0, which changes nothing.
    if (result < 1)
        return;

    const auto& factory = factoryFxRackPresets();

    if (result == initId)
    {
        initFxRack (processor, rack);
    }
    else if (result == saveId)
    {
        // Only opens the prompt: the refresh below runs before the name is answered, and
        // writePreset does its own afterwards.
        saveRackPreset();
    }
    else if (result == openFolderId)
    {
        // The folder may not exist before the first save, so it is created before being opened.
        const auto folder = fxPresetsFolder();
        if (folder.createDirectory().wasOk())
            folder.startAsProcess();
    }
    else if (result >= factoryBaseId && result < factoryBaseId + (int) factory.size())
    {
        applyFactoryFxRackPreset (processor, rack, factory[(size_t) (result - factoryBaseId)]);
    }
    else if (result >= userBaseId && result < userBaseId + userFiles.size())
    {
        (void) readFxRackPreset (processor, rack, userFiles[result - userBaseId]);
    }

    // Shows the new rack and preset name at once instead of on the next tick.
    refresh();
}

//==============================================================================
void FxPage::saveRackPreset()
{
    const auto current = currentFxRackPresetName (processor, rack);

    Prompts::askText ({ fxPageSaveTitle, "Name of the preset (the rack's effects, order, bands and values):",
                        { { "name", current.isEmpty() ? juce::String ("My FX Rack") : current, {} } }, "Save", "Cancel", this },
                      [safe = juce::Component::SafePointer<FxPage> (this)] (int result, const juce::StringArray& texts)
                      {
                          if (safe != nullptr && result == 1)
                              safe->handleSaveName (texts[0]);
                      });
}

std::optional<juce::File> FxPage::presetFileForName (const juce::String& typed)
{
    // Characters not allowed in file names are removed, so " Dub/1 " becomes "Dub1.tavrinfx". A
    // name with nothing left gives no file.
    const auto name = juce::File::createLegalFileName (typed.trim());
    if (name.isEmpty())
        return std::nullopt;
    return fxPresetsFolder().getChildFile (name + ".tavrinfx");
}

juce::String FxPage::replaceQuestion (const juce::String& name)
{
    return "\"" + name + "\" already exists. Replace it?";
}

FxPage::SaveOutcome FxPage::saveUnderName (const juce::String& typed)
{
    const auto file = presetFileForName (typed);
    if (! file)
        return SaveOutcome::nothing;
    // An existing file is left untouched here; only the answer to the replace question in
    // handleSaveName overwrites it.
    if (file->exists())
        return SaveOutcome::needsReplace;
    return writePreset (*file, rack).isEmpty() ? SaveOutcome::written : SaveOutcome::failed;
}

void FxPage::handleSaveName (const juce::String& typed)
{
    // The outcome carries no path, so the file is worked out again from the same text. An empty
    // name falls through both tests and ends quietly.
    const auto outcome = saveUnderName (typed);
    const auto file = presetFileForName (typed);

    if (outcome == SaveOutcome::failed && file)
        showWriteError ("Could not write " + file->getFileName());

    if (outcome != SaveOutcome::needsReplace || ! file)
        return;

    // The rack is taken now: a replace answered later writes what was asked for.
    Prompts::ask ({ juce::MessageBoxIconType::QuestionIcon, fxPageSaveTitle, replaceQuestion (file->getFileNameWithoutExtension()),
                    "Replace", "Cancel", nullptr },
                  [safe = juce::Component::SafePointer<FxPage> (this), f = *file, savedRack = rack] (bool replace)
                  {
                      if (safe == nullptr || ! replace)
                          return;
                      if (const auto error = safe->writePreset (f, savedRack); error.isNotEmpty())
                          safe->showWriteError (error);
                  });
}

juce::String FxPage::writePreset (const juce::File& file, int rackToSave)
{
    const auto written = writeFxRackPreset (processor, rackToSave, file);
    refresh();
    // An empty string means success; otherwise the text is ready to show to the user. The refresh
    // above runs in both cases.
    return written ? juce::String() : "Could not write " + file.getFileName();
}

void FxPage::showWriteError (const juce::String& text)
{
    Prompts::tell ({ juce::MessageBoxIconType::WarningIcon, fxPageSaveTitle, text, this, "OK" });
}

//==============================================================================
void FxPage::resized()
{
    const auto w = getWidth(), h = getHeight();
    headerArea = { 10, 8, juce::jmax (0, w - 20), juce::jmax (0, juce::jmin (28, h - 16)) };

    auto row = headerArea;
    // Slots are cut from the left and capped at what remains, so a narrow page squeezes the last
    // controls first. At width 600 the row is 580: the preset button gets 228 of its 230 and the
    // save button gets nothing.
    const auto take = [&row] (int width) { return row.removeFromLeft (juce::jmin (width, row.getWidth())); };
    const auto place = [] (juce::Component& c, juce::Rectangle<int> slot) { c.setBounds (slot.reduced (2, 1)); };

    for (auto& button : rackButtons)
        place (button, take (84));
    take (16);
    place (addButton, take (76));
    take (8);
    place (presetButton, take (230));
    place (saveButton, take (30));

    // At height 400 the header ends at 36, the body starts at 44 and is 348 high, which leaves 8
    // below it. On very short pages the gap and body shrink to zero rather than going negative.
    const auto gap = juce::jmin (8, juce::jmax (0, h - headerArea.getBottom()));
    bodyArea = { 10, headerArea.getBottom() + gap, juce::jmax (0, w - 20), juce::jmax (0, h - headerArea.getBottom() - gap - 8) };
    viewport.setBounds (bodyArea);
    // Must follow setBounds, because the content width is taken from the viewport.
    updateContentSize();
}

void FxPage::paint (juce::Graphics& g)
{
    drawSectionPanel (g, getLocalBounds(), juce::Colour (rack == 0 ? mainColour : busColour), {}, 12);

    // The hint gets only the space right of the save button, and its box closes to zero width when
    // none is left.
    const auto hintLeft = saveButton.getRight() + 16;
    const juce::Rectangle<int> hintBox (hintLeft, headerArea.getY(), juce::jmax (0, headerArea.getRight() - hintLeft),
                                        headerArea.getHeight());
    g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 0x59));
    g.setFont (juce::FontOptions (11.0f));
    g.drawText (hintText(), hintBox, juce::Justification::centredRight, true);

    if (bodyArea.getWidth() > 0)
    {
        g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 0x0f));
        // Drawn 4 pixels above the body, in the middle of the usual 8 pixel gap.
        g.fillRect (10, bodyArea.getY() - 4, bodyArea.getWidth(), 1);
    }
}
