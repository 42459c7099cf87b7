#include "ui/pages/lab/TavrinLab.h"

#include "plugin/TavrinAudioProcessor.h"
#include "presets/PresetManager.h"
#include "ui/FrameClock.h"
#include "ui/look/UiColours.h"
#include "ui/pages/lab/DnaView.h"
#include "ui/pages/lab/LabDrawing.h"
#include "ui/pages/lab/LightView.h"
#include "ui/widgets/LevelMeter.h"

namespace
{
    const std::array<juce::Colour, 6> spectrumColours { juce::Colour (UiColours::spectrumRed), juce::Colour (UiColours::spectrumOrange),
                                                        juce::Colour (UiColours::spectrumYellow), juce::Colour (UiColours::spectrumGreen),
                                                        juce::Colour (UiColours::spectrumBlue), juce::Colour (UiColours::spectrumViolet) };
}

TavrinLab::TavrinLab (TavrinAudioProcessor& p) : processor (p)
{
    addMouseListener (&handWatch, true);
    presetLoadCount = PresetManager::of (processor).loadCount.load();
    restoreCountSeen = PresetManager::of (processor).restoreCount.load();

    dnaButton = std::make_unique<LabButton> ("DNA", juce::Colour (cyan), true);
    lightButton = std::make_unique<LabButton> ("LIGHT", juce::Colour (gold), true);
    dnaButton->setTooltip ("DNA: breed two sounds into six children");
    lightButton->setTooltip ("LIGHT: a prism splits light into six rays, one per macro; move the light to morph the sound");
    dnaButton->onClick = [this] { setMode (0); };
    lightButton->onClick = [this] { setMode (1); };

    dnaView = std::make_unique<DnaView> (p);
    dnaView->onOriginal = [this] { reloadStoredPreset(); };
    lightView = std::make_unique<LightView> (p);

    addAndMakeVisible (*dnaButton);
    addAndMakeVisible (*lightButton);
    addAndMakeVisible (*dnaView);
    addAndMakeVisible (*lightView);
    setMode (0);

    alwaysTick = true;
    startFrames();
}

bool TavrinLab::stepsEveryFrame (float level, bool mouseOver, bool buttonDown, double secondsSinceHand) noexcept
{
    return level >= 0.001f || (mouseOver && (buttonDown || secondsSinceHand < handRestSeconds));
}

TavrinLab::~TavrinLab()
{
    removeMouseListener (&handWatch);
    stopFrames();
    lightView.reset();
    dnaView.reset();
    lightButton.reset();
    dnaButton.reset();
}

//==============================================================================
void TavrinLab::setMode (int m)
{
    mode = juce::jlimit (0, 1, m);
    dnaButton->setToggleState (mode == 0, juce::dontSendNotification);
    lightButton->setToggleState (mode == 1, juce::dontSendNotification);
    dnaView->setVisible (mode == 0);
    lightView->setVisible (mode == 1);
    repaint();
}

void TavrinLab::reloadStoredPreset()
{
    auto& presets = PresetManager::of (processor);
    const auto file = presets.getCurrentPresetFile();
    // A file that is gone, a folder or a file that does not read falls back to Init.
    if (! (file.existsAsFile() && presets.loadPreset (file)))
        presets.initSound (true);
    presetLoadCount = presets.loadCount.load();
    dnaView->tree.resetTree();
}

void TavrinLab::resetLab (bool keepSwitches)
{
    auto& view = *dnaView;
    auto& tree = view.tree;
    tree.resetTree();
    tree.setAiMode (0);
    view.amountSlider.setValue (0.4f);

    // The toggles go off without their click handlers; the tree's options follow directly.
    for (auto& b : view.lockButtons)
        b.setToggleState (false, juce::dontSendNotification);
    for (juce::Button* b : std::initializer_list<juce::Button*> { &view.envButton, &view.keysButton, &view.audioButton, &view.evolveButton })
        b->setToggleState (false, juce::dontSendNotification);
    tree.locks = {};
    tree.envOn = tree.keysOn = tree.audioOn = tree.evolveOn = false;
    tree.evolveTimer = 0.0f;
    tree.setOn (! keepSwitches || (bool) processor.patchState().getProperty ("labDnaOn", true));
    // Unfolded, no vine, the camera back at its start angles.
    view.resetAnimations();

    lightView->resetLight (keepSwitches);
    setMode (0);
}

//==============================================================================
void TavrinLab::resized()
{
    auto inner = getLocalBounds().reduced (9);
    auto top = inner.removeFromTop (22);
    top.removeFromLeft (118);
    dnaButton->setBounds (top.removeFromLeft (70));
    top.removeFromLeft (6);
    lightButton->setBounds (top.removeFromLeft (70));

    inner.removeFromTop (5);
    dnaView->setBounds (inner);
    lightView->setBounds (inner);
}

void TavrinLab::paint (juce::Graphics& g)
{
    const float w = (float) getWidth(), h = (float) getHeight();

    const auto outline = chamferedPanelPath (1, 1, w - 2, h - 2, 14);
    g.setGradientFill (juce::ColourGradient (juce::Colour (UiColours::labPanelTop), 1, 1, juce::Colour (UiColours::labPanelBottom), 1, h - 1, false));
    g.fillPath (outline);
    g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 26));
    g.strokePath (outline, juce::PathStrokeType (1.0f));

    const juce::Colour c (mode == 1 ? gold : cyan);
    const float middle = (w - 2) / 2 + 1, half = (w - 2) / 2 - 14;
    if (half > 0)
    {
        g.setGradientFill (juce::ColourGradient (c.withAlpha ((juce::uint8) 0), 15, 0, c.withAlpha ((juce::uint8) 204), middle, 0, false));
        g.fillRect (15.0f, 1.0f, half, 1.5f);
        g.setGradientFill (juce::ColourGradient (c.withAlpha ((juce::uint8) 204), middle, 0, c.withAlpha ((juce::uint8) 0), w - 15, 0, false));
        g.fillRect (middle, 1.0f, half, 1.5f);
    }

    g.setFont (labFont (13.5f, juce::Font::bold));
    g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 235));
    g.drawText ("TAVRIN LAB", juce::Rectangle<float> (15, 9, 110, 18), juce::Justification::centredLeft, false);

    for (int i = 0; i < 6; ++i)
    {
        g.setColour (spectrumColours[(size_t) i]);
        g.fillRect (15.0f + 12.0f * (float) i, 28.0f, 10.0f, 2.0f);
    }

    g.setColour (c.withAlpha ((juce::uint8) 89));
    g.drawRect (dnaView->getBounds().toFloat().expanded (1.5f), 1.0f);
}

void TavrinLab::timerCallback()
{
    const auto dt = frameDelta;
    auto& presets = PresetManager::of (processor);
    const int loads = presets.loadCount.load();
    // Read after the load count: a restore raises its own counter first.
    const auto followNewSound = [&]
    {
        presetLoadCount = loads;
        const int restores = presets.restoreCount.load();
        const auto restored = restores != restoreCountSeen;
        restoreCountSeen = restores;
        resetLab (restored);
    };

    if (FrameClock::showing (*this))
    {
        if (loads != presetLoadCount)
            followNewSound();
        const float level = juce::jlimit (0.0f, 1.0f, std::max (outputPeak (processor, 0), outputPeak (processor, 1)) * 1.6f);

        // With the output silent and no hand on the Lab, the stars twinkle and the particles
        // drift by a fraction of a pixel per frame: a step at the idle rate looks the same
        // and costs a fraction of the frames. A mouse left resting on the Lab is no hand.
        pendingSeconds += dt;
        secondsSinceHand += dt;
        const auto idle = ! stepsEveryFrame (level, isMouseOverOrDragging (true), isMouseButtonDown (true), secondsSinceHand);
        if (idle && pendingSeconds < 1.0 / idleRateHz - 1.0e-6)   // six 60 Hz frames sum to a hair under 0.1
            return;

        // An idle step spans one idle period and at most one frame past it (a frame's delta is
        // at most 0.1 s): none of it is dropped; only a longer gap is cut short.
        const auto step = juce::jmin (pendingSeconds, 1.0 / idleRateHz + 0.1);
        pendingSeconds = 0.0;
        time += step;
        dnaView->update ((float) time, (float) step, level);
        lightView->frameUpdate ((float) time, (float) step, level);
    }
    else if (loads != presetLoadCount)
    {
        followNewSound();
    }
    else
    {
        dnaView->tree.updateBranchModulation();
    }
}
