#pragma once

#include "lab/LabTree.h"
#include "ui/look/UiColours.h"
#include "ui/pages/lab/AudioVine.h"
#include "ui/pages/lab/LabButton.h"
#include "ui/pages/lab/LabSlider.h"

#include <array>

/**
    The Lab's DNA mode: a column of controls and, to its right, the DNA tree seen through a
    turning perspective camera. Hosts the tree (the model, its per-frame update and its undo
    snapshots), the AUDIO vine and the view animations (fold, seed glow, camera), and turns
    mouse, wheel, keys, menus and modulation-source drops into tree operations.
    Message thread only.
*/
class TavrinLab::DnaView : public juce::Component, public juce::DragAndDropTarget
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

    //==============================================================================
    /** The per-frame update, called by the Lab's frame tick while it is showing: fold and
        seed glow, the AUDIO blend and vine, the camera, then the tree's own update (branch
        modulation, EVOLVE) and a repaint. */
    void update (float labTime, float dt, float level);

    /** The fold and seed-glow step: the tree folds or unfolds in 1.4 s; folded and off, the
        strand's glow wanders. */
    void updateFold (float dt);
    /** Automatic framing (unless bending or user-framed) and the smoothed yaw and pitch. */
    void updateCamera (float dt);
    /** The AUDIO blend step; starts, steps, eases home and removes the vine. */
    void updateAudioBlend (float dt);
    /** A fresh vine rising from the seed's arc. */
    void startVine();
    /** One vine step with the processor's output and bass peaks. */
    void stepVine (float dt);
    /** One vine step with given levels (tests and fixtures drive it directly). */
    void stepVine (float dt, float peakLeft, float peakRight, float bassPeak);
    void spawnBud (float strength);
    void drawVine (juce::Graphics&, float alpha) const;

    /** The view part of the Lab's reset on another preset: unfolded, no vine, the camera
        angles at their start values. */
    void resetAnimations();

    //==============================================================================
    /** A tree point on the screen through the view's camera. */
    LabCamera::Projected project (LabVec3 p) const noexcept { return tree.camera.project (p); }
    /** The tree movement that moves a projection by (dx, dy) at perspective s. */
    LabVec3 screenDeltaToWorld (float dx, float dy, float s) const noexcept { return tree.camera.screenDeltaToWorld (dx, dy, s); }
    /** The node's drawn position this frame, or its own position while drawPos is stale. */
    LabVec3 nodeDrawPosition (int i) const;

    /** The node drawn nearest to a point (within 11 pixels), -1 for none; always -1 while
        folding, in the AUDIO view or without a tree. */
    int hitTest (juce::Point<float> point) const;
    using juce::Component::hitTest;

    //==============================================================================
    /** A glowing strand culled against the tree area. */
    void drawStrand (juce::Graphics&, const std::vector<juce::Point<float>>& points, float width, float phase, float alpha) const;
    static void drawTip (juce::Graphics&, juce::Point<float> point, float size, float alpha, juce::Colour colour);

    /** The seed glow, the tree and its transitions; u = smooth (fold), w = smooth (blend). */
    void treeLine (juce::Graphics&, float u, float w) const;
    /** A branch's drawn curve: 15 screen points from its parent's tip to its own. */
    std::vector<juce::Point<float>> branchCurve (int node) const;
    /** The 220 screen points of the strand shown while the tree is folded. */
    std::vector<juce::Point<float>> foldedStrand() const;
    /** 220 points evenly spaced along the polyline, and its length. Fewer than two points or
        no length: 220 copies of the first point (the origin when there is none). */
    static std::vector<juce::Point<float>> resampleByLength (const std::vector<juce::Point<float>>& points, float& length);
    static constexpr int strandPoints = 220;
    static constexpr int curvePoints = 15;

    //==============================================================================
    /** The node menu (items 1..4) and the mood menu (ID = direction + 1), built apart from
        showing them. */
    juce::PopupMenu nodeMenu (int node) const;
    juce::PopupMenu moodMenu() const;
    void showNodeMenu (int node);
    void showMoodMenu();
    /** The menus' result handlers; nothing when the view is gone, the result is 0 or the
        node index no longer valid. */
    static void nodeMenuResult (juce::Component::SafePointer<DnaView> view, int node, int result);
    static void moodMenuResult (juce::Component::SafePointer<DnaView> view, int result);

    //==============================================================================
    void paint (juce::Graphics&) override;
    void resized() override;
    void mouseMove (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseDoubleClick (const juce::MouseEvent&) override;
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;
    bool keyPressed (const juce::KeyPress&) override;

    bool isInterestedInDragSource (const SourceDetails&) override;
    void itemDragMove (const SourceDetails&) override;
    void itemDragExit (const SourceDetails&) override;
    void itemDropped (const SourceDetails&) override;

    //==============================================================================
    LabTree tree;
    AudioVine vine;

    LabButton onButton { "ON", juce::Colour (UiColours::labCyan), true };
    LabButton aiButton { "AI: AI MIX", juce::Colour (UiColours::labCyan), false };
    LabButton evolveButton { "EVOLVE", juce::Colour (UiColours::labPink), true };
    LabButton seedButton { "SEED", juce::Colour (UiColours::gold), false };
    LabButton originalButton { "ORIGINAL", juce::Colours::white.withAlpha ((juce::uint8) 0xb2), false };
    LabSlider amountSlider { "AMOUNT", juce::Colour (UiColours::labViolet), 0.4f, 0.4f };
    EnvButton envButton { "     ENV", juce::Colour (UiColours::gold), true };
    LabButton audioButton { "AUDIO", juce::Colour (UiColours::spectrumGreen), true };
    LabButton keysButton { "KEYS", juce::Colour (UiColours::gold), true };
    std::array<LabButton, 4> lockButtons { LabButton { "OSC", juce::Colour (UiColours::gold), true },
                                           LabButton { "FLT", juce::Colour (UiColours::gold), true },
                                           LabButton { "LFO", juce::Colour (UiColours::gold), true },
                                           LabButton { "FX", juce::Colour (UiColours::gold), true } };

    /** The ORIGINAL action, set by the Lab panel. */
    std::function<void()> onOriginal;

    //==============================================================================
    juce::Rectangle<float> treeArea; ///< the 3-D view, set by resized
    int hovered = -1, pressed = -1, bent = -1, dropTarget = -1;
    bool rotating = false, panning = false, manualView = false, auditioning = false;
    float yawTarget = 0.5f, pitchTarget = 0.22f;
    float yawAtPress = 0.0f, pitchAtPress = 0.0f;
    juce::Point<float> panAtPress;
    LabVec3 dragStart;
    float dragScale = 1.0f;
    float fold = 0.0f;     ///< 0 open, 1 folded (off)
    float seedGlow = 1.0f; ///< brightness of the folded strand
    float glowTarget = 0.0f, glowTimer = 0.0f, glowRate = 0.0f;
    bool dormant = false;

    static constexpr int auditionNote = 60;
    static constexpr float auditionVelocity = 0.85f;

private:
    /** Brings the buttons in line with the tree's options, without notifications. */
    void syncOptions();
    /** Input reaches the tree: on, not in the AUDIO view. */
    bool interactive() const noexcept { return tree.on && tree.audioBlend <= 0.0f; }
    void endAudition();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DnaView)
};
