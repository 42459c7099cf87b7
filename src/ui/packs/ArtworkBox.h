#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The export panel's artwork well: click or drop a PNG or JPEG to set the pack's artwork
    (stored at 436 x 216), right-click to remove it. [message] */
class ArtworkBox : public juce::Component, public juce::FileDragAndDropTarget
{
public:
    ArtworkBox();

    /** Sets the artwork from a picture file; an unreadable file changes nothing. */
    void loadImage (const juce::File& file);

    /** The right-click menu of a box holding artwork: "Remove Artwork" (id 1). */
    static juce::PopupMenu makeMenu();

    void paint (juce::Graphics& g) override;
    void mouseUp (const juce::MouseEvent& e) override;

    bool isInterestedInFileDrag (const juce::StringArray& files) override;
    void fileDragEnter (const juce::StringArray& files, int x, int y) override;
    void fileDragExit (const juce::StringArray& files) override;
    void filesDropped (const juce::StringArray& files, int x, int y) override;

    juce::Image artwork;     ///< 436 x 216, or null
    bool dragOver = false;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ArtworkBox)
};
