#include "plugin/TavrinAudioProcessor.h"

#include <cmath>

// LFO shapes and paths, the step sequencer's steps and the envelope and LFO counts in the
// patch.

namespace
{
    constexpr int numLfos = EngineState::numLfos;
    constexpr int defaultShapePreset = 3;   // "Saw Down"
    constexpr int defaultPathPreset = 0;    // "Circle"
    constexpr int minPathPoints = 3;
    constexpr int defaultCount = 4;
    constexpr int maxCount = 15;

    juce::Identifier shapeKey (int lfo) { return "lfo" + juce::String (lfo + 1); }
    juce::Identifier pathKey (int lfo)  { return "path" + juce::String (lfo + 1); }

    int clampCount (int n) noexcept { return juce::jlimit (1, maxCount, n); }

    float finiteOr (float value, float fallback) noexcept
    {
        return std::isfinite (value) ? value : fallback;
    }

    void setStepDefaults (StepSequencer::Step& step, int index) noexcept
    {
        step.on.store (1);
        step.pitch.store (0);
        step.velocity.store (0.8f);
        step.modulation.store ((float) index / 15.0f);
    }
}

//==============================================================================
// Every writer of the shapes and paths bumps lfoShapeVersion under stateLock, after the new
// data is in place: the editor's views read the version without the lock and copy (under
// it) only when it moved. readLfoShapes runs inside applyState, which holds the lock.
void TavrinAudioProcessor::readLfoShapes()
{
    const auto shapes = apvts.state.getChildWithName ("LFOSHAPES");

    for (int lfo = 0; lfo < numLfos; ++lfo)
    {
        const auto pathText = shapes.getProperty (pathKey (lfo)).toString();
        auto& path = lfoPaths[(size_t) lfo];
        path = pathText.isNotEmpty() ? LfoPath::fromString (pathText) : LfoPath::preset (defaultPathPreset);
        lfoPathTables[(size_t) lfo].publish (path);

        const auto shapeText = shapes.getProperty (shapeKey (lfo)).toString();
        auto& shape = lfoShapes[(size_t) lfo];
        shape = shapeText.isNotEmpty() ? Mod::shapeFromString (shapeText) : Mod::shapePreset (defaultShapePreset);
        lfoShapeTables[(size_t) lfo].publish (shape);
    }

    ++lfoShapeVersion;
}

void TavrinAudioProcessor::setLfoShape (int lfo, const std::vector<Mod::ShapePoint>& points)
{
    if (! juce::isPositiveAndBelow (lfo, numLfos))
        return;

    // Under the lock a restore on a host thread holds while it rewrites the shapes.
    const juce::ScopedLock lock (stateLock);
    auto& shape = lfoShapes[(size_t) lfo];
    shape = Mod::normaliseShape (points);
    lfoShapeTables[(size_t) lfo].publish (shape);
    ++lfoShapeVersion;

    apvts.state.getOrCreateChildWithName ("LFOSHAPES", nullptr)
        .setProperty (shapeKey (lfo), Mod::shapeToString (shape), nullptr);
}

void TavrinAudioProcessor::setLfoPath (int lfo, const LfoPath& newPath)
{
    if (! juce::isPositiveAndBelow (lfo, numLfos))
        return;

    const juce::ScopedLock lock (stateLock);
    auto& path = lfoPaths[(size_t) lfo];
    if ((int) newPath.points.size() < minPathPoints)
    {
        path = LfoPath::preset (defaultPathPreset);
    }
    else
    {
        // Tidied so that what is stored equals what reading the text back gives.
        path = newPath;
        path.tidyExcluded();
    }

    lfoPathTables[(size_t) lfo].publish (path);
    ++lfoShapeVersion;

    apvts.state.getOrCreateChildWithName ("LFOSHAPES", nullptr)
        .setProperty (pathKey (lfo), path.toString(), nullptr);
}

//==============================================================================
void TavrinAudioProcessor::readSeqSteps()
{
    const auto text = apvts.state.getChildWithName ("SEQSTEPS").getProperty ("steps").toString();
    const auto entries = juce::StringArray::fromTokens (text, ";", "");

    auto& steps = stepSequencer.steps;
    for (int i = 0; i < StepSequencer::numSteps; ++i)
        setStepDefaults (steps[(size_t) i], i);

    for (int i = 0; i < juce::jmin (entries.size(), StepSequencer::numSteps); ++i)
    {
        const auto fields = juce::StringArray::fromTokens (entries[i], ",", "");
        if (fields.size() < 4)
            continue;

        // Values are kept as stored, out-of-range ones included; only a non-number (which
        // would reach the MIDI velocity and the modulation source) keeps the default.
        auto& step = steps[(size_t) i];
        step.on.store (fields[0].getIntValue());
        step.pitch.store (fields[1].getIntValue());
        step.velocity.store (finiteOr (fields[2].getFloatValue(), step.velocity.load()));
        step.modulation.store (finiteOr (fields[3].getFloatValue(), step.modulation.load()));
    }
}

void TavrinAudioProcessor::storeSeqSteps()
{
    juce::StringArray entries;
    for (const auto& step : stepSequencer.steps)
        entries.add (juce::String (step.on.load()) + "," + juce::String (step.pitch.load()) + ","
                     + juce::String (step.velocity.load(), 3) + "," + juce::String (step.modulation.load(), 3));

    const juce::ScopedLock lock (stateLock);
    apvts.state.getOrCreateChildWithName ("SEQSTEPS", nullptr)
        .setProperty ("steps", entries.joinIntoString (";"), nullptr);
}

//==============================================================================
void TavrinAudioProcessor::setEnvelopeCount (int n)
{
    {
        const juce::ScopedLock lock (stateLock);
        apvts.state.setProperty ("envCount", clampCount (n), nullptr);
    }
    sendChangeMessage();
}

void TavrinAudioProcessor::setLfoCount (int n)
{
    {
        const juce::ScopedLock lock (stateLock);
        apvts.state.setProperty ("lfoCount", clampCount (n), nullptr);
    }
    sendChangeMessage();
}

int TavrinAudioProcessor::getEnvelopeCount() const
{
    return clampCount ((int) apvts.state.getProperty ("envCount", defaultCount));
}

int TavrinAudioProcessor::getLfoCount() const
{
    return clampCount ((int) apvts.state.getProperty ("lfoCount", defaultCount));
}
