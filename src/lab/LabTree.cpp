/*
 * Grows a tree of sound variations and plays the one selected. The root stands for the parameter
 * values captured by `startTree`; each other node adds genes, and `soundOf` sums them along the
 * path from the root before `applySound` writes the result to the processor. A tip's distance from
 * its parent sets how strongly its genes act, so dragging or modulating a branch changes the
 * sound. `update` runs every frame to move modulated branches and to let the tree evolve. Nodes
 * refer to each other by index, and parents must stay before their children in the list.
 */
#include "lab/LabTree.h"

#include "engine/EngineMonitor.h"
#include "lab/LabDirections.h"
#include "plugin/TavrinAudioProcessor.h"
#include "params/ParamIds.h"
#include "params/ParamSuffix.h"
#include "plugin/mod/ModMatrixState.h"
#include "presets/PresetManager.h"
#include "plugin/params/DestinationNames.h"

#include <cmath>

namespace
{
    // Marks the velocity, portamento, glide and velocity tracking parameters, which are written
    // only while `keysOn` is set.
    bool keysFlag (const juce::String& id)
    {
        return id.startsWith ("velo") || id.startsWith ("porta") || id.startsWith ("glide")
            || id.endsWith ("VelTrk") || id.endsWith ("VelTrkOn");
    }

    constexpr float labTreeTwoPi = 6.2831855f;
}

LabTree::LabTree (TavrinAudioProcessor& p)
    : processor (p), rng (juce::Time::currentTimeMillis())
{
    // `params`, `groups` and `isKeysParam` are filled together and share one index, which is also
    // the index stored in genes and sound vectors.
    for (auto* parameter : processor.getParameters())
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter))
        {
            const auto id = ranged->getParameterID();
            params.push_back (ranged);
            groups.push_back (paramGroupIndex (id));
            isKeysParam.push_back (keysFlag (id));
        }

    // -1 means no destination; entry 0 stays that way because branch numbers start at 1.
    branchDestX.fill (-1);
    branchDestY.fill (-1);
    for (int k = 1; k <= numBranchParams; ++k)
    {
        branchDestX[(size_t) k] = processor.modMatrix().findDestination (labBranchId (k, "X"));
        branchDestY[(size_t) k] = processor.modMatrix().findDestination (labBranchId (k, "Y"));
    }

    setOn ((bool) processor.patchState().getProperty ("labDnaOn", true));
}

void LabTree::changed()
{
    if (onChanged)
        onChanged();
}

void LabTree::optionsChanged()
{
    if (onOptionsChanged)
        onOptionsChanged();
}

void LabTree::pushHistory()
{
    // Called after deleting the selected branch and after adding modulation; selecting, dragging
    // and stretching add no history entry here.
    PresetManager::of (processor).pushHistory();
}

//==============================================================================
void LabTree::startTree()
{
    // The current parameter values become the base that every later sound in this tree starts
    // from.
    seedValues.clear();
    seedValues.reserve (params.size());
    for (auto* parameter : params)
        seedValues.push_back (parameter->getValue());

    nodes.clear();
    // The root carries no genes, so selecting it brings back the captured seed sound.
    LabNode root;
    root.birthTime = labTime;
    nodes.push_back (std::move (root));
    selected = 0;
    changed();
}

int LabTree::freeBranchNumber() const
{
    // Finds the lowest number not in use: with 1, 2 and 4 taken it gives 3. A deleted branch's
    // number can therefore be used again, together with modulation routes still aimed at it. 0
    // means that all numbers are taken, and such a node cannot be modulated.
    std::array<bool, numBranchParams + 1> used {};
    for (const auto& n : nodes)
        if (n.branch >= 1 && n.branch <= numBranchParams)
            used[(size_t) n.branch] = true;
    for (int k = 1; k <= numBranchParams; ++k)
        if (! used[(size_t) k])
            return k;
    return 0;
}

int LabTree::grow (int node, int count)
{
    // The first growth creates the root itself, so a caller can pass node 0 without calling
    // `startTree` before.
    if (seedValues.empty())
        startTree();
    if (! isValid (node))
        return 0;

    // Also collects the directions chosen in this call, so that new siblings tend to differ from
    // each other too.
    std::vector<int> siblingDirections;
    for (auto child : nodes[(size_t) node].children)
        siblingDirections.push_back (nodes[(size_t) child].direction);

    // One random start angle is shared by all children of this call.
    const float angle0 = rng.nextFloat() * labTreeTwoPi;
    int grown = 0;

    for (int c = 0; c < count && (int) nodes.size() < maxNodes; ++c)
    {
        // This reference is valid only until the `push_back` below, which may move the nodes in
        // memory.
        const auto& parent = nodes[(size_t) node];
        LabNode n;
        n.parent = node;
        n.depth = parent.depth + 1;
        n.branch = freeBranchNumber();

        int direction = aiMode;
        if (direction == 0)
        {
            // Up to 12 tries look for a direction that neither a sibling nor the parent has. Of
            // the draws that land on CHAOS, 60 percent are thrown away, which makes it rarer.
            for (int attempt = 0; attempt < 12 && direction == 0; ++attempt)
            {
                const int d = rng.nextInt (9);
                if (d == 0 && rng.nextFloat() < 0.6f)
                    continue;
                const int candidate = d + 1;
                if (std::find (siblingDirections.begin(), siblingDirections.end(), candidate) == siblingDirections.end()
                    && candidate != parent.direction)
                    direction = candidate;
            }
            // When every try fails, repeats are accepted, but only from 2 to 9, so never CHAOS.
            if (direction == 0)
                direction = rng.nextInt (8) + 2;
        }
        siblingDirections.push_back (direction);
        n.direction = direction;

        // No lock sets bit 4: envelope genes are bred regardless, and `soundOf` leaves them out
        // while `envOn` is false.
        int excludeMask = 0;
        if (locks[0]) excludeMask |= 1;
        if (locks[1]) excludeMask |= 2;
        if (locks[2]) excludeMask |= 8;
        if (locks[3]) excludeMask |= 16;
        n.genes = labBranchGenes (params, direction, amount, excludeMask, rng);

        const auto h = parent.heading;
        // The helper axis must not be nearly parallel to the heading, or the cross product would
        // be close to zero and have no usable direction.
        const LabVec3 axis = std::abs (h.y) < 0.9f ? LabVec3 { 0, 1, 0 } : LabVec3 { 1, 0, 0 };
        const auto u = h.cross (axis).normalised();
        // Needs no normalising: it is the cross product of two perpendicular unit vectors.
        const auto v = h.cross (u);
        // The angle away from the parent's heading, in radians: 0.58 to 0.78 at the root and 0.42
        // to 0.62 further out.
        const float tilt = (node == 0 ? 0.68f : 0.52f) + (rng.nextFloat() - 0.5f) * 0.2f;
        const float m = (float) parent.children.size();
        const float spin = 2.1f * (m + (float) c) + angle0 + (rng.nextFloat() - 0.5f) * 0.5f;
        // Turns the parent's heading by `tilt` towards the side chosen by `spin`. The negative y
        // then bends the branch upwards on the screen, as `project` places smaller y values higher
        // when the view is level.
        n.heading = ((u * std::cos (spin) + v * std::sin (spin)) * std::sin (tilt) + h * std::cos (tilt)
                     + LabVec3 { 0, -0.22f, 0 }).normalised();

        // Each level is 0.8 times as long as the one before, give or take 15 percent: 0.306 to
        // 0.414 from the root, about 0.196 to 0.265 from a parent at depth 2.
        n.length = std::pow (0.8f, (float) parent.depth) * 0.36f * (0.85f + 0.3f * rng.nextFloat());
        n.position = parent.position + n.heading * n.length;
        n.stretch = 1.0f;
        // Children of one call appear one after the other, 0.14 apart in Lab time.
        n.birthTime = labTime + 0.14f * (float) c;
        n.sway = (rng.nextFloat() - 0.5f) * 0.5f;

        nodes.push_back (std::move (n));
        // Looks the parent up again because the line above may have moved the list.
        nodes[(size_t) node].children.push_back ((juce::int32) nodes.size() - 1);
        ++grown;
    }

    if ((int) nodes.size() >= maxNodes)
        showHint ("The tree is full: SEED starts a new one");
    changed();
    return grown;
}

std::vector<float> LabTree::soundOf (int node) const
{
    // Without a seed the result is empty; for an invalid node it is the plain seed sound.
    auto values = seedValues;
    if (! isValid (node) || values.empty())
        return values;

    std::vector<int> path;
    // Stops before the root, which has no genes.
    for (int n = node; n > 0; n = nodes[(size_t) n].parent)
        path.push_back (n);

    // Offsets are ignored while the node count differs from the one at the last
    // `updateBranchModulation`, since the indices would not match.
    const bool perFrame = modOffset.size() == nodes.size();
    // Goes from the root outwards so that, where two branches set the same discrete parameter, the
    // one nearer the tip wins.
    for (auto it = path.rbegin(); it != path.rend(); ++it)
    {
        const auto& n = nodes[(size_t) *it];
        float s = n.stretch;
        if (perFrame && ! modOffset[(size_t) *it].isZero())
        {
            const auto d = n.position - nodes[(size_t) n.parent].position + modOffset[(size_t) *it];
            // A modulated branch is measured afresh: a length of 0.4 displaced to 0.6 gives a
            // strength of 1.5, and a delta of 0.1 then adds 0.15. The limit of 2.5 equals the one
            // for dragged branches.
            s = juce::jlimit (0.0f, 2.5f, d.length() / std::max (n.length, 0.0001f));
        }

        auto envelopeSkipped = [this] (int p) { return ! envOn && groups[(size_t) p] == 9; };
        for (const auto& d : n.genes.deltas)
            if (juce::isPositiveAndBelow (d.param, (int) values.size()) && ! envelopeSkipped (d.param))
                values[(size_t) d.param] += s * d.delta;
        // A discrete value cannot be applied in part, so it switches in at half strength.
        if (s >= 0.5f)
            for (const auto& st : n.genes.steps)
                if (juce::isPositiveAndBelow (st.param, (int) values.size()) && ! envelopeSkipped (st.param))
                    values[(size_t) st.param] = st.value;
    }

    for (size_t i = 0; i < values.size(); ++i)
    {
        // Limiting waits until all deltas are summed: 0.9 + 0.3 - 0.3 stays 0.9, while limiting at
        // every branch would give 0.7.
        values[i] = juce::jlimit (0.0f, 1.0f, values[i]);
        // Breeding cannot close a filter completely: the cutoff stays at 0.12 or more, or at the
        // seed's own value if that was lower.
        if (i < params.size() && params[i]->getParameterID().endsWith ("Cutoff"))
            values[i] = std::max (values[i], std::min (seedValues[i], 0.12f));
    }
    return values;
}

bool LabTree::writesParam (int index) const
{
    return keysOn || ! isKeysParam[(size_t) index];
}

void LabTree::applySound (const std::vector<float>& values)
{
    // No extra parameters to write: only those that genes in the present tree touch.
    applySound (values, std::vector<bool> (params.size(), false));
}

// Writes only parameters that some gene in the tree touches, plus those flagged by the caller, so
// edits to other parameters survive. Genes off the selected path count too: their parameters must
// return to the seed value when another branch is selected.
void LabTree::applySound (const std::vector<float>& values, std::vector<bool> touched)
{
    touched.resize (params.size(), false);
    for (const auto& n : nodes)
    {
        for (const auto& d : n.genes.deltas)
            if (juce::isPositiveAndBelow (d.param, (int) touched.size()))
                touched[(size_t) d.param] = true;
        for (const auto& st : n.genes.steps)
            if (juce::isPositiveAndBelow (st.param, (int) touched.size()))
                touched[(size_t) st.param] = true;
    }

    const auto count = std::min (values.size(), params.size());
    for (size_t i = 0; i < count; ++i)
    {
        if (! touched[i] || ! writesParam ((int) i))
            continue;
        const float v = juce::jlimit (0.0f, 1.0f, values[i]);
        // Skipping values that are already in place spares the host needless change notices.
        if (std::abs (params[i]->getValue() - v) > 0.00001f)
            params[i]->setValueNotifyingHost (v);
    }
    // Kept as the reference against which `updateBranchModulation` detects changes.
    lastApplied = values;
}

void LabTree::selectNode (int node)
{
    if (! isValid (node))
        return;
    selected = node;
    applySound (soundOf (node));
    changed();
}

// Moves a tip together with everything that grows from it, then derives the branch's stretch and
// heading from the new position and plays it. Descendants keep their own stretch because they
// shift by the same offset as their parents. The root cannot be moved.
void LabTree::moveTip (int node, LabVec3 target)
{
    if (! isValid (node) || node == 0)
        return;
    auto& n = nodes[(size_t) node];
    const auto parentPos = nodes[(size_t) n.parent].position;
    // A tip on top of its parent would leave no heading to compute, so it is kept 0.004 away along
    // the old one.
    if ((target - parentPos).length() < 0.004f)
        target = parentPos + n.heading * 0.004f;

    const auto offset = target - n.position;
    // Children always follow their parents in the list, so one forward pass finds the subtree.
    std::vector<bool> inSubtree (nodes.size(), false);
    inSubtree[(size_t) node] = true;
    for (size_t i = (size_t) node; i < nodes.size(); ++i)
    {
        if (i != (size_t) node && (nodes[i].parent < 0 || ! inSubtree[(size_t) nodes[i].parent]))
            continue;
        inSubtree[i] = true;
        nodes[i].position += offset;
    }

    auto& moved = nodes[(size_t) node];
    const auto d = moved.position - parentPos;
    const float len = d.length();
    // A branch of length 0.36 pulled out to 0.54 gets stretch 1.5. The stretch stops at 2.5, but
    // the position itself is not limited.
    moved.stretch = juce::jlimit (0.0f, 2.5f, len / std::max (moved.length, 0.0001f));
    moved.heading = d * (1.0f / std::max (len, 0.000001f));

    selected = node;
    applySound (soundOf (node));
    changed();
}

void LabTree::setStretch (int node, float x)
{
    if (! isValid (node) || node == 0)
        return;
    x = juce::jlimit (0.0f, 2.5f, x);
    const auto& n = nodes[(size_t) node];
    // Goes through `moveTip`, so the subtree follows and the sound is applied. For x = 0 the tip
    // still stays 0.004 from its parent, which leaves a stretch of about 0.011 at length 0.36.
    moveTip (node, nodes[(size_t) n.parent].position + n.heading * (x * n.length));
}

// Removes a node with its whole subtree, renumbers the rest and selects the former parent. It adds
// no history entry; `deleteSelectedBranch` does that.
void LabTree::deleteBranch (int node)
{
    if (! isValid (node) || node == 0)
        return;

    // One forward pass is enough because a child always has a higher index than its parent.
    std::vector<bool> removed (nodes.size(), false);
    removed[(size_t) node] = true;
    for (size_t i = (size_t) node + 1; i < nodes.size(); ++i)
        if (nodes[i].parent >= 0 && removed[(size_t) nodes[i].parent])
            removed[i] = true;

    // The parameters that only the removed genes touched still carry their values: they go
    // back with the parent's sound too.
    std::vector<bool> removedTouched (params.size(), false);
    // Maps old indices to new ones, with -1 for removed nodes. Deleting node 2 with its child 4
    // from nodes 0 to 4 keeps 0, 1 and 3, which become 0, 1 and 2.
    std::vector<int> map (nodes.size(), -1);
    std::vector<LabNode> kept;
    for (size_t i = 0; i < nodes.size(); ++i)
    {
        if (! removed[i])
        {
            map[i] = (int) kept.size();
            kept.push_back (std::move (nodes[i]));
            continue;
        }
        for (const auto& d : nodes[i].genes.deltas)
            if (juce::isPositiveAndBelow (d.param, (int) removedTouched.size()))
                removedTouched[(size_t) d.param] = true;
        for (const auto& st : nodes[i].genes.steps)
            if (juce::isPositiveAndBelow (st.param, (int) removedTouched.size()))
                removedTouched[(size_t) st.param] = true;
    }

    // Reading this node is still valid here, since only kept nodes were moved out of the list.
    const int formerParent = map[(size_t) nodes[(size_t) node].parent];
    for (auto& n : kept)
    {
        // The parent of a kept node is itself kept, so this never yields -1 for a non-root node.
        if (n.parent >= 0)
            n.parent = map[(size_t) n.parent];
        std::vector<juce::int32> children;
        for (auto c : n.children)
            if (map[(size_t) c] >= 0)
                children.push_back (map[(size_t) c]);
        n.children = std::move (children);
    }
    nodes = std::move (kept);
    selected = formerParent;
    // The nodes are replaced first, so the parent's sound is worked out with the new indices.
    applySound (soundOf (formerParent), std::move (removedTouched));
    changed();
}

bool LabTree::deleteSelectedBranch()
{
    // The root and an empty selection are refused, so history gets an entry only when a branch was
    // really removed.
    if (selected < 1 || ! isValid (selected))
        return false;
    deleteBranch (selected);
    pushHistory();
    return true;
}

void LabTree::setAiMode (int mode)
{
    aiMode = juce::jlimit (0, 9, mode);
    optionsChanged();
    changed();
}

void LabTree::setOn (bool shouldBeOn)
{
    on = shouldBeOn;
    // Only a change is written: storing the value the patch already reads (on when absent)
    // would mark the sound modified as soon as the Lab opens.
    if ((bool) processor.patchState().getProperty ("labDnaOn", true) != on)
        processor.patchState().setProperty ("labDnaOn", on);
    // Switching the Lab off also stops evolving; switching it on again does not restart it.
    if (! on)
        evolveOn = false;
    optionsChanged();
    changed();
}

void LabTree::setEnvOn (bool shouldBeOn)
{
    envOn = shouldBeOn;
    // Applies the sound again at once: with envelopes off, `soundOf` gives the seed values for
    // them, and with envelopes on the genes return.
    if (isValid (selected))
        applySound (soundOf (selected));
    changed();
}

//==============================================================================
int LabTree::addBranchModulation (int node, int source)
{
    // Returns the number of routes added; 0 also covers the root, a branch without a number, and
    // routes that exist already.
    if (! isValid (node) || node == 0)
        return 0;
    const int k = nodes[(size_t) node].branch;
    if (k < 1 || k > numBranchParams)
        return 0;

    std::vector<std::pair<int, int>> routes;
    bool xyLfo = false;
    // Sources 0 to 14 are LFOs; one whose type is 1, 2 or 3 has two outputs and drives both axes
    // of the branch.
    if (source >= 0 && source <= 14)
    {
        if (auto* type = processor.apvts.getParameter (lfoId (source, ParamSuffix::Lfo::type)))
        {
            const int value = juce::roundToInt (type->convertFrom0to1 (juce::jlimit (0.0f, 1.0f, type->getValue())));
            xyLfo = value >= 1 && value <= 3;
        }
    }
    if (xyLfo)
    {
        // For source 2 this routes 48 to the branch's X and 63 to its Y.
        routes.push_back ({ 46 + source, branchDestX[(size_t) k] });
        routes.push_back ({ 61 + source, branchDestY[(size_t) k] });
    }
    else
    {
        // A source in 61 to 75 is a second-axis output and goes to Y when chosen directly; others
        // go to X.
        routes.push_back ({ source, (source >= 61 && source <= 75) ? branchDestY[(size_t) k] : branchDestX[(size_t) k] });
    }

    int added = 0;
    for (const auto& [src, dest] : routes)
    {
        if (dest < 0)
            continue;
        auto& matrix = processor.modMatrix();
        // An existing route is left as it is, so asking twice neither doubles the modulation nor
        // resets its depth.
        if (matrix.findSlot (src, dest) >= 0)
            continue;
        if (matrix.addSlot (src, dest, 0.5f))
        {
            const auto index = (int) matrix.slots().size() - 1;
            // The slot just added is taken from the end of the list, changed as a copy and written
            // back through `setSlot`.
            auto slot = matrix.slots()[(size_t) index];
            slot.bipolar = true;
            matrix.setSlot (index, slot);
            ++added;
        }
    }

    if (added > 0)
    {
        showHint ("Branch " + juce::String (k) + ": modulated (see the MOD MATRIX)");
        pushHistory();
    }
    return added;
}

// Turns the engine's modulation values into tip offsets for this frame, places the branches for
// drawing and, if needed, updates the sound. All three per-node lists are resized first so that
// they match `nodes`.
void LabTree::updateBranchModulation()
{
    const auto count = nodes.size();
    modOffset.assign (count, {});
    isModulated.assign (count, false);
    drawPos.resize (count);
    if (count == 0)
        return;

    const auto slots = processor.modMatrix().copySlots();
    auto& monitor = processor.getEngineMonitor();
    const bool voiceActive = monitor.modulationActive.load (std::memory_order_relaxed);
    // The zoom cancels out in `screenDeltaToWorld` while the zoom product is at least 1: at 200, a
    // value of 0.5 becomes 30 pixels and then 0.15 tree units.
    const float c = camera.userZoom * camera.autoZoom * 0.3f;
    auto readout = [&monitor] (int dest) {
        return juce::isPositiveAndBelow (dest, (int) monitor.destinationValues.size())
                   ? monitor.destinationValues[(size_t) dest].load (std::memory_order_relaxed)
                   : 0.0f;
    };

    bool anyOffset = false;
    for (size_t i = 1; i < count; ++i)
    {
        const int k = nodes[i].branch;
        if (k < 1 || k > numBranchParams)
            continue;
        const int dx = branchDestX[(size_t) k], dy = branchDestY[(size_t) k];
        bool modulated = false;
        // Needs only one active slot on either axis. The test for a negative destination keeps an
        // unassigned slot from matching a branch whose destination is -1.
        for (const auto& slot : slots)
            modulated = modulated || (! slot.bypass && slot.dest >= 0 && (slot.dest == dx || slot.dest == dy));
        isModulated[i] = modulated;
        if (modulated && voiceActive)
        {
            const float mx = readout (dx), my = readout (dy);
            if (mx != 0.0f || my != 0.0f)
            {
                // The minus sign makes a positive Y value move the tip up, as screen y grows
                // downwards.
                modOffset[i] = camera.screenDeltaToWorld (mx * c, -my * c, 1.0f);
                anyOffset = anyOffset || ! modOffset[i].isZero();
            }
        }
    }

    drawPos[0] = nodes[0].position;
    for (size_t i = 1; i < count; ++i)
    {
        const auto parent = (size_t) nodes[i].parent;
        // Builds on the parent's drawn position, so an offset carries the whole subtree along;
        // `nodes` itself keeps the unmodulated positions.
        drawPos[i] = drawPos[parent] + (nodes[i].position - nodes[parent].position) + modOffset[i];
    }

    // Also runs for one frame after the last offset has gone, which brings the parameters back to
    // the unmodulated sound.
    if (on && audioBlend == 0.0f && isValid (selected) && (anyOffset || anyOffsetLastFrame))
    {
        const auto values = soundOf (selected);
        if (lastApplied.size() != values.size())
            lastApplied = values;
        const auto n = std::min (values.size(), params.size());
        for (size_t i = 0; i < n; ++i)
        {
            // LFO parameters are not rewritten by this per-frame path; they change only through
            // `applySound`.
            if (groups[i] == 10 || ! writesParam ((int) i))
                continue;
            if (std::abs (values[i] - lastApplied[i]) > 0.00001f)
            {
                params[i]->setValueNotifyingHost (values[i]);
                lastApplied[i] = values[i];
            }
        }
    }
    anyOffsetLastFrame = anyOffset;
}

//==============================================================================
void LabTree::resetTree()
{
    // Clears everything tied to node indices together. The parameters keep their present values,
    // and the next `grow` or `evolveStep` captures them as a new seed.
    modOffset.clear();
    drawPos.clear();
    isModulated.clear();
    lastApplied.clear();
    nodes.clear();
    seedValues.clear();
    selected = -1;
    anyOffsetLastFrame = false;
    // The pan and the user's zoom are reset; the camera's angles and `autoZoom` are left alone.
    camera.userZoom = 1.0f;
    camera.panX = camera.panY = 0.0f;
    if (onReset)
        onReset();
    changed();
}

void LabTree::showHint (const juce::String& text)
{
    hint = text;
    // Counted down by `dt` in `update`; a new hint replaces the old one and restarts the time.
    hintTime = 3.0f;
}

void LabTree::update (float newLabTime, float dt, float newLevel)
{
    labTime = newLabTime;
    level = newLevel;
    if (hintTime > 0.0f)
        hintTime = std::max (0.0f, hintTime - dt);

    // Comes before evolving, so the offsets match the tree as it was at the start of the frame.
    updateBranchModulation();

    if (on && evolveOn && audioBlend == 0.0f)
    {
        // Time builds up only while the Lab is on, evolving is on and `audioBlend` is zero.
        evolveTimer += dt;
        if (evolveTimer > evolveInterval)
        {
            evolveTimer = 0.0f;
            evolveStep();
        }
    }
    changed();
}

// Adds one child at or below the selected node and selects it, so repeated steps walk outwards
// through the tree.
void LabTree::evolveStep()
{
    if (nodes.empty())
        startTree();
    int n = selected < 0 ? 0 : std::min (selected, (int) nodes.size() - 1);
    // Looks for a node with fewer than three children by stepping to a random child; it ends at a
    // leaf at the latest.
    while (nodes[(size_t) n].children.size() >= 3)
        n = nodes[(size_t) n].children[(size_t) rng.nextInt ((int) nodes[(size_t) n].children.size())];

    if (grow (n, 1) == 1)
    {
        // The new node is always the last in the list.
        selectNode ((int) nodes.size() - 1);
    }
    else
    {
        // Nothing could be grown because the tree is full, so evolving switches itself off and
        // listeners are told.
        evolveOn = false;
        optionsChanged();
    }
}
