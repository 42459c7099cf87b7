#pragma once

#include "lab/CloneTarget.h"
#include "lab/TavrinClone.h"
#include "ui/FrameTimer.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <vector>

class TavrinAudioProcessor;

/**
    The sound cloner's panel on the MOD page: the user loads or drops a sound, hears it on
    the ORIGINAL prism, presses CLONE and plays while worker threads search for a patch that
    imitates it; each new best reaches the live processor at most twice a second of the
    panel's clock, and the CLONE prism assembles as the score rises. STOP keeps the closest
    sound, CLEAR drops the loaded one, a preset load or a host state restore clears the
    cloner on its next frame.

    Owned by the MOD page; its destructor stops the workers first. Message thread only.
*/
class TavrinPanel : public juce::Component,
                    public juce::FileDragAndDropTarget,
                    public FrameTimer
{
public:
    /** The cloner's angular buttons: a toggle or a push button with an accent colour and
        a pulse phase that the panel feeds while searching. */
    class FutureButton : public juce::Button
    {
    public:
        FutureButton (const juce::String& buttonText, juce::Colour accentColour, bool toggles);
        void paintButton (juce::Graphics&, bool highlighted, bool down) override;

        float pulse = 0.0f;
        juce::Colour accent;
    };

    /** One particle thrown out when the first sound is loaded; pixels and seconds. */
    struct Sparkle
    {
        float x = 0.0f, y = 0.0f, vx = 0.0f, vy = 0.0f, life = 0.0f;
    };

    explicit TavrinPanel (TavrinAudioProcessor& processor);
    ~TavrinPanel() override;

    //==============================================================================
    /** Reads a sound file (at most 30 s and two channels); true when it was loaded.
        Stops a search without applying its last result. Allocates. */
    bool loadSound (const juce::File& file);

    /** Makes buffer (one or two channels at rate) the loaded sound, named after file, as
        loadSound does once the file is read. */
    void setSound (std::shared_ptr<juce::AudioBuffer<float>> buffer, double rate, const juce::File& file);

    /** Starts a search on the loaded sound; true when it started. An analysis error is
        shown in a warning box. */
    bool startClone();

    /** Ends a running search and writes its best into the processor. */
    void stopClone();

    /** Stops a search without applying it and drops the loaded sound. */
    void clearSound();

    /** The frame step: preset changes, clocks, sparkles, the live best, smoothing, repaint. */
    void pollClone (double dt);

    /** Presses (true) or releases the clone note on the processor's keyboard state. */
    void setClonePlaying (bool shouldPlay);

    /** Opens the "Sound to clone" dialog. */
    void openChooser();

    /** The end of the dialog: loads file into panel when the panel still exists and file
        is an existing file (not a folder). */
    static void chooserFinished (juce::Component::SafePointer<TavrinPanel> panel, const juce::File& file);

    //==============================================================================
    /** The stage: (10, 40, width - 20, height - 90). */
    juce::Rectangle<float> stageArea() const;
    /** The prisms' size in pixels per prism unit. */
    float prismRadius() const;
    /** The centre of prism 0 (ORIGINAL) or 1 (CLONE). */
    juce::Point<float> prismCentre (int which) const;

    /** The status line under the CLONE prism. */
    juce::String statusText() const;

    bool hasSound() const noexcept { return soundBuffer != nullptr; }

    //==============================================================================
    void paint (juce::Graphics&) override;
    void resized() override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;

    bool isInterestedInFileDrag (const juce::StringArray& files) override;
    void fileDragEnter (const juce::StringArray& files, int x, int y) override;
    void fileDragExit (const juce::StringArray& files) override;
    void filesDropped (const juce::StringArray& files, int x, int y) override;

    void timerCallback() override;

    //==============================================================================
    TavrinAudioProcessor& processor;
    FutureButton onButton, loadButton, cloneButton, stopButton, clearButton, turboButton, hybridButton;
    std::unique_ptr<juce::FileChooser> chooser;
    std::shared_ptr<juce::AudioBuffer<float>> soundBuffer;
    double soundRate = 44100.0;
    juce::String soundName;
    juce::File soundFile;
    TavrinClone clone;
    CloneTarget target;
    double lastApplyTime = 0.0;
    int presetLoadCount = 0;
    int restoreCountSeen = 0;
    bool cloneStarted = false;
    double clock = 0.0;
    double appearTime = -1.0;
    /** The status line at the last frame: a change repaints even when nothing else moves. */
    juce::String shownStatus;
    double sinceRepaint = 0.0;
    float yaw = 0.4f;
    float rawScore = 0.0f;
    float shownScore = 0.0f;
    float sourceGlow = 0.0f;
    float cloneGlow = 0.0f;
    bool dropHover = false;
    bool clonePlaying = false;
    int heldNote = -1;
    std::vector<Sparkle> sparkles;
    juce::Random rng;

private:
    void toggleChanged (FutureButton& button, const char* key, const char* offText, const char* onText);
    /** Takes a new best from the engine and writes it into the processor. */
    void applyNewBest();
    bool isOn() const { return onButton.getToggleState(); }
    /** The ORIGINAL and CLONE prisms with their reflections below the horizon. */
    void paintPrisms (juce::Graphics&, juce::Rectangle<float> view, float horizon);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TavrinPanel)
};
