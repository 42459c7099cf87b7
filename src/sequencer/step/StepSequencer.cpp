#include "sequencer/step/StepSequencer.h"

#include "engine/tables/TempoTables.h"

#include <algorithm>
#include <cmath>

namespace
{
    // "seqMode" choices.
    constexpr int modeOff = 0, modeArpeggiator = 1, modeSequencer = 2;

    // "arpDir" choices; "Up" and any unknown value step upwards.
    constexpr int directionDown = 1, directionUpDown = 2, directionRandom = 3, directionAsPlayed = 4;

    /** A song position this close below a whole step (in steps) counts as on it. The same
        margin decides whether a boundary still falls inside a block, so each boundary
        belongs to exactly one block. */
    constexpr double stepTolerance = 1.0e-9;

    /** Song positions beyond this many steps are clamped, so the step number fits 64 bits. */
    constexpr double maxSongSteps = 1.0e15;

    constexpr int64_t lastStepNone = std::numeric_limits<int64_t>::min();
}

StepSequencer::StepSequencer()
    : random (juce::Time::currentTimeMillis() ^ (juce::int64) reinterpret_cast<juce::pointer_sized_int> (this))
{
    output.ensureSize (12296);

    for (int i = 0; i < numSteps; ++i)
        steps[(size_t) i].modulation.store ((float) i / 15.0f);
}

void StepSequencer::prepare (double newSampleRate) noexcept
{
    sampleRate = newSampleRate;
    heldCount = 0;
    soundingCount = 0;
    running = false;
    stepIndex = -1;
    currentStep.store (-1, std::memory_order_relaxed);
    lastHostStepFired = lastStepNone;
}

//==============================================================================
void StepSequencer::process (juce::MidiBuffer& midi, int numSamples, const BlockSettings& settings) noexcept
{
    output.clear();

    BlockValues values;
    values.mode = settings.mode;
    values.steps = juce::jlimit (1, numSteps, settings.steps);
    values.direction = settings.direction;
    values.octaves = juce::jlimit (1, 4, settings.octaves);
    values.playing = settings.playing;

    const auto secondsPerBeat = 60.0 / juce::jmax (settings.tempoBpm, 20.0);
    values.stepSamples = juce::jmax (16.0, syncDivisionBeats (settings.rateIndex) * secondsPerBeat * sampleRate);
    const auto gate = std::isfinite (settings.gate) ? juce::jlimit (0.0, 1.0, (double) settings.gate) : 0.0;
    const auto swing = std::isfinite (settings.swing) ? juce::jlimit (0.0, 1.0, (double) settings.swing) : 0.0;
    values.gateSamples = (int) (gate * values.stepSamples);
    values.swing = swing > 0.0;
    values.swingSamples = swing * values.stepSamples * 0.5;

    if (values.mode != lastMode)
    {
        allNotesOff (output, 0);
        lastMode = values.mode;
    }

    if (values.playing)
        alignToHost (settings, values);
    else
        lastHostStepFired = lastStepNone;

    auto event = midi.cbegin();
    const auto end = midi.cend();

    // With the mode "Off" and nothing sounding, the result is midi itself as long as every
    // event lies inside the block: then midi stays as it is and nothing is copied.
    passThrough = values.mode == modeOff && output.getNumEvents() == 0 && soundingCount == 0 && numSamples > 0;
    for (auto e = event; passThrough && e != end; ++e)
        passThrough = (*e).samplePosition >= 0 && (*e).samplePosition < numSamples;

    // An empty block (some hosts flush parameters with one) still keeps the held keys.
    if (numSamples <= 0)
        for (; event != end; ++event)
            takeEvent (*event, 0, values);

    for (int r = 0; r < numSamples; ++r)
    {
        // Events a host placed past the block are taken at its last sample, so no note-off is lost.
        for (; event != end && ((*event).samplePosition <= r || r == numSamples - 1); ++event)
            takeEvent (*event, r, values);

        runGates (r);

        if (! values.playing && heldCount == 0)
            running = false;

        if (running)
            advance (r, values);
    }

    if (passThrough)
    {
        jassert (output.getNumEvents() == 0);
        return;
    }

    // Copied back rather than swapped, so both buffers keep the room they were given: the
    // events are already in order, so their bytes go across in one copy.
    midi.clear();
    midi.data.addArray (output.data.begin(), output.data.size());
}

void StepSequencer::alignToHost (const BlockSettings& settings, const BlockValues& values) noexcept
{
    auto song = settings.ppqPosition / syncDivisionBeats (settings.rateIndex);
    if (! std::isfinite (song))
        song = 0.0;
    song = juce::jlimit (-maxSongSteps, maxSongSteps, song);

    auto next = (int64_t) std::ceil (song - stepTolerance);

    // A boundary right on the block edge can fire at the end of one block and be found
    // again at the start of the next; it plays once.
    if (next == lastHostStepFired)
        ++next;

    samplesToNextStep = values.stepSamples * ((double) next - song);
    hostStepNumber = next;
    hostStepCounter = (int) (((next % values.steps) + values.steps) % values.steps);
    running = true;
}

void StepSequencer::takeEvent (const juce::MidiMessageMetadata& event, int position, const BlockValues& values) noexcept
{
    // Channel messages are at most 3 bytes; longer ones (system exclusive) pass untouched
    // and are never copied into a juce::MidiMessage, which would allocate for them.
    if (event.numBytes > 3)
    {
        if (! passThrough)
            output.addEvent (event.data, event.numBytes, position);
        return;
    }

    const auto message = event.getMessage();

    if (values.mode == modeOff)
    {
        if (! passThrough)
            output.addEvent (message, position);
        noteInput (message);
        return;
    }

    if (message.isNoteOn())
    {
        const auto wasEmpty = heldCount == 0;
        noteInput (message);

        if (wasEmpty && ! values.playing)
        {
            running = true;
            stepIndex = -1;
            arpIndex = -1;
            up = true;
            samplesToNextStep = 0.0;
        }
    }
    else if (message.isNoteOff())
    {
        noteInput (message);
        if (heldCount == 0)
            allNotesOff (output, position);
    }
    else if (message.isAllNotesOff() || message.isAllSoundOff())
    {
        heldCount = 0;
        allNotesOff (output, position);
        output.addEvent (message, position);
    }
    else
    {
        output.addEvent (message, position);
    }
}

void StepSequencer::runGates (int position) noexcept
{
    for (int i = soundingCount - 1; i >= 0; --i)
    {
        auto& note = sounding[(size_t) i];
        const auto before = note.remainingSamples--;

        if (before <= 1)
        {
            output.addEvent (juce::MidiMessage::noteOff (1, note.note, (juce::uint8) 0), position);
            note = sounding[(size_t) --soundingCount];
        }
    }
}

void StepSequencer::advance (int position, const BlockValues& values) noexcept
{
    if (swingCountdown > 0.0)
    {
        swingCountdown -= 1.0;
        if (swingCountdown <= 0.0)
            fireStep (pendingStep, position, values);
    }

    // The boundary falls inside this sample when it lies less than one sample ahead.
    if (samplesToNextStep < 1.0 - stepTolerance * values.stepSamples)
    {
        samplesToNextStep += values.stepSamples;

        int step = 0;
        if (values.playing)
        {
            step = hostStepCounter;
            hostStepCounter = (hostStepCounter + 1) % values.steps;
            lastHostStepFired = hostStepNumber++;
        }
        else
        {
            step = (juce::jmax (-1, stepIndex) + 1) % values.steps;
        }

        stepIndex = step;

        if ((step & 1) != 0 && values.swing)
        {
            swingCountdown = values.swingSamples;
            pendingStep = step;
        }
        else
        {
            fireStep (step, position, values);
        }
    }

    samplesToNextStep -= 1.0;
}

void StepSequencer::fireStep (int step, int position, const BlockValues& values) noexcept
{
    const auto& s = steps[(size_t) juce::jlimit (0, numSteps - 1, step)];

    // The step and its modulation value follow the clock even with no key held or the
    // mode "Off": LFOs and the editor read them.
    currentStep.store (step, std::memory_order_relaxed);
    currentModulation = s.modulation.load (std::memory_order_relaxed);

    if (heldCount == 0 || values.mode == modeOff)
        return;

    if (values.mode == modeSequencer)
    {
        if (s.on.load (std::memory_order_relaxed) != 0)
        {
            const auto note = held[(size_t) (heldCount - 1)].note + s.pitch.load (std::memory_order_relaxed);
            const auto velocity = juce::roundToInt (127.0f * s.velocity.load (std::memory_order_relaxed));
            startNote (output, position, note, velocity, values.gateSamples);
        }
    }
    else if (values.mode == modeArpeggiator)
    {
        playArpeggio (position, values);
    }
}

void StepSequencer::playArpeggio (int position, const BlockValues& values) noexcept
{
    const auto velocity = held[(size_t) (heldCount - 1)].velocity;

    std::array<HeldNote, maxHeld> order;
    std::copy (held.begin(), held.begin() + heldCount, order.begin());

    if (values.direction == directionAsPlayed)
        std::sort (order.begin(), order.begin() + heldCount, [] (const auto& a, const auto& b) { return a.arrival < b.arrival; });
    else
        std::sort (order.begin(), order.begin() + heldCount, [] (const auto& a, const auto& b) { return a.note < b.note; });

    const auto i = nextArpIndex (values.direction, values.octaves * heldCount);
    const auto note = order[(size_t) (i % heldCount)].note + 12 * (i / heldCount);
    startNote (output, position, note, velocity, values.gateSamples);
}

int StepSequencer::nextArpIndex (int direction, int count) noexcept
{
    auto i = arpIndex;

    switch (direction)
    {
        case directionDown:
            i = i <= 0 ? count - 1 : i - 1;
            break;

        case directionUpDown:
            // The turning points are not repeated: 0 1 2 1 0 1 2 ...
            if (count < 2)
            {
                i = 0;
            }
            else if (up)
            {
                if (++i >= count - 1)
                {
                    i = count - 1;
                    up = false;
                }
            }
            else if (i <= 1)
            {
                i = 0;
                up = true;
            }
            else
            {
                --i;
            }
            break;

        case directionRandom:
            i = random.nextInt (count);
            break;

        default:
            i = (juce::jmax (-1, i) + 1) % count;
            break;
    }

    arpIndex = juce::jlimit (0, count - 1, i);
    return arpIndex;
}

//==============================================================================
void StepSequencer::noteInput (const juce::MidiMessage& message) noexcept
{
    if (message.isNoteOn())
    {
        const auto note = message.getNoteNumber();
        for (int i = 0; i < heldCount; ++i)
            if (held[(size_t) i].note == note)
                return;

        if (heldCount < maxHeld)
            held[(size_t) heldCount++] = { note, (int) message.getVelocity(), arrivalCounter++ };
    }
    else if (message.isNoteOff())
    {
        const auto note = message.getNoteNumber();
        for (int i = 0; i < heldCount; ++i)
        {
            if (held[(size_t) i].note == note)
            {
                std::move (held.begin() + i + 1, held.begin() + heldCount, held.begin() + i);
                --heldCount;
                return;
            }
        }
    }
}

void StepSequencer::allNotesOff (juce::MidiBuffer& out, int position) noexcept
{
    for (int i = 0; i < soundingCount; ++i)
        out.addEvent (juce::MidiMessage::noteOff (1, sounding[(size_t) i].note, (juce::uint8) 0), position);
    soundingCount = 0;
}

void StepSequencer::startNote (juce::MidiBuffer& out, int position, int note, int velocity, double gateSamples) noexcept
{
    note = juce::jlimit (0, 127, note);

    for (int i = soundingCount - 1; i >= 0; --i)
    {
        if (sounding[(size_t) i].note == note)
        {
            out.addEvent (juce::MidiMessage::noteOff (1, note, (juce::uint8) 0), position);
            sounding[(size_t) i] = sounding[(size_t) --soundingCount];
        }
    }

    // A full list ends its oldest note first: every note-on keeps an entry that ends it.
    if (soundingCount >= maxSounding)
    {
        auto oldest = 0;
        for (int i = 1; i < soundingCount; ++i)
            if (sounding[(size_t) i].order - sounding[(size_t) oldest].order > 0x80000000u)
                oldest = i;

        out.addEvent (juce::MidiMessage::noteOff (1, sounding[(size_t) oldest].note, (juce::uint8) 0), position);
        sounding[(size_t) oldest] = sounding[(size_t) --soundingCount];
    }

    out.addEvent (juce::MidiMessage::noteOn (1, note, (juce::uint8) juce::jlimit (1, 127, velocity)), position);

    const auto gate = std::isfinite (gateSamples) ? juce::jlimit (1.0, 2147483647.0, std::trunc (gateSamples)) : 1.0;
    sounding[(size_t) soundingCount++] = { note, (int) gate, soundingOrder++ };
}
