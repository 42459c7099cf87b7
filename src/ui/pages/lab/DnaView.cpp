/*
 * Runs an interactive tree view. A frame step advances the view animations and then the model,
 * while input handlers turn gestures into calls on the tree, which answers through three callbacks
 * that repaint, refresh the buttons or clear the interaction state. Two blends gate the input:
 * fold (0 open, 1 folded) and the tree's audioBlend (0 tree, 1 vine); nodes can be hit only while
 * both are 0. The layout step gives the camera its drawing area, so projections depend on it. A
 * press stores node indices and start values that drags read and the release clears; deleting a
 * branch also sets the indices to -1.
 */
#include "ui/pages/lab/DnaView.h"

#include "engine/EngineMonitor.h"
#include "lab/LabDirections.h"
#include "plugin/TavrinAudioProcessor.h"
#include "presets/PresetManager.h"
#include "ui/Prompts.h"
#include "ui/look/KeptComponentImage.h"
#include "ui/pages/lab/LabDrawing.h"

#include <cmath>

namespace
{
    // Length of a full fold and also of a full AUDIO blend, so both transitions run at the same
    // pace.
    constexpr float foldSeconds = 1.4f;
    // Hit radii are in screen pixels, measured from the projected point, so zooming does not
    // change how near the pointer must be.
    constexpr float dnaViewHitRadius = 11.0f;
    constexpr float seedHitRadius = 24.0f;
    // Pixels the pointer must travel from the press before a click on a node becomes a bend;
    // smaller movements leave the branch alone.
    constexpr int bendThreshold = 4;
    constexpr float minZoom = 0.35f, maxZoom = 12.0f;
    // Highest source number a drop may carry; it has to follow the processor's list of modulation
    // sources.
    constexpr int highestModSource = 83;
    const juce::String modSourcePrefix ("modsrc:");
}

// Wires the controls to the tree and the tree's callbacks to the view, then sets camera and fold
// directly to their resting values so that nothing animates when the view opens.
TavrinLab::DnaView::DnaView (TavrinAudioProcessor& processor) : tree (processor)
{
    for (juce::Component* c : std::initializer_list<juce::Component*> { &onButton, &aiButton, &evolveButton, &seedButton,
                                                                        &originalButton, &amountSlider, &envButton,
                                                                        &audioButton, &keysButton })
        addAndMakeVisible (c);
    for (auto& b : lockButtons)
        addAndMakeVisible (b);

    // The starfield fills every pixel, so nothing under the view is painted again when it
    // moves; the controls over it keep their pictures, copied at each frame of the stars.
    setOpaque (true);
    // Runs after every child has been added; a control added below this loop would not get a kept
    // picture.
    for (auto* c : getChildren())
        KeptComponentImage::keep (*c);

    onButton.setTooltip ("Switch the DNA tree on / off (off: it folds up and leaves the sound alone)");
    aiButton.setTooltip ("What the AI grows: AI MIX (each branch its own idea) or one direction (brighter, darker, wider...)");
    evolveButton.setTooltip ("The AI keeps growing and playing new branches by itself: stop it when you like the sound");
    seedButton.setTooltip ("A new tree from the sound you have now");
    originalButton.setTooltip ("The preset again, as it was saved (the branches go, your options stay)");
    envButton.setTooltip ("ENV off: the AI never touches your envelopes (no endless notes), only the sound.  ENV on: the "
                          "branches reshape the envelopes too. It applies to every branch at once");
    keysButton.setTooltip ("KEYS off: the AI never touches how the keys play (velocity, its curve, glide / portamento), only "
                           "the sound.  KEYS on: the branches may change them too");
    audioButton.setTooltip ("AUDIO view: the tree folds into one vine that grows to the right with whatever the synth plays: "
                            "buds on the beats, faster when it is busy, the camera following it");
    amountSlider.setTooltip ("How big each new branch's change is");
    lockButtons[0].setTooltip ("Lock the oscillators (A, B, C, sub, noise): the AI leaves them alone");
    lockButtons[1].setTooltip ("Lock the filters");
    lockButtons[2].setTooltip ("Lock the LFOs");
    lockButtons[3].setTooltip ("Lock the effects");

    tree.onChanged = [this] { repaint(); };
    tree.onOptionsChanged = [this] { syncOptions(); };
    // After a reset the stored indices may point at nodes that no longer exist, so all four are
    // dropped. Automatic framing is turned on again and the vine goes, to be started afresh if the
    // blend is still above 0.
    tree.onReset = [this] {
        hovered = pressed = bent = dropTarget = -1;
        manualView = false;
        vine.clear();
    };

    onButton.onClick = [this] { tree.setOn (onButton.getToggleState()); };
    aiButton.onClick = [this] { showMoodMenu(); };
    evolveButton.onClick = [this] {
        tree.evolveOn = evolveButton.getToggleState();
        // Clearing the timer at each click makes EVOLVE count from the moment it is switched, not
        // from time left over from an earlier run.
        tree.evolveTimer = 0.0f;
    };
    seedButton.onClick = [this] { tree.startTree(); };
    originalButton.onClick = [this] {
        if (onOriginal)
            onOriginal();
    };
    amountSlider.onChange = [this] (float v) { tree.amount = v; };
    envButton.onClick = [this] { tree.setEnvOn (envButton.getToggleState()); };
    audioButton.onClick = [this] { tree.audioOn = audioButton.getToggleState(); };
    keysButton.onClick = [this] { tree.keysOn = keysButton.getToggleState(); };
    // The index is captured by value: each handler keeps its own lock number after the loop has
    // ended.
    for (size_t i = 0; i < lockButtons.size(); ++i)
        lockButtons[i].onClick = [this, i] { tree.locks[i] = lockButtons[i].getToggleState(); };

    // The camera belongs to the tree, but this view owns its targets. Starting the angles at their
    // targets avoids a turn in the first frames.
    auto& c = tree.camera;
    c.yaw = yawTarget;
    c.pitch = pitchTarget;
    c.cameraCentre = { 0.0f, -0.3f, 0.0f };
    c.autoZoom = 200.0f;
    c.userZoom = 1.0f;

    setWantsKeyboardFocus (true);
    // Starts at the end that matches the tree's state, so an already switched-off tree appears
    // folded at once.
    fold = tree.on ? 0.0f : 1.0f;
    // The callbacks report later changes only, so the state the tree already has must be copied to
    // the buttons once here.
    syncOptions();
}

// The tree is the first member declared and therefore the last destroyed: the buttons are gone
// before it. Its callbacks capture this view and touch those buttons, so they are removed first. A
// note still held by the mouse is released while the processor can be reached.
TavrinLab::DnaView::~DnaView()
{
    endAudition();
    tree.onChanged = nullptr;
    tree.onOptionsChanged = nullptr;
    tree.onReset = nullptr;
}

// Copies state from the tree to the buttons, never the other way. The toggles are set without
// notification because their click handlers write to the tree, which could call back into this
// method.
void TavrinLab::DnaView::syncOptions()
{
    onButton.setToggleState (tree.on, juce::dontSendNotification);
    const juce::String onText = tree.on ? "ON" : "OFF";
    if (onButton.getButtonText() != onText)
        onButton.setButtonText (onText);
    evolveButton.setToggleState (tree.evolveOn, juce::dontSendNotification);

    aiButton.setButtonText ("AI: " + labDirectionName (tree.aiMode));
    aiButton.colour = labDirectionColour (tree.aiMode);
    aiButton.repaint();

    // ON is deliberately absent from this list: it must stay enabled, or a tree that is off could
    // not be switched on again.
    for (juce::Component* c : std::initializer_list<juce::Component*> { &aiButton, &evolveButton, &seedButton, &originalButton,
                                                                        &amountSlider, &envButton, &audioButton, &keysButton })
        c->setEnabled (tree.on);
    for (auto& b : lockButtons)
        b.setEnabled (tree.on);
    repaint();
}

//==============================================================================
void TavrinLab::DnaView::update (float labTime, float dt, float level)
{
    tree.labTime = labTime;
    tree.level = level;
    updateFold (dt);
    updateAudioBlend (dt);
    updateCamera (dt);
    tree.update (labTime, dt, level);
}

// Moves fold by dt / 1.4 towards the end chosen by the tree's switch: a frame of 0.14 s moves it
// by 0.1. Reversing midway continues from the current value. Once fully folded, the glow drifts
// between random targets; otherwise it returns to 1.
void TavrinLab::DnaView::updateFold (float dt)
{
    fold = juce::jlimit (0.0f, 1.0f, fold + (tree.on ? -dt : dt) / foldSeconds);

    if (! tree.on && fold >= 1.0f)
    {
        auto& rng = tree.rng;
        // The first frame of the folded state sets a fixed target and a wait of 2.5 to 5.5 s. The
        // flag keeps this from running again until the tree unfolds.
        if (! dormant)
        {
            dormant = true;
            glowTarget = 0.42f;
            glowRate = 0.6f;
            glowTimer = 2.5f + 3.0f * rng.nextFloat();
        }
        glowTimer -= dt;
        if (glowTimer <= 0.0f)
        {
            // Lit and dark phases alternate. A lit target is followed by 0 for 1.5 to 6.5 s, a
            // dark one by 0.25 to 0.5 for 3 to 9 s, and each phase draws a new easing rate.
            if (glowTarget > 0.05f)
            {
                glowTarget = 0.0f;
                glowTimer = 1.5f + 5.0f * rng.nextFloat();
            }
            else
            {
                glowTarget = 0.25f + 0.25f * rng.nextFloat();
                glowTimer = 3.0f + 6.0f * rng.nextFloat();
            }
            glowRate = 0.35f + 1.4f * rng.nextFloat();
        }
        // Covers a share of the remaining distance each frame. The cap at 1 stops a long frame
        // from overshooting the target.
        seedGlow += (glowTarget - seedGlow) * std::min (dt * glowRate, 1.0f);
    }
    else
    {
        dormant = false;
        seedGlow += (1.0f - seedGlow) * std::min (dt * (tree.on ? 5.0f : 3.0f), 1.0f);
    }
}

// Eases centre and zoom towards a box around all nodes, then the angles towards their targets.
// Framing pauses during a bend, since otherwise the view would shift under the pointer as the tip
// moves, and after a manual pan or zoom; the angles are eased in either case.
void TavrinLab::DnaView::updateCamera (float dt)
{
    auto& c = tree.camera;
    if (bent < 0 && ! manualView)
    {
        // The box starts from a minimum size, so an empty or tiny tree still has a sensible frame:
        // its centre is (0, -0.25, 0) and its half diagonal about 0.46.
        LabVec3 lo { -0.25f, -0.55f, -0.25f }, hi { 0.25f, 0.05f, 0.25f };
        for (const auto& n : tree.nodes)
        {
            lo = { std::min (lo.x, n.position.x), std::min (lo.y, n.position.y), std::min (lo.z, n.position.z) };
            hi = { std::max (hi.x, n.position.x), std::max (hi.y, n.position.y), std::max (hi.z, n.position.z) };
        }
        const float r = std::min (dt * 2.5f, 1.0f);
        const auto centre = (lo + hi) * 0.5f;
        c.cameraCentre += (centre - c.cameraCentre) * r;
        // The zoom is the usable size in pixels over the box's half diagonal. With an 800 by 500
        // area, min (700, 800) * 0.44 = 308, and the minimum box gives about 308 / 0.46 = 664. The
        // floor of 0.3 keeps the divisor away from zero.
        const float target = std::min (1.4f * treeArea.getHeight(), treeArea.getWidth()) * 0.44f
                           / std::max (0.5f * (hi - lo).length(), 0.3f);
        c.autoZoom += (target - c.autoZoom) * r;
    }
    const float k = std::min (dt * 6.0f, 1.0f);
    c.yaw += (yawTarget - c.yaw) * k;
    c.pitch += (pitchTarget - c.pitch) * k;
}

// Switching the tree off also ends the AUDIO view. The vine is created as soon as the blend leaves
// 0, steps only at 1, eases home while the blend falls and is removed at 0; during the rise it is
// not stepped.
void TavrinLab::DnaView::updateAudioBlend (float dt)
{
    const bool wanted = tree.audioOn && tree.on;
    float& blend = tree.audioBlend;
    blend = juce::jlimit (0.0f, 1.0f, blend + (wanted ? dt : -dt) / foldSeconds);
    if (blend > 0.0f && vine.empty())
        startVine();
    if (blend >= 1.0f)
        stepVine (dt);
    else if (blend > 0.0f && ! wanted)
        vine.easeHome (dt);
    if (blend <= 0.0f && ! vine.empty())
        vine.clear();
}

// The vine's origin is the projection of the tree's zero point, so it depends on the camera as it
// stands at this moment.
void TavrinLab::DnaView::startVine()
{
    const auto s = project ({});
    vine.start ({ s.x, s.y }, treeArea, tree.labTime);
}

void TavrinLab::DnaView::stepVine (float dt)
{
    // Entries 3, 4 and 5 serve as left, right and bass peak. Relaxed loads are enough because each
    // is used as a separate reading, with no order needed between them.
    const auto& meters = tree.processor.getEngineMonitor().stageMeters;
    stepVine (dt, meters[3].load (std::memory_order_relaxed), meters[4].load (std::memory_order_relaxed),
              meters[5].load (std::memory_order_relaxed));
}

void TavrinLab::DnaView::stepVine (float dt, float peakLeft, float peakRight, float bassPeak)
{
    // Lets the step be called directly, without the blend having started a vine first.
    if (vine.empty())
        startVine();
    vine.step (dt, peakLeft, peakRight, bassPeak, tree.camera.userZoom, tree.labTime, tree.rng);
}

void TavrinLab::DnaView::spawnBud (float strength)
{
    vine.spawnBud (strength, tree.labTime, tree.rng);
}

void TavrinLab::DnaView::drawVine (juce::Graphics& g, float alpha) const
{
    vine.draw (g, alpha, treeArea, tree.labTime, tree.level);
}

// The angles and their targets are set together, otherwise the camera would glide to its start
// position. A tree that is off folds again from 0 in the following updates.
void TavrinLab::DnaView::resetAnimations()
{
    fold = 0.0f;
    tree.audioBlend = 0.0f;
    vine.clear();
    yawTarget = tree.camera.yaw = 0.5f;
    pitchTarget = tree.camera.pitch = 0.22f;
    repaint();
}

//==============================================================================
LabVec3 TavrinLab::DnaView::nodeDrawPosition (int i) const
{
    if (! tree.isValid (i))
        return {};
    if (tree.drawPos.size() == tree.nodes.size())
        return tree.drawPos[(size_t) i];
    return tree.nodes[(size_t) i].position;
}

// Measures in screen space and ignores depth. The strict comparison excludes a distance of exactly
// 11 pixels and, between equally near nodes, keeps the lower index.
int TavrinLab::DnaView::hitTest (juce::Point<float> point) const
{
    if (fold > 0.0f || tree.audioBlend > 0.0f || tree.nodes.empty())
        return -1;
    int best = -1;
    float bestDistance = dnaViewHitRadius;
    for (int i = 0; i < (int) tree.nodes.size(); ++i)
    {
        const auto p = project (nodeDrawPosition (i));
        const float d = point.getDistanceFrom ({ p.x, p.y });
        if (d < bestDistance)
        {
            best = i;
            bestDistance = d;
        }
    }
    return best;
}

void TavrinLab::DnaView::drawStrand (juce::Graphics& g, const std::vector<juce::Point<float>>& points, float width,
                                     float phase, float alpha) const
{
    drawLabStrand (g, points, width, phase, alpha, treeArea);
}

void TavrinLab::DnaView::drawTip (juce::Graphics& g, juce::Point<float> point, float size, float alpha, juce::Colour colour)
{
    drawLabTip (g, point, size, alpha, colour);
}

//==============================================================================
void TavrinLab::DnaView::resized()
{
    const int W = getWidth(), H = getHeight();
    const int inner = std::max (W - 16, 0);
    // A quarter of the inner width, held between 150 and 190. At a width of 800, inner is 784, its
    // quarter 196 is cut to 190, and the tree area starts at 206 and is 586 wide.
    const int Lw = std::min (inner, juce::jlimit (150, 190, inner / 4));
    const int Hc = std::max (H - 12, 0);
    const int x0 = 8;
    int y = 6;

    auto left = [&] { return std::max (Hc - (y - 6), 0); };
    auto gap = [&] (int g) { y += std::min (g, left()); };
    auto row = [&] (int h) {
        const int rh = std::min (h, left());
        const int top = y;
        y += rh;
        return std::pair<int, int> { top, rh };
    };

    // Row 1: ON and the AI menu button.
    {
        const auto [top, h] = row (22);
        const int onW = std::min (Lw, 40);
        const int g = std::min (5, Lw - onW);
        onButton.setBounds (x0, top, onW, h);
        aiButton.setBounds (x0 + onW + g, top, Lw - onW - g, h);
    }
    gap (6);
    {
        const auto [top, h] = row (24);
        amountSlider.setBounds (x0, top, Lw, h);
    }
    gap (5);
    {
        const auto [top, h] = row (18);
        const int quarter = Lw / 4;
        // The last button takes what the integer division leaves: with a column of 190 the first
        // three are 44 wide and the fourth is 190 - 141 = 49, ending flush with the column.
        for (int i = 0; i < 4; ++i)
            lockButtons[(size_t) i].setBounds (x0 + i * quarter, top, i < 3 ? std::max (quarter - 3, 0) : Lw - 3 * quarter, h);
    }
    gap (5);
    {
        const auto [top, h] = row (20);
        // ENV gets 4 pixels more than a third, for its glyph, and KEYS 4 fewer; AUDIO takes the
        // rest. With a column of 190, q is 60 and the widths are 64, 56 and 62 with two gaps of 4.
        // Each part is limited by what remains.
        const int q = (Lw - 8) / 3;
        const int envW = std::max (std::min (Lw, q + 4), 0);
        int x = x0 + envW;
        int rest = Lw - envW;
        const int g1 = std::min (4, rest);
        x += g1;
        rest -= g1;
        const int keysW = std::max (std::min (rest, q - 4), 0);
        rest -= keysW;
        const int g2 = std::min (4, rest);
        rest -= g2;
        envButton.setBounds (x0, top, envW, h);
        keysButton.setBounds (x, top, keysW, h);
        audioButton.setBounds (x + keysW + g2, top, rest, h);
    }
    gap (5);
    {
        const auto [top, h] = row (22);
        evolveButton.setBounds (x0, top, Lw, h);
    }
    gap (5);
    {
        const auto [top, h] = row (22);
        const int seedW = std::max (std::min (Lw, Lw / 2 - 2), 0);
        const int g = std::min (4, Lw - seedW);
        seedButton.setBounds (x0, top, seedW, h);
        originalButton.setBounds (x0 + seedW + g, top, Lw - seedW - g, h);
    }

    const int g = std::min (inner - Lw, 8);
    treeArea = { (float) (x0 + Lw + g), 6.0f, (float) (inner - Lw - g), (float) Hc };

    // The camera keeps its own copy of the area, which must be renewed at each layout for drawing
    // and hit tests to agree with the view.
    auto& c = tree.camera;
    c.areaX = treeArea.getX();
    c.areaY = treeArea.getY();
    c.areaW = treeArea.getWidth();
    c.areaH = treeArea.getHeight();
}

//==============================================================================
void TavrinLab::DnaView::endAudition()
{
    if (auditioning)
        tree.processor.getKeyboardState().noteOff (1, auditionNote, 0.0f);
    auditioning = false;
}

void TavrinLab::DnaView::mouseMove (const juce::MouseEvent& e)
{
    const int h = tree.on ? hitTest (e.position) : -1;
    if (h != hovered)
    {
        hovered = h;
        repaint();
    }
    if (h >= 0)
        setMouseCursor (juce::MouseCursor::PointingHandCursor);
    else if (interactive() && treeArea.contains (e.position))
        setMouseCursor (juce::MouseCursor::DraggingHandCursor);
    else
        setMouseCursor (juce::MouseCursor::NormalCursor);
}

void TavrinLab::DnaView::mouseExit (const juce::MouseEvent&)
{
    hovered = -1;
    repaint();
}

// Chooses one gesture for the whole press: the middle button pans, any other button on empty space
// rotates, the popup button on a node opens its menu, and the left button selects the node, plays
// it and prepares a bend.
void TavrinLab::DnaView::mouseDown (const juce::MouseEvent& e)
{
    pressed = bent = -1;
    rotating = panning = false;
    if (! interactive() || ! treeArea.contains (e.position))
        return;

    // JUCE expects a component to be showing when it asks for keyboard focus. The focus is what
    // lets Delete reach this view after a click.
    if (isShowing())
        grabKeyboardFocus();

    auto& c = tree.camera;
    if (e.mods.isMiddleButtonDown())
    {
        panning = true;
        manualView = true;
        panAtPress = { c.panX, c.panY };
        return;
    }

    const int n = hitTest (e.position);
    if (n < 0)
    {
        rotating = true;
        yawAtPress = yawTarget;
        pitchAtPress = pitchTarget;
    }
    else if (e.mods.isPopupMenu())
    {
        showNodeMenu (n);
    }
    else if (e.mods.isLeftButtonDown())
    {
        pressed = n;
        // The start position and perspective are kept so that each drag event is computed from the
        // press, not from the last event; rounding errors cannot add up.
        dragStart = tree.nodes[(size_t) n].position;
        dragScale = project (dragStart).s;
        tree.selectNode (n);
        // Ends a note that is still held before starting another, so each note-on is paired with
        // one note-off.
        endAudition();
        tree.processor.getKeyboardState().noteOn (1, auditionNote, auditionVelocity);
        auditioning = true;
    }
}

void TavrinLab::DnaView::mouseDrag (const juce::MouseEvent& e)
{
    const auto offset = e.position - e.mouseDownPosition;
    auto& c = tree.camera;
    if (panning)
    {
        c.panX = panAtPress.x + offset.x;
        c.panY = panAtPress.y + offset.y;
        repaint();
    }
    else if (rotating)
    {
        // Only the targets are set; the camera follows in its per-frame step. A drag of 100 pixels
        // turns the yaw by 1.2 radians, and the pitch stops at 1.3, short of straight up or down.
        yawTarget = yawAtPress + (float) juce::roundToInt (offset.x) * 0.012f;
        pitchTarget = juce::jlimit (-1.3f, 1.3f, pitchAtPress + (float) juce::roundToInt (offset.y) * 0.01f);
    }
    else if (pressed >= 1 && tree.isValid (pressed)
             && (bent == pressed || juce::roundToInt (offset.getDistanceFromOrigin()) >= bendThreshold))
    {
        bent = pressed;
        tree.moveTip (pressed, dragStart + screenDeltaToWorld (offset.x, offset.y, dragScale));
    }
}

void TavrinLab::DnaView::mouseUp (const juce::MouseEvent&)
{
    endAudition();
    // The history entry is made at release and only after a real bend, so a whole drag is one undo
    // step and a plain click is none.
    if (bent >= 0)
        PresetManager::of (tree.processor).pushHistory();
    pressed = bent = -1;
    rotating = panning = false;
    repaint();
}

void TavrinLab::DnaView::mouseDoubleClick (const juce::MouseEvent& e)
{
    if (! interactive() || ! treeArea.contains (e.position) || e.mods.isRightButtonDown())
        return;

    if (tree.nodes.empty())
    {
        const auto s = project ({});
        // Without nodes only the seed reacts: a double click within 24 pixels of it starts a tree
        // and asks for three branches at its root.
        if (e.position.getDistanceFrom ({ s.x, s.y }) <= seedHitRadius)
        {
            tree.startTree();
            tree.grow (0, 3);
        }
        return;
    }

    const int n = hitTest (e.position);
    if (n >= 0)
    {
        const int children = (int) tree.nodes[(size_t) n].children.size();
        // Fills a node up to three children, then adds two at a time: 1 child asks for 2 more, 4
        // children also ask for 2, and 6 or more ask for none. History is written only if
        // something grew.
        if (children < 6 && tree.grow (n, children < 3 ? 3 - children : 2) > 0)
            PresetManager::of (tree.processor).pushHistory();
    }
    else
    {
        // A double click on empty space gives the view back to automatic framing, which then eases
        // the centre and zoom from where they are.
        tree.camera.panX = tree.camera.panY = 0.0f;
        tree.camera.userZoom = 1.0f;
        manualView = false;
    }
    repaint();
}

void TavrinLab::DnaView::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    if (! tree.on || ! treeArea.contains (e.position))
        return;

    auto& c = tree.camera;
    const float old = c.userZoom;
    // The exponent makes zooming proportional: a wheel delta of 0.2 multiplies by 1.25 and -0.2
    // divides by it, so equal turns cancel out unless a limit is reached.
    const float zoom = juce::jlimit (minZoom, maxZoom, old * std::pow (1.25f, (wheel.deltaX + wheel.deltaY) * 5.0f));
    if (tree.audioBlend <= 0.0f)
    {
        manualView = true;
        const auto o = e.position - treeArea.getCentre();
        // Keeps (offset - pan) / zoom unchanged, which holds the point under the pointer in place.
        // With the pointer 100 pixels right of the centre, no pan and a zoom from 1 to 1.25, the
        // pan becomes -25, and 125 / 1.25 is 100 again.
        c.panX = o.x - (o.x - c.panX) / old * zoom;
        c.panY = o.y - (o.y - c.panY) / old * zoom;
    }
    c.userZoom = zoom;
    repaint();
}

bool TavrinLab::DnaView::keyPressed (const juce::KeyPress& key)
{
    const auto code = key.getKeyCode();
    const auto mods = key.getModifiers();
    // Takes only a plain Delete or Backspace. Returning false here, or when nothing was deleted,
    // leaves the key to other handlers.
    if ((code != juce::KeyPress::deleteKey && code != juce::KeyPress::backspaceKey)
        || mods.isShiftDown() || mods.isCtrlDown() || mods.isAltDown() || mods.isCommandDown() || ! interactive())
        return false;

    if (! tree.deleteSelectedBranch())
        return false;
    // Indices stored before the deletion may now be out of range or name another node.
    hovered = pressed = bent = dropTarget = -1;
    repaint();
    return true;
}

//==============================================================================
juce::PopupMenu TavrinLab::DnaView::nodeMenu (int node) const
{
    juce::PopupMenu menu;
    const bool branch = node != 0;
    menu.addItem (1, "Hear it");
    menu.addItem (2, "Grow 3 more branches here");
    menu.addItem (3, "Back to its first length (x1)", branch);
    menu.addItem (4, "Delete this branch", branch);
    return menu;
}

juce::PopupMenu TavrinLab::DnaView::moodMenu() const
{
    juce::PopupMenu menu;
    // The IDs are shifted by one because JUCE returns 0 for a dismissed menu, which would
    // otherwise be the same as direction 0.
    for (int d = 0; d <= 9; ++d)
        menu.addColouredItem (d + 1, labDirectionName (d), labDirectionColour (d), true, d == tree.aiMode);
    return menu;
}

void TavrinLab::DnaView::showNodeMenu (int node)
{
    // The answer arrives through a callback that may come after the view is gone; the safe pointer
    // then reads as null.
    juce::Component::SafePointer<DnaView> safe (this);
    const auto p = project (nodeDrawPosition (node));
    const auto at = localPointToGlobal (juce::Point<float> (p.x, p.y)).roundToInt();
    Prompts::showMenu (nodeMenu (node), juce::PopupMenu::Options().withTargetComponent (this).withTargetScreenArea ({ at.x, at.y, 1, 1 }),
                       [safe, node] (int result) { nodeMenuResult (safe, node, result); });
}

void TavrinLab::DnaView::showMoodMenu()
{
    juce::Component::SafePointer<DnaView> safe (this);
    Prompts::showMenu (moodMenu(), juce::PopupMenu::Options().withTargetComponent (&aiButton),
                       [safe] (int result) { moodMenuResult (safe, result); });
}

void TavrinLab::DnaView::nodeMenuResult (juce::Component::SafePointer<DnaView> view, int node, int result)
{
    // The tree can change while the menu is open, so the index is checked again now and not only
    // when the menu was built.
    if (view == nullptr || result == 0 || ! view->tree.isValid (node))
        return;
    auto& tree = view->tree;
    switch (result)
    {
        case 1: tree.selectNode (node); break;
        case 2:
            tree.selectNode (node);
            tree.grow (node, 3);
            break;
        case 3: tree.setStretch (node, 1.0f); break;
        case 4:
            // Guards the root a second time, in addition to the disabled menu item.
            if (node > 0)
            {
                tree.deleteBranch (node);
                PresetManager::of (tree.processor).pushHistory();
                view->hovered = view->pressed = view->bent = view->dropTarget = -1;
            }
            break;
        default: break;
    }
    view->repaint();
}

void TavrinLab::DnaView::moodMenuResult (juce::Component::SafePointer<DnaView> view, int result)
{
    if (view != nullptr && result != 0)
        view->tree.setAiMode (result - 1);
}

//==============================================================================
bool TavrinLab::DnaView::isInterestedInDragSource (const SourceDetails& details)
{
    return interactive() && details.description.toString().startsWith (modSourcePrefix);
}

void TavrinLab::DnaView::itemDragMove (const SourceDetails& details)
{
    const int n = hitTest (details.localPosition.toFloat());
    // Only a drawn branch is a target; the root and nodes whose branch number is below 1 count as
    // no target.
    const int t = (n >= 1 && tree.nodes[(size_t) n].branch >= 1) ? n : -1;
    if (t != dropTarget)
    {
        dropTarget = t;
        repaint();
    }
}

void TavrinLab::DnaView::itemDragExit (const SourceDetails&)
{
    dropTarget = -1;
    repaint();
}

void TavrinLab::DnaView::itemDropped (const SourceDetails& details)
{
    // Uses the target highlighted by the last move, so the drop lands where the user saw it. It is
    // cleared before anything else, so the highlight goes whether or not the drop is accepted.
    const int t = dropTarget;
    dropTarget = -1;
    if (t > 0 && tree.isValid (t))
    {
        // A number beyond the processor's sources is refused like a drop on no branch.
        const int source = details.description.toString().fromFirstOccurrenceOf (modSourcePrefix, false, false).getIntValue();
        if (source >= 0 && source <= highestModSource)
            tree.addBranchModulation (t, source);
    }
    repaint();
}

//==============================================================================
void TavrinLab::DnaView::EnvButton::paintButton (juce::Graphics& g, bool highlighted, bool down)
{
    LabButton::paintButton (g, highlighted, down);

    const float H = (float) getHeight();
    // The foot and the sustain level follow the height: at 20 pixels they lie at y = 14 and 9.6,
    // below a peak at 6. At 12 or less all points fall on y = 6 and the glyph becomes a flat line.
    const float b = std::max (H - 12.0f, 0.0f) + 6.0f;
    const float s = 0.45f * std::max (H - 12.0f, 0.0f) + 6.0f;
    juce::Path glyph;
    glyph.startNewSubPath (5, b);
    glyph.lineTo (7.4f, 6);
    glyph.lineTo (10.4f, s);
    glyph.lineTo (14, s);
    glyph.lineTo (17, b);
    g.setColour (labAlpha (colour, ! isEnabled() ? 0.3f : getToggleState() ? 1.0f : 0.6f));
    g.strokePath (glyph, juce::PathStrokeType (1.5f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
}
