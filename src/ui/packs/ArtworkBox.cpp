/*
 * Lets the user pick, drop or remove one picture and shows the result. The chooser and the drop
 * both end in loadImage, the one place that sets a new picture, and the menu clears it. The export
 * panel reads the public artwork member when it collects the pack's details.
 */
#include "ui/packs/ArtworkBox.h"

#include "ui/Prompts.h"
#include "ui/look/FontShim.h"
#include "ui/look/UiColours.h"
#include "ui/packs/PackDialogs.h"

ArtworkBox::ArtworkBox()
{
    setTitle ("Pack artwork");
}

void ArtworkBox::loadImage (const juce::File& file)
{
    const auto picture = juce::ImageFileFormat::loadFrom (file);
    // Returning here keeps the earlier artwork, so a bad file never empties the box.
    if (! picture.isValid())
        return;
    artwork = PresetPacks::renderArtwork (picture);
    repaint();
}

juce::PopupMenu ArtworkBox::makeMenu()
{
    juce::PopupMenu menu;
    menu.addItem (1, "Remove Artwork");
    return menu;
}

void ArtworkBox::paint (juce::Graphics& g)
{
    const auto bounds = getLocalBounds().toFloat();
    g.setColour (PresetPacks::PackColours::well);
    g.fillRoundedRectangle (bounds, 5.0f);

    if (artwork.isValid())
    {
        g.drawImage (artwork, bounds.reduced (1.0f), juce::RectanglePlacement::centred);
    }
    else
    {
        g.setColour (juce::Colour (UiColours::whiteAt115));
        g.setFont (juce::FontOptions (13.0f));
        g.drawFittedText ("Click or drop an image here\n(" + juce::String (PresetPacks::artworkWidth) + " x "
                              + juce::String (PresetPacks::artworkHeight) + " pixels, PNG or JPG)",
                          getLocalBounds().reduced (10), juce::Justification::centred, 3);
    }

    // The half-pixel inset puts a one-pixel outline on whole pixels inside the bounds, where it
    // stays sharp and unclipped.
    g.setColour (dragOver ? PresetPacks::PackColours::accent : juce::Colour (UiColours::whiteAt31));
    g.drawRoundedRectangle (bounds.reduced (0.5f), 5.0f, dragOver ? 2.0f : 1.0f);
}

void ArtworkBox::mouseUp (const juce::MouseEvent& e)
{
    // The menu and the chooser may answer after this box has been deleted, so their callbacks hold
    // a SafePointer, which turns null, and not a plain this.
    juce::Component::SafePointer<ArtworkBox> self (this);

    // A right-click on an empty box has nothing to remove and falls through to the file chooser.
    if (e.mods.isPopupMenu() && artwork.isValid())
    {
        Prompts::showMenu (makeMenu(), juce::PopupMenu::Options().withTargetComponent (this).withMousePosition(),
                           [self] (int chosen)
                           {
                               if (chosen == 1 && self != nullptr)
                               {
                                   self->artwork = {};
                                   self->repaint();
                               }
                           });
        return;
    }

    Prompts::choose ({ "Pack artwork", {}, "*.png;*.jpg;*.jpeg" },
                     [self] (const juce::File& file)
                     {
                         if (self != nullptr && file.existsAsFile())
                             self->loadImage (file);
                     });
}

bool ArtworkBox::isInterestedInFileDrag (const juce::StringArray& files)
{
    // Exactly one file is accepted: a drag of two pictures gets no highlight and no drop.
    return files.size() == 1 && juce::File (files[0]).hasFileExtension ("png;jpg;jpeg");
}

void ArtworkBox::fileDragEnter (const juce::StringArray&, int, int)
{
    dragOver = true;
    repaint();
}

void ArtworkBox::fileDragExit (const juce::StringArray&)
{
    dragOver = false;
    repaint();
}

void ArtworkBox::filesDropped (const juce::StringArray& files, int, int)
{
    // A drop ends the drag without a fileDragExit, so the highlight has to be cleared here as
    // well.
    dragOver = false;
    repaint();
    if (! files.isEmpty())
        loadImage (juce::File (files[0]));
}
