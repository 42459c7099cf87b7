#pragma once

#include "lab/LabTree.h"
#include "ui/pages/lab/LabButton.h"
#include "ui/pages/lab/LabSlider.h"

#include <array>

/**
    The Lab's DNA mode: hosts the DNA tree (the model, its per-frame update and its undo
    snapshots), its option buttons and the AMOUNT slider, and the camera that projects the
    tree onto the screen. Message thread only.
*/
class TavrinLab::DnaView : public juce::Component
{
public:
    /** The ENV toggle: a LabButton with a small envelope glyph at its left. */
    class EnvButton : public LabButton
    {
    public:
        using LabButton::LabButton;
        void paintButton (juce::Graphics&, bool highlighted, bool down) override;
    };

    explicit DnaView (TavrinAudioProcessor& processor);
    ~DnaView() override;

    /** The per-frame update, called by the Lab's frame tick while it is showing. */
    void update (float labTime, float dt, float level);

    /** A tree point on the screen through the view's camera. */
    LabCamera::Projected project (LabVec3 p) const noexcept { return tree.camera.project (p); }
    /** The tree movement that moves a projection by (dx, dy) at perspective s. */
    LabVec3 screenDeltaToWorld (float dx, float dy, float s) const noexcept { return tree.camera.screenDeltaToWorld (dx, dy, s); }
    /** The node's drawn position this frame, or its own position while drawPos is stale. */
    LabVec3 nodeDrawPosition (int i) const;

    /** A glowing strand culled against the tree area. */
    void drawStrand (juce::Graphics&, const std::vector<juce::Point<float>>& points, float width, float phase, float alpha) const;
    static void drawTip (juce::Graphics&, juce::Point<float> point, float size, float alpha, juce::Colour colour);

    void paint (juce::Graphics&) override;
    void resized() override;

    LabTree tree;

    LabButton onButton { "ON", juce::Colour (0xff3de8e0), true };
    LabButton aiButton { "AI: AI MIX", juce::Colour (0xff3de8e0), false };
    LabButton evolveButton { "EVOLVE", juce::Colour (0xff4dff88), true };
    LabButton seedButton { "SEED", juce::Colour (0xff3de8e0), false };
    LabButton originalButton { "ORIGINAL", juce::Colour (0xffffb3d9), false };
    LabSlider amountSlider { "AMOUNT", juce::Colour (0xff3de8e0), 0.4f, 0.4f };
    EnvButton envButton { "     ENV", juce::Colour (0xffffe14d), true };
    LabButton audioButton { "AUDIO", juce::Colour (0xffff4d9a), true };
    LabButton keysButton { "KEYS", juce::Colour (0xffb8f4ff), true };
    std::array<LabButton, 4> lockButtons { LabButton { "OSC", juce::Colour (0xff4db8ff), true },
                                           LabButton { "FLT", juce::Colour (0xff4db8ff), true },
                                           LabButton { "LFO", juce::Colour (0xff4db8ff), true },
                                           LabButton { "FX", juce::Colour (0xff4db8ff), true } };

    /** The ORIGINAL action, set by the Lab panel. */
    std::function<void()> onOriginal;

private:
    /** Brings the buttons in line with the tree's options, without notifications. */
    void syncOptions();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DnaView)
};
