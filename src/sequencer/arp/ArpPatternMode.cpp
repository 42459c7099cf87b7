/*
 * Advances the slot's pattern by one sample per call and turns the notes it passes into startNote
 * calls or queued strums. runPatternStep moves elapsed through a segment that begins at
 * segmentStart and lasts segmentLength beats, and nextPatternSegment chooses the next segment when
 * that one runs out. playPatternWindow maps due notes onto the sorted held notes and leaves the
 * following onset in nextNote, so the pattern is scanned only when something is due. Notes with
 * expression claim a slot through allocateExpressionChannel, and updateExpressionOutput publishes
 * that slot's values.
 */
#include "sequencer/arp/ArpEngine.h"

#include <cmath>

// Pattern mode: a playhead moves through the slot's pattern and every pattern note it passes
// sounds as the held note of its row, with wraps, range rows, accents, strums and
// per-note expression channels.

namespace ArpAdv
{
    namespace
    {
        // Values of Pattern::mode. Normal and one-shot playback take the default branches of the
        // switches below; one-shot differs only once its segment ends.
        constexpr int playNormal = 0, playReverse = 1, playPendulum = 2, playRandom = 3, playRandNoDup = 4,
                      playRandStart = 5, playRandEnd = 6, playOneShot = 7, playStatic = 8;

        /** The Velocity attribute of the first unmuted control note on row that covers beat. */
        float controlAmount (const Pattern& pattern, int row, double beat) noexcept
        {
            // The tolerance makes the span half open despite rounding: a note at 1.0 with length
            // 0.5 covers beat 1.0 but not beat 1.5.
            for (const auto& note : pattern.notes)
                if (note.pitch == row && ! note.muted
                    && beat >= note.start - 1.0e-9 && beat < note.start + note.length - 1.0e-9)
                    return note.attributes[(size_t) ClipAdv::velocityRow];
            // A negative amount means no control note: the accent is then skipped and the strum
            // stays unset.
            return -1.0f;
        }

        // Indexes into a note's attributes. The two chances for octave and semitone shifts are
        // tested only when the matching shift is non-zero.
        constexpr int chanceRow = 1, octChanceRow = 2, octaveRow = 3, semiChanceRow = 4, semiRow = 5, velRandRow = 6;
    }

    // Each call covers one sample. It sets up the first segment if needed, plays the onsets inside
    // the step, then handles the segment's end, where range rows and repeats are counted.
    void Engine::runPatternStep (juce::MidiBuffer* midiOut, int sample, double samplesPerBeat) noexcept
    {
        const auto& list = listInUse();
        if (list.size == 0)
        {
            // With no notes and nothing held, clearing started makes the next note begin the
            // pattern afresh. While something is still held, the playhead just waits where it is.
            if (! holding())
            {
                playing = false;
                started = false;
            }
            return;
        }

        if (patterns == nullptr)
            return;

        const auto& pattern = patterns->patterns[(size_t) juce::jlimit (0, numSlots - 1, currentSlot)];

        if (! started)
        {
            // The offset shortens only the first pass. With a pattern from 0 to 4 and offset 1,
            // the first segment runs 1 to 4, and nextPatternSegment then returns to 0 for the full
            // 4 beats.
            const auto p0 = pattern.offset < pattern.start ? pattern.start : std::min (pattern.offset, pattern.end - 1.0e-6);
            auto length = pattern.end - p0;
            backwards = false;
            segmentStart = p0;

            switch (pattern.mode)
            {
                // The first reverse pass runs from the offset down to the start, so offset 1 in a
                // 0 to 4 pattern plays 1 beat before the full passes. An offset at the start
                // leaves nothing to play backwards, so the whole pattern is used.
                case playReverse:
                    backwards = true;
                    segmentStart = pattern.start;
                    length = p0 > pattern.start + 1.0e-6 ? p0 - pattern.start : std::max (pattern.end - pattern.start, 0.0625);
                    break;
                case playRandom: case playRandNoDup: case playRandStart: case playRandEnd:
                    // The call sets segmentLength itself, but the common code below assigns it
                    // again from length, so the value has to be copied back here.
                    nextPatternSegment (pattern, true);
                    length = segmentLength;
                    break;
                case playStatic:
                    length = 1.0e9;
                    break;
                default:
                    break;
            }

            elapsed = 0.0;
            // A negative nextNote means the next onset is unknown and forces a scan on this step.
            nextNote = -1.0;
            loopCount = 0;
            patternRowPick = -1;
            started = true;
            staticFired = false;
            segmentLength = std::max (length, 1.0e-6);
        }

        if (finished)
            return;

        // Pattern beats per sample, where one arpeggiator step equals 0.25 pattern beat. At 24000
        // samples per beat, a step of 0.25 beats gives 1/24000 and a step of 0.5 beats runs at
        // half that speed. In Hz mode, 10 Hz moves 2.5 pattern beats per second.
        const auto inc = current.bpm ? 0.25 / std::max (current.stepBeats(), 1.0e-6) / samplesPerBeat
                                     : juce::jlimit (1.0, 10000.0, (double) current.hz) * 0.25 / sampleRate;

        if (pattern.mode == playStatic)
        {
            // Static mode fires once per start and returns before the segment-end code, so it
            // counts no loops or repeats. The window bounds are ignored because hold is true.
            if (! staticFired)
            {
                staticFired = true;
                playPatternWindow (pattern, current, list, 0.0, 0.0, sample, inc, midiOut, true);
            }
            return;
        }

        const auto from = elapsed;
        const auto to = elapsed + inc;
        // Scan only if the next onset is unknown or lies before the end of this step. The window
        // stops at the segment's end.
        if (nextNote < 0.0 || nextNote < to)
            playPatternWindow (pattern, current, list, from, std::min (segmentLength, to), sample, inc, midiOut, false);
        elapsed = to;

        if (to < segmentLength - 1.0e-9)
            return;

        // A one-shot ends with its first segment, whatever repeats says.
        if (pattern.mode == playOneShot)
        {
            finished = true;
            return;
        }

        elapsed = 0.0;
        nextPatternSegment (pattern, false);
        // Forgetting the pick lets a random range shape draw a new row for the next segment.
        patternRowPick = -1;

        const auto rows = current.range <= 0 ? 1 : current.range + 1;
        // loopCount is the place in the range order and moves once per segment. With a random
        // shape, range 2 gives 3 rows, so 3 segments make one repeat and repeats 2 finishes after
        // 6 segments. Repeats 0 plays on without end.
        if (++loopCount >= rangeCycleLength (current, rows))
        {
            loopCount = 0;
            if (current.repeats > 0 && ++repeatCounter >= current.repeats)
                finished = true;
        }
    }

    // Sets segmentStart, segmentLength and backwards for the next pass. The random modes cut the
    // pattern into slices; the others use its whole length.
    void Engine::nextPatternSegment (const Pattern& pattern, bool initial) noexcept
    {
        const auto total = std::max (pattern.end - pattern.start, 0.0625);
        const auto slice = std::min (ClipAdv::sliceRow (juce::jlimit (0, ClipAdv::numSliceRows - 1, pattern.time)).beats, total);
        // A shorter last slice counts too: 4 beats in slices of 1.5 make 3. The small subtraction
        // stops rounding from adding a slice when the division is even.
        const auto slices = std::max (1, (int) std::ceil (total / slice - 1.0e-6));
        auto length = total;

        switch (pattern.mode)
        {
            case playReverse:
                backwards = true;
                segmentStart = pattern.start;
                break;

            case playPendulum:
                backwards = initial ? false : ! backwards;
                segmentStart = pattern.start;
                break;

            case playRandom:
            case playRandNoDup:
            {
                auto k = random.nextInt (slices);
                // The redraw needs at least two slices, since with one slice k would equal
                // lastSegment forever.
                if (pattern.mode == playRandNoDup && slices > 1)
                    while (k == lastSegment)
                        k = random.nextInt (slices);
                lastSegment = k;
                backwards = false;
                segmentStart = pattern.start + k * slice;
                // The last slice may be cut short: slice 2 of 1.5 beats in a 0 to 4 pattern starts
                // at 3 and lasts 1 beat.
                length = std::min (pattern.end - segmentStart, slice);
                break;
            }

            case playRandStart:
            {
                // Starts at a random slice but plays on to the pattern's end. The very first pass
                // begins at the pattern's start.
                const auto k = initial ? 0 : random.nextInt (slices);
                backwards = false;
                segmentStart = pattern.start + k * slice;
                length = pattern.end - segmentStart;
                break;
            }

            case playRandEnd:
            {
                backwards = false;
                segmentStart = pattern.start;
                const auto k = random.nextInt (slices);
                // Plays from the start through slice k, so k = 1 with slices of 1 beat gives 2
                // beats.
                length = std::min ((k + 1) * slice, total);
                break;
            }

            default:
                backwards = false;
                segmentStart = pattern.start;
                break;
        }

        // The cached onset was relative to the old segment and must not survive into the new one.
        nextNote = -1.0;
        segmentLength = std::max (length, 1.0e-6);
    }

    // Number of segments in one pass through the range rows. The order is rebuilt only when shape
    // or row count changes. Chord and random shapes return early, so rangeOrder may still hold
    // another shape's order; playPatternWindow must test for those shapes before reading it.
    int Engine::rangeCycleLength (const SlotParams& settings, int rows) noexcept
    {
        const auto shape = settings.rshape;
        if (shape == chordMode)
            return 1;
        if (shape >= firstRandomMode && shape <= lastRandomMode)
            return std::max (1, rows);

        if (shape != rangeOrderShape || rows != rangeOrderRows)
        {
            buildOrder (shape, rows, rangeOrder);
            rangeOrderShape = shape;
            rangeOrderRows = rows;
        }
        return std::max (1, rangeOrder.size);
    }

    // Plays the notes whose onsets lie in [from, to), measured in pattern beats from the segment's
    // start in playing direction. With hold set, it plays those starting at segmentStart instead.
    // Notes are first gathered in windowNotes, then sorted, and then started or queued.
    void Engine::playPatternWindow (const Pattern& pattern, const SlotParams& settings, const NoteList& notes,
                                    double from, double to, int sample, double beatsPerSample,
                                    juce::MidiBuffer* midiOut, bool hold) noexcept
    {
        sortedCopy (notes, sorted);
        const auto h = sorted.size;
        // This exit also protects the modulo by h below.
        if (h == 0)
            return;

        const auto rows = settings.range <= 0 ? 1 : settings.range + 1;
        rangeCycleLength (settings, rows);   // refreshes the range order

        // Two independent flags: bit 0 plays steps only shortly after a new key, bit 1 sounds all
        // held notes on each step.
        const auto newOnly = (pattern.stepMode & 1) != 0;
        const auto chord = (pattern.stepMode & 2) != 0;
        const auto segmentEnd = segmentStart + segmentLength;
        // 30 ms in samples, 1440 at 48 kHz.
        const auto keyWindow = (juce::int64) (0.03 * sampleRate);
        const auto gate = (double) juce::jlimit (0.0f, 2.0f, settings.gate);

        // Stays this large if no onset is left, so no further scan happens in the segment.
        auto later = 1.0e18;
        auto strum = -1.0f;
        auto count = 0;

        for (const auto& note : pattern.notes)
        {
            if (! isStepRow (note.pitch))
                continue;

            if (hold)
            {
                if (std::abs (note.start - segmentStart) > 1.0e-4)
                    continue;
            }
            else
            {
                double onset = 0.0;
                if (! backwards)
                {
                    if (note.start < segmentStart - 1.0e-9 || note.start >= segmentEnd - 1.0e-9)
                        continue;
                    onset = note.start - segmentStart;
                }
                else
                {
                    // Played backwards, a note begins at its end. In a 0 to 4 segment, a note from
                    // 1 to 1.5 has onset 2.5, and one reaching past 4 is cut there and has onset
                    // 0.
                    const auto e = std::min (segmentEnd, note.start + note.length);
                    if (! (e > segmentStart + 1.0e-9 && note.start < segmentEnd - 1.0e-9))
                        continue;
                    onset = segmentEnd - e;
                }

                // Must come before the chance tests, so that random numbers are drawn only for
                // notes due now. The same tolerance at both window ends places an onset in exactly
                // one of two adjoining windows.
                if (onset >= to - 1.0e-9)
                {
                    later = std::min (later, onset);
                    continue;
                }
                if (onset < from - 1.0e-9)
                    continue;
            }

            const auto& a = note.attributes;
            if (note.muted)
                continue;
            if (newOnly && now - lastNoteOnTime > keyWindow)
                continue;
            // A chance of 1 or more draws no random number.
            if (settings.chance < 1.0f && ! random.test (settings.chance))
                continue;
            if (a[(size_t) chanceRow] < 1.0f && ! random.test (a[(size_t) chanceRow]))
                continue;

            // Range rows of this note: [rowFrom, rowTo].
            int rowFrom = 0, rowTo = rows - 1;
            // The chord shape keeps the full span and sounds every range row at once; other shapes
            // narrow it to one row.
            if (settings.rshape != chordMode)
            {
                int row = 0;
                if (settings.rshape >= firstRandomMode && settings.rshape <= lastRandomMode)
                {
                    // The pick is kept for the whole segment, so all its notes share one random
                    // row.
                    if (patternRowPick < 0)
                        patternRowPick = randomPick (settings.rshape, rows, loopCount, lastRowPick, rowShuffle);
                    row = patternRowPick;
                }
                else if (rangeOrder.size > 0)
                {
                    // The clamp covers a loopCount left from a longer order after the range has
                    // been reduced.
                    row = rangeOrder[juce::jlimit (0, rangeOrder.size - 1, loopCount)];
                }
                rowFrom = rowTo = row;
            }

            // Fetched once per pattern note, so all chord passes of a note share one glide value.
            const auto base = settings.velOn ? nextGlideVelocity() : 0.0f;

            const auto accent = controlAmount (pattern, accentRow, note.start);
            // The first strum amount found serves the whole window.
            if (strum < 0.0f)
                strum = controlAmount (pattern, strumRow, note.start);

            // Octave and semitone shifts add up, each behind its own chance: octave 1 with
            // semitone -5 gives 7.
            int shiftK = 0;
            if (a[(size_t) octaveRow] != 0.0f)
                if (random.test (a[(size_t) octChanceRow]))
                    shiftK = (int) std::nearbyint (a[(size_t) octaveRow]) * 12;
            if (a[(size_t) semiRow] != 0.0f)
                if (random.test (a[(size_t) semiChanceRow]))
                    shiftK += (int) std::nearbyint (a[(size_t) semiRow]);

            const auto m = settings.offset + note.pitch;
            // In chord mode each pass moves one held note further, so h passes reach every held
            // note once.
            const auto passes = chord ? h : 1;
            for (int pass = 0; pass < passes; ++pass)
            {
                const auto q = chord ? pass + m - baseStepRow : m - baseStepRow;
                // Floored modulo, so rows below the base also find a valid held note. With 3 held
                // notes, q = 4 gives r = 1 and w = 1, while q = -1 gives r = 2 and w = -1.
                const auto r = ((q % h) + h) % h;
                auto w = (q - r) / h;
                auto phantom = false;

                if (w != 0)
                {
                    if (pattern.wrap == 2)
                        continue;
                    // Folds the wrap count and keeps its sign: wrapRange 1 gives a span of 2, so w
                    // = 2 becomes 0 and w = 3 becomes 1.
                    const auto span = std::max (pattern.wrapRange + 1, 1);
                    w = w > 0 ? w % span : -((-w) % span);
                    phantom = pattern.wrap == 1;
                }

                // The attribute is a percentage of the played or glide velocity: 100 at 80 percent
                // gives 80, and an accent of 100 multiplies that by 1.4 to 112.
                auto p = (settings.velOn ? base : (float) sorted[r].velocity) * a[(size_t) ClipAdv::velocityRow] / 100.0f;
                if (accent >= 0.0f)
                    p *= accent * 0.4f / 100.0f + 1.0f;
                if (phantom)
                    p *= 0.45f;
                // Spreads the velocity by up to 63 either way at attribute 1, and by 31.5 at 0.5.
                if (a[(size_t) velRandRow] > 0.0f)
                    p += (2.0f * std::min (random.nextUnit(), 0.9999999f) - 1.0f) * a[(size_t) velRandRow] * 63.0f;
                // Notes this quiet are dropped; the clamp below would otherwise raise them to
                // velocity 1.
                if (p < 0.5f)
                    continue;

                // Pattern beats to samples, at least 2 ms. A 0.25 beat note at 1/24000 beat per
                // sample and gate 1 lasts 6000 samples.
                const auto length = std::max (note.length / beatsPerSample * gate, 0.002 * sampleRate);
                const auto velocity = juce::jlimit (1, 127, (int) std::nearbyint (p));

                for (int row = rowFrom; row <= rowTo && count < maxWindowNotes; ++row)
                {
                    // Held note 60 with w = 1, wrapPitch 12, row 1 and shift 7 gives 79. Notes
                    // beyond maxWindowNotes are dropped by the loop condition.
                    const auto pitch = shiftK + settings.transp + sorted[r].note + w * pattern.wrapPitch + row * settings.shift;
                    windowNotes[(size_t) count++] = { pitch, velocity, note.pitch - baseStepRow, length, &note };
                }
            }
        }

        nextNote = hold ? 1.0e18 : later;

        // Stable sort by pitch.
        for (int i = 1; i < count; ++i)
        {
            const auto item = windowNotes[(size_t) i];
            auto j = i - 1;
            while (j >= 0 && windowNotes[(size_t) j].pitch > item.pitch)
            {
                windowNotes[(size_t) (j + 1)] = windowNotes[(size_t) j];
                --j;
            }
            windowNotes[(size_t) (j + 1)] = item;
        }

        // A strum of 100 spaces neighbours by 0.0625 pattern beat, 1500 samples at 1/24000 beat
        // per sample. The sort above makes the lowest pitch sound first.
        const auto spacing = strum > 0.0f && count > 1 ? strum * 0.0625 / 100.0 / std::max (beatsPerSample, 1.0e-12) : 0.0;

        for (int j = 0; j < count; ++j)
        {
            const auto& item = windowNotes[(size_t) j];
            const auto delay = (juce::int64) std::round (j * spacing);

            if (delay > 0)
            {
                // Queued notes carry an absolute due time. Once the queue is full, further delayed
                // notes are dropped.
                if (strumCount < maxStrum)
                    strums[(size_t) strumCount++] = { item.pitch, item.velocity, item.length, now + delay, item.row };
                continue;
            }

            // Plain notes share channel 1, while expression notes get channel 2 or higher.
            const auto channel = item.source->hasExpression() ? allocateExpressionChannel (*item.source, beatsPerSample) : 1;
            startNote (midiOut, item.pitch, item.velocity, sample, item.length, channel, item.row);
        }
    }

    //==============================================================================
    int Engine::allocateExpressionChannel (const ClipAdv::Note& note, double beatsPerSample) noexcept
    {
        // Prefers the silent slot that was claimed longest ago.
        auto chosen = -1;
        for (int i = 0; i < numExpressionSlots; ++i)
        {
            const auto& slot = expressionSlots[(size_t) i];
            if (! slot.sounding && (chosen < 0 || slot.age < expressionSlots[(size_t) chosen].age))
                chosen = i;
        }

        if (chosen < 0)
        {
            // With every slot sounding, the one claimed longest ago is taken over.
            chosen = 0;
            for (int i = 1; i < numExpressionSlots; ++i)
                if (expressionSlots[(size_t) i].age < expressionSlots[(size_t) chosen].age)
                    chosen = i;
        }

        auto& slot = expressionSlots[(size_t) chosen];
        slot.active = slot.sounding = true;
        slot.age = ++allocationCounter;
        slot.startTime = now;
        slot.beatsPerSample = beatsPerSample;
        slot.gain = note.attributes[(size_t) ClipAdv::gainRow];
        slot.x = note.attributes[(size_t) ClipAdv::exprXRow];
        slot.y = note.attributes[(size_t) ClipAdv::exprYRow];
        slot.z = note.attributes[(size_t) ClipAdv::exprZRow];

        // The slide curve is copied into the slot, so later updates need no access to the note.
        // Points beyond maxCurvePoints are cut off.
        slot.pointCount = std::min ((int) note.slide.size(), maxCurvePoints);
        for (int i = 0; i < slot.pointCount; ++i)
        {
            slot.times[(size_t) i] = (float) note.slide[(size_t) i].beat;
            slot.values[(size_t) i] = note.slide[(size_t) i].value;
        }

        // Publishes the opening values before the caller starts the note.
        updateExpressionOutput (chosen);
        return chosen + 2;
    }

    // Evaluates the slide curve at the time since the note began, in pattern beats. It holds the
    // first value before the first point and the last value after the last, and gives 0 without
    // points.
    void Engine::updateExpressionOutput (int index) noexcept
    {
        const auto& slot = expressionSlots[(size_t) juce::jlimit (0, numExpressionSlots - 1, index)];
        const auto x = (float) std::max (0.0, (double) (now - slot.startTime) * slot.beatsPerSample);

        auto slide = 0.0f;
        const auto n = slot.pointCount;
        if (n > 0)
        {
            if (x <= slot.times[0])
            {
                slide = slot.values[0];
            }
            else
            {
                slide = slot.values[(size_t) (n - 1)];
                for (int i = 1; i < n; ++i)
                {
                    if (x < slot.times[(size_t) i])
                    {
                        const auto t0 = slot.times[(size_t) (i - 1)];
                        // Linear between neighbours: from value 0 at beat 0 to 2 at beat 1, x =
                        // 0.25 gives 0.5. The floor keeps the divisor above zero.
                        const auto t = juce::jlimit (0.0f, 1.0f, (x - t0) / std::max (slot.times[(size_t) i] - t0, 1.0e-9f));
                        slide = slot.values[(size_t) (i - 1)] + t * (slot.values[(size_t) i] - slot.values[(size_t) (i - 1)]);
                        break;
                    }
                }
            }
        }

        // Slot 0 writes entry 1 and plays on channel 2, so an entry's index is its channel minus
        // 1.
        expressions[(size_t) (index + 1)] = { 1.0f, slide, slot.gain, slot.x, slot.y, slot.z };
    }
}
