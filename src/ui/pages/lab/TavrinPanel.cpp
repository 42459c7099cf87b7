/*
 * Runs the panel that clones a sound into synth settings: a file becomes a sample buffer, a search
 * works on it through the clone object, and better genomes are written to the live processor while
 * it runs. The frame tick drives everything after a click: pollClone follows preset loads,
 * advances the clock and animations, fetches results and decides when to repaint. soundBuffer,
 * cloneStarted and appearTime hold the shared state: whether there is a sound, whether a search
 * has been started for it, and whether one prism or two are placed. Replacing or clearing the
 * sound stops the search first.
 */
#include "ui/pages/lab/TavrinPanel.h"

#include "content/AudioFileReader.h"
#include "lab/LabVec3.h"
#include "plugin/TavrinAudioProcessor.h"
#include "plugin/preview/PreviewPlayer.h"
#include "presets/PresetManager.h"
#include "ui/Prompts.h"
#include "ui/look/UiColours.h"
#include "ui/pages/lab/TavrinPanelPalette.h"

#include <cmath>

namespace
{
    // Property names in the patch state, so the three switches travel with the patch.
    const char* const onKey = "tavrinOn";
    const char* const turboKey = "tavrinTurbo";
    const char* const hybridKey = "tavrinHybrid";

    // Limits both what is asked of the file reader and the length of the buffer built from it.
    constexpr double maxSoundSeconds = 30.0;
    constexpr int sparkleCount = 70;

    // A patch without the property reads as off.
    bool readFlag (TavrinAudioProcessor& p, const char* key)
    {
        return (bool) p.patchState().getProperty (key, false);
    }

    // Looks at the name only; whether the file can be decoded is found out in loadSound.
    bool hasCloneExtension (const juce::String& path)
    {
        return juce::File (path).hasFileExtension ("wav;aif;aiff;flac;mp3;ogg");
    }
}

//==============================================================================
TavrinPanel::FutureButton::FutureButton (const juce::String& buttonText, juce::Colour accentColour, bool toggles)
    : juce::Button (buttonText), accent (accentColour)
{
    setClickingTogglesState (toggles);
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
}

//==============================================================================
TavrinPanel::TavrinPanel (TavrinAudioProcessor& p)
    : processor (p),
      onButton ("OFF", TavrinPalette::cyanAccent, true),
      loadButton ("LOAD WAV", TavrinPalette::violetAccent, false),
      cloneButton ("CLONE", TavrinPalette::cyanAccent, false),
      stopButton ("STOP", TavrinPalette::pinkAccent, false),
      clearButton ("CLEAR", TavrinPalette::textWhite.withAlpha ((juce::uint8) 0x99), false),
      turboButton ("ECO", juce::Colour (UiColours::gold), true),
      hybridButton ("SYNTH", juce::Colour (UiColours::labMint), true)
{
    // Loads and restores counted before the panel existed are taken as seen, so the first frame
    // does not treat them as news.
    presetLoadCount = PresetManager::of (processor).loadCount.load();
    restoreCountSeen = PresetManager::of (processor).restoreCount.load();

    struct Toggle
    {
        FutureButton& button;
        const char* key;
        const char* offText;
        const char* onText;
    };
    const Toggle toggles[] = { { onButton, onKey, "OFF", "ON" },
                               { turboButton, turboKey, "ECO", "TURBO" },
                               { hybridButton, hybridKey, "SYNTH", "HYBRID" } };
    for (const auto& t : toggles)
    {
        const auto state = readFlag (processor, t.key);
        t.button.setToggleState (state, juce::dontSendNotification);
        t.button.setButtonText (state ? t.onText : t.offText);
        // The entry is captured by value because the array ends with the constructor; the copy
        // still refers to the member button and to string literals.
        t.button.onClick = [this, t] { toggleChanged (t.button, t.key, t.offText, t.onText); };
    }

    onButton.setTooltip ("TAVRIN on / off");
    loadButton.setTooltip ("Choose the sound to clone (WAV, AIFF, FLAC, MP3) - or drop it on the screen");
    cloneButton.setTooltip ("CLONE: the AI rebuilds your sound with Tavrin's engines (tables, warps, filter, envelopes, "
                            "LFO), for as long as you let it. The synth starts from Init; play while it searches");
    stopButton.setTooltip ("STOP: the search ends, the synth keeps the closest sound it found");
    clearButton.setTooltip ("Remove the sound (back to one prism)");
    turboButton.setTooltip ("ECO: the search uses one core (play and produce while it runs).  TURBO: several cores at "
                            "once, several times faster (heavier on the computer). Takes effect on the next CLONE");
    hybridButton.setTooltip ("SYNTH: the clone is pure synthesis (tables, noise, filter, envelopes).  HYBRID: OSC C "
                             "plays your sound itself as a sample - whole, or only its attack with the synth as the "
                             "body - and the AI builds the rest around it. Takes effect on the next CLONE");

    loadButton.onClick = [this] { openChooser(); };
    cloneButton.onClick = [this] { startClone(); };
    stopButton.onClick = [this] { stopClone(); };
    clearButton.onClick = [this] { clearSound(); };

    for (auto* b : { &onButton, &loadButton, &cloneButton, &stopButton, &clearButton, &turboButton, &hybridButton })
        addAndMakeVisible (*b);
    // CLONE waits for setSound and STOP for a successful startClone.
    cloneButton.setEnabled (false);
    stopButton.setEnabled (false);
    clearButton.setVisible (false);

    startFrames();
}

TavrinPanel::~TavrinPanel()
{
    // The search ends before the members it belongs to are destroyed, and a note still held is
    // released, since the processor's keyboard state is not the panel's own.
    clone.stopWorkers();
    setClonePlaying (false);
}

//==============================================================================
void TavrinPanel::toggleChanged (FutureButton& button, const char* key, const char* offText, const char* onText)
{
    // The button has already flipped when its click handler runs, so this is the new state.
    // pollClone also calls the handler itself after setting the state silently.
    const auto state = button.getToggleState();
    button.setButtonText (state ? onText : offText);
    // Only a change is written: storing "off" into a patch that has no switch (off when
    // absent) would mark the sound modified.
    if (readFlag (processor, key) != state)
        processor.patchState().setProperty (key, state);

    if (&button == &onButton)
    {
        // Switching off silences both players but does not end a running search; pollClone just
        // stops applying its results.
        if (! state)
        {
            processor.getPreviewPlayer().stopSample();
            setClonePlaying (false);
        }
        resized();
        repaint();
    }
}

bool TavrinPanel::loadSound (const juce::File& file)
{
    std::vector<float> mid, side;
    double rate = 0.0;
    // A file that reads but holds no samples counts as a failure too; the current sound is
    // untouched until setSound.
    if (! AudioFileReader::read (processor.getFormatManager(), file, mid, rate, maxSoundSeconds, &side) || mid.empty())
        return false;

    // The reader gives mid and side of the first two channels; they turn back into left and right.
    const auto n = (int) juce::jmin (mid.size(), (size_t) std::floor (rate * maxSoundSeconds));
    // Side data of another length, such as none at all, makes the sound mono.
    const auto stereo = side.size() == mid.size();
    // At 44100 Hz the cap is 1323000 samples; a shorter file keeps its own length.
    auto buffer = std::make_shared<juce::AudioBuffer<float>> (stereo ? 2 : 1, n);
    for (int i = 0; i < n; ++i)
    {
        const auto m = mid[(size_t) i];
        const auto s = stereo ? side[(size_t) i] : 0.0f;
        // With mid 0.5 and side 0.2 this gives 0.7 on the left and 0.3 on the right.
        buffer->setSample (0, i, m + s);
        if (stereo)
            buffer->setSample (1, i, m - s);
    }

    setSound (std::move (buffer), rate, file);
    return true;
}

void TavrinPanel::setSound (std::shared_ptr<juce::AudioBuffer<float>> buffer, double rate, const juce::File& file)
{
    // A null or empty buffer leaves the previous sound and its search as they are.
    if (buffer == nullptr || buffer->getNumSamples() == 0)
        return;

    // A running search belongs to the old sound, so it ends before the buffer is replaced. With
    // cloneStarted false, the status asks for CLONE again.
    clone.stopWorkers();
    stopButton.setEnabled (false);
    stopButton.pulse = 0.0f;
    cloneStarted = false;

    // Has to be read before the move below, after which soundBuffer is never null.
    const auto firstSound = soundBuffer == nullptr;
    soundBuffer = std::move (buffer);
    soundFile = file;
    soundRate = rate;
    soundName = file.getFileNameWithoutExtension();
    rawScore = 0.0f;

    // Only the step from no sound to a sound plays the split into two prisms; replacing a sound
    // leaves them where they are.
    if (firstSound)
    {
        appearTime = 0.0;
        const auto stage = stageArea();
        // The same point prismCentre gives while there is one prism, so the sparkles burst from
        // its middle.
        const auto origin = juce::Point<float> (stage.getX() + 0.5f * stage.getWidth(), stage.getY() + 0.4f * stage.getHeight());
        for (int i = 0; i < sparkleCount; ++i)
        {
            const auto a = rng.nextFloat() * juce::MathConstants<float>::twoPi;
            // Speeds run from 60 to 320 pixels a second and lives from 0.6 to 1.4 seconds; the
            // vertical speed is cut to 0.6, which flattens the burst.
            const auto speed = rng.nextFloat() * 260.0f + 60.0f;
            const auto life = rng.nextFloat() * 0.8f + 0.6f;
            sparkles.push_back ({ origin.x, origin.y, speed * std::cos (a), 0.6f * speed * std::sin (a), life });
        }
    }

    cloneButton.setEnabled (true);
    clearButton.setVisible (true);
    resized();
    repaint();
}

void TavrinPanel::openChooser()
{
    // The callback holds a SafePointer instead of this, because the panel may be deleted while the
    // chooser is open; chooserFinished then sees null.
    juce::Component::SafePointer<TavrinPanel> self (this);
    Prompts::choose ({ "Sound to clone", juce::File(), "*.wav;*.aif;*.aiff;*.flac;*.mp3;*.ogg", Prompts::ChooserMode::openFile, &chooser },
                     [self] (const juce::File& file) { chooserFinished (self, file); });
}

void TavrinPanel::chooserFinished (juce::Component::SafePointer<TavrinPanel> panel, const juce::File& file)
{
    if (panel != nullptr && file.existsAsFile())
        (void) panel->loadSound (file);
}

// Returns true only when a search has really started; without a sound, or with a search running,
// nothing changes.
bool TavrinPanel::startClone()
{
    if (soundBuffer == nullptr || clone.isRunning())
        return false;

    // Sample and held note stop before the processor is set up for the clone.
    processor.getPreviewPlayer().stopSample();
    setClonePlaying (false);

    // The TURBO and HYBRID switches are read only here, so flipping them during a search affects
    // the next one.
    const auto error = clone.start (soundFile, *soundBuffer, soundRate, turboButton.getToggleState(),
                                    hybridButton.getToggleState());
    // On an error the processor has not been prepared yet, and the buttons and cloneStarted keep
    // their state.
    if (error.isNotEmpty())
    {
        Prompts::warn ("TAVRIN", error);
        return false;
    }

    // Kept in the panel because applyNewBest needs it for each genome and setClonePlaying takes
    // its note from it.
    target = clone.target;
    TavrinClone::prepareProcessor (processor, target, clone.tableFrames, clone.tableName);

    rawScore = 0.0f;
    // Makes pollClone wait over half a second of panel clock before the first result is applied.
    lastApplyTime = clock;
    cloneStarted = true;
    cloneButton.setEnabled (false);
    stopButton.setEnabled (true);
    repaint();
    return true;
}

void TavrinPanel::applyNewBest()
{
    CloneGenome best;
    float raw = 0.0f;
    // With nothing new, lastApplyTime stays as it is, so pollClone asks again on the next frame
    // instead of waiting another half second.
    if (clone.takeNewBest (best, raw))
    {
        TavrinClone::writeGenome (processor, best, target, false);
        lastApplyTime = clock;
    }
}

void TavrinPanel::stopClone()
{
    if (! clone.isRunning())
        return;
    // The search stops before the last pickup, so a best found since the previous one still
    // reaches the synth. cloneStarted stays true, which keeps the clone's note and the "click to
    // play" status.
    clone.stopWorkers();
    applyNewBest();
    rawScore = clone.bestRaw.load();
    stopButton.pulse = 0.0f;
    stopButton.setEnabled (false);
    cloneButton.setEnabled (soundBuffer != nullptr);
    repaint();
}

void TavrinPanel::clearSound()
{
    clone.stopWorkers();
    stopButton.setEnabled (false);
    stopButton.pulse = 0.0f;
    cloneButton.setEnabled (false);
    cloneStarted = false;
    processor.getPreviewPlayer().stopSample();
    soundBuffer.reset();
    soundName = {};
    // Both scores are zeroed, so the shown one drops at once instead of gliding down.
    rawScore = shownScore = 0.0f;
    // A negative time means no sound: prismCentre then returns the stage's centre point for either
    // prism.
    appearTime = -1.0;
    clearButton.setVisible (false);
    resized();
    repaint();
}

void TavrinPanel::setClonePlaying (bool shouldPlay)
{
    if (shouldPlay)
    {
        // heldNote is -1 when nothing sounds; a repeated call while a note is held sends no second
        // note-on.
        if (heldNote < 0)
        {
            // Before any search for this sound the note is 60, middle C. The number is remembered
            // so that the note-off matches even if target changes meanwhile.
            heldNote = cloneStarted ? target.note : 60;
            processor.getKeyboardState().noteOn (1, heldNote, 0.8f);
        }
        clonePlaying = true;
        return;
    }

    if (heldNote >= 0)
        processor.getKeyboardState().noteOff (1, heldNote, 0.0f);
    heldNote = -1;
    clonePlaying = false;
}

//==============================================================================
void TavrinPanel::pollClone (double dt)
{
    auto& presets = PresetManager::of (processor);
    const auto loads = presets.loadCount.load();
    if (loads != presetLoadCount)
    {
        presetLoadCount = loads;
        // Read after the load count: a host restore raises its own counter first. The
        // switches it restored stay as they are; a preset load turns them off.
        const auto restores = presets.restoreCount.load();
        const auto restored = restores != restoreCountSeen;
        restoreCountSeen = restores;
        // Any counted load, restore or preset, drops the sound, since the search would otherwise
        // go on writing into the newly loaded patch.
        if (soundBuffer != nullptr || clone.isRunning())
            clearSound();
        for (const auto& [b, key] : { std::pair { &onButton, onKey }, std::pair { &turboButton, turboKey },
                                      std::pair { &hybridButton, hybridKey } })
        {
            // After a preset load the switch goes off, and the handler below writes that to the
            // patch if it held "on". After a restore, button and patch agree, so nothing is
            // written.
            b->setToggleState (restored && readFlag (processor, key), juce::dontSendNotification);
            // Called by hand because the silent state change does not run it; it sets the button's
            // text and, for the on switch, stops playback and redoes the layout.
            b->onClick();
        }
    }

    // A long gap between frames counts as 0.1 s at most, so the animations do not jump.
    dt = juce::jlimit (0.0, 0.1, dt);
    if (isOn())
    {
        clock += dt;
        yaw += 0.32f * (float) dt;
    }
    // Runs on even while the panel is off, so a split that has begun still finishes.
    if (appearTime >= 0.0)
        appearTime += dt;
    sinceRepaint += dt;

    for (auto& s : sparkles)
    {
        s.x += s.vx * (float) dt;
        s.y += s.vy * (float) dt;
        // The drag applies per call: after 60 calls about 0.09 of the sideways speed is left (0.96
        // to the power 60). The vertical speed also gains a downward pull.
        s.vx *= 0.96f;
        s.vy = 0.96f * s.vy + 20.0f * (float) dt;
        s.life -= (float) dt;
    }
    sparkles.erase (std::remove_if (sparkles.begin(), sparkles.end(), [] (const Sparkle& s) { return s.life <= 0.0f; }),
                    sparkles.end());

    if (clone.isRunning())
    {
        // Switched off, the clock stands still and the live sound is left alone.
        if (isOn() && clock - lastApplyTime > 0.5)
            applyNewBest();
        rawScore = clone.bestRaw.load();
        stopButton.pulse = (float) clock;
        // Shares sinceRepaint with the panel's own repaint, which resets it further down, so this
        // test has to come first.
        if (sinceRepaint >= 1.0 / 30.0)
            stopButton.repaint();
    }

    // The exponential form makes the glide independent of the frame rate: a 1/60 s frame closes
    // about 4.9 % of the gap, and a third of a second about 63 %.
    shownScore += (float) (1.0 - std::exp (-3.0 * dt)) * (rawScore - shownScore);
    const auto k = (float) (1.0 - std::exp (-8.0 * dt));
    // The sample player is asked each frame, so the source glow also fades when the sample ends by
    // itself.
    const auto sourceTarget = processor.getPreviewPlayer().isSamplePlaying() ? 1.0f : 0.0f, cloneTarget = clonePlaying ? 1.0f : 0.0f;
    sourceGlow += k * (sourceTarget - sourceGlow);
    cloneGlow += k * (cloneTarget - cloneGlow);

    // Switched off, with no search, sparkle, glow or score still moving and the same status,
    // the panel's picture stands still: nothing to paint.
    auto status = statusText();
    // The prisms come to rest at 2.6 s (0.28 + 2.32, see prismCentre); the limit of 3 s leaves
    // room for the last frames.
    const auto moving = isOn() || clone.isRunning() || ! sparkles.empty() || (appearTime >= 0.0 && appearTime < 3.0)
                     || std::abs (rawScore - shownScore) > 1.0e-4f || std::abs (sourceTarget - sourceGlow) > 1.0e-3f
                     || std::abs (cloneTarget - cloneGlow) > 1.0e-3f || status != shownStatus;
    // Moved only now, because the comparison above still needs the new text.
    shownStatus = std::move (status);

    // Painting is held to about 30 times a second, except while a file hovers over the panel, when
    // each frame repaints.
    if ((moving && sinceRepaint >= 1.0 / 30.0) || dropHover)
    {
        sinceRepaint = 0.0;
        repaint();
    }
}

void TavrinPanel::timerCallback()
{
    pollClone (frameDelta);
}

//==============================================================================
juce::Rectangle<float> TavrinPanel::stageArea() const
{
    // Leaves 40 pixels above for the top row and 50 below for the bottom one: a 400 x 300 panel
    // has a 380 x 210 stage. Tiny panels give zero, not a negative size.
    return { 10.0f, 40.0f, (float) juce::jmax (0, getWidth() - 20), (float) juce::jmax (0, getHeight() - 90) };
}

float TavrinPanel::prismRadius() const
{
    const auto stage = stageArea();
    // On a 380 x 210 stage this is min(114, 105) = 105; as the split plays, the factor below
    // brings it to 78 %, about 82.
    auto r = juce::jmin (0.3f * stage.getWidth(), 0.5f * stage.getHeight());
    if (appearTime >= 0.0)
        r *= 1.0f - 0.22f * smoothstep ((float) appearTime / 0.6f);
    return r;
}

juce::Point<float> TavrinPanel::prismCentre (int which) const
{
    const auto stage = stageArea();
    const juce::Point<float> c (stage.getX() + 0.5f * stage.getWidth(), stage.getY() + 0.4f * stage.getHeight());
    if (appearTime < 0.0)
        return c;

    const auto t = (float) appearTime;
    const auto b = 0.26f * stage.getWidth();
    // The prisms shoot out to 1.45 b within 0.28 s, slowing as they go, then drift back to b; both
    // branches meet at 1.45 b. On a stage 400 wide, b is 104 and the peak 150.8.
    const auto offset = t < 0.28f ? 1.45f * b * (1.0f - std::pow (1.0f - t / 0.28f, 3.0f))
                                  : b * (1.45f - 0.45f * smoothstep ((t - 0.28f) / 2.32f));
    // 0 is the source on the left; any other value is the clone on the right.
    return { which == 0 ? c.x - offset : c.x + offset, c.y };
}

juce::String TavrinPanel::statusText() const
{
    if (clone.isRunning())
    {
        // The text changes with the count of tried sounds, which alone is enough for pollClone to
        // repaint.
        const auto n = (int) clone.workers.size();
        return "searching  -  " + juce::String (clone.tried.load()) + " sounds tried  -  " + juce::String (n)
               + (n > 1 ? " cores" : " core") + "  -  click to hear it";
    }
    if (cloneStarted)
        return "click to play  (" + juce::String (clone.tried.load()) + " sounds tried)";
    return "press CLONE";
}

//==============================================================================
void TavrinPanel::resized()
{
    const auto w = getWidth();
    const auto h = getHeight();
    auto area = juce::Rectangle<int> (14, 0, juce::jmax (0, w - 28), h);

    auto top = area.withHeight (34).withTrimmedTop (6).withHeight (22);
    // Cuts a piece off one end of the row and shrinks it when little is left; calls that ignore
    // the result make the gaps.
    auto take = [] (juce::Rectangle<int>& row, int width, bool fromRight) {
        width = juce::jmin (width, row.getWidth());
        return fromRight ? row.removeFromRight (width) : row.removeFromLeft (width);
    };
    // Placed from the right edge inwards, so the order here is the reverse of what is seen.
    onButton.setBounds (take (top, 48, true));
    take (top, 8, true);
    hybridButton.setBounds (take (top, 76, true));

    auto bottom = area.withTop (h - 44).withTrimmedTop (8).withHeight (28);
    loadButton.setBounds (take (bottom, 92, false));
    take (bottom, 8, false);
    // CLEAR keeps its place even while hidden.
    clearButton.setBounds (take (bottom, 70, false));
    stopButton.setBounds (take (bottom, 72, true));
    take (bottom, 8, true);
    cloneButton.setBounds (take (bottom, 92, true));
    take (bottom, 8, true);
    turboButton.setBounds (take (bottom, 72, true));
}

void TavrinPanel::mouseDown (const juce::MouseEvent& e)
{
    if (! isOn() || soundBuffer == nullptr)
        return;

    // Only the inner 60 % of a prism's radius reacts to a click.
    const auto r = 0.6f * prismRadius();
    if (e.position.getDistanceFrom (prismCentre (0)) < r)
    {
        // The source toggles with each click, whereas the clone sounds only while the button is
        // held.
        if (processor.getPreviewPlayer().isSamplePlaying())
            processor.getPreviewPlayer().stopSample();
        else
            processor.getPreviewPlayer().previewSample (soundBuffer, soundRate);
    }
    else if (e.position.getDistanceFrom (prismCentre (1)) < r)
    {
        setClonePlaying (true);
    }
}

void TavrinPanel::mouseUp (const juce::MouseEvent&)
{
    // Runs for a press anywhere on the panel; with no note held it changes nothing that is heard.
    setClonePlaying (false);
}

//==============================================================================
bool TavrinPanel::isInterestedInFileDrag (const juce::StringArray& files)
{
    if (! isOn())
        return false;
    // One fitting file among several is enough to accept the drag.
    for (const auto& f : files)
        if (hasCloneExtension (f))
            return true;
    return false;
}

void TavrinPanel::fileDragEnter (const juce::StringArray&, int, int)
{
    // While this is set, pollClone repaints on each frame, even with the picture otherwise still.
    dropHover = true;
    repaint();
}

void TavrinPanel::fileDragExit (const juce::StringArray&)
{
    dropHover = false;
    repaint();
}

void TavrinPanel::filesDropped (const juce::StringArray& files, int, int)
{
    dropHover = false;
    // The first file that loads wins and the rest are ignored; files that fail before it leave the
    // current sound alone.
    for (const auto& f : files)
        if (loadSound (juce::File (f)))
            break;
    repaint();
}
