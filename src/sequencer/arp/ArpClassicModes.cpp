/*
 * Plays one step of a classic mode each time Engine::process finds nextStepTime reached. A step
 * first schedules its successor, then sorts the notes in use, works out the length of the cycle,
 * chooses a row and a note, and passes the result to startNote. The position in the cycle, the
 * random picks and the repeat count live in the engine between steps, and restart() resets the
 * position, the repeat count and the shuffles.
 */
#include "sequencer/arp/ArpEngine.h"

#include <cmath>

// The classic modes 0..17: which held notes sound at each step, in which transposed row,
// with which velocity and length, and when the cycle ends.

namespace ArpAdv
{
    int Engine::randomPick (int kind, int n, int index, int& lastPick, OrderList& shuffle) noexcept
    {
        // A single candidate must leave here: with n at 1, kind 15 could draw the last pick for
        // ever. lastPick stays as it was.
        if (n <= 1)
            return 0;

        n = std::min (n, maxHeldNotes);
        int result = 0;

        switch (kind)
        {
            case 15:
                // Draws until the result differs from the last pick, so no index comes twice
                // running. A lastPick of -1 accepts the first draw.
                do { result = random.nextInt (n); } while (result == lastPick);
                break;

            case 16:
                if (lastPick < 0)
                {
                    result = 0;
                }
                else
                {
                    // A random walk that moves one index up or down. With n = 4 and lastPick = 3,
                    // a move up is clamped back to 3, so the second try turns it down to 2.
                    const auto up = (random.next() & (1u << 30)) != 0;
                    result = juce::jlimit (0, n - 1, lastPick + (up ? 1 : -1));
                    if (result == lastPick)     // stuck at an edge
                        result = juce::jlimit (0, n - 1, lastPick + (result == 0 ? 1 : -1));
                }
                break;

            case 17:
                // The shuffled order is kept from call to call and drawn again only when n changes
                // or restart() has emptied it, so each index comes once per round.
                if (shuffle.size != n)
                {
                    shuffle.clear();
                    for (int i = 0; i < n; ++i)
                        shuffle.add (i);
                    for (int j = n - 1; j >= 1; --j)
                        std::swap (shuffle.items[(size_t) j], shuffle.items[(size_t) random.nextInt (j + 1)]);
                }
                // The double modulo also maps negative indices into range: with n = 4, -1 gives 3.
                // lastPick is not updated for this kind.
                return shuffle[((index % n) + n) % n];

            default:
                result = random.nextInt (n);
                break;
        }

        lastPick = result;
        return result;
    }

    void Engine::runClassicStep (juce::MidiBuffer* midiOut, int sample, const Transport& transport, double samplesPerBeat) noexcept
    {
        auto g = current.bpm ? current.stepBeats() * samplesPerBeat
                             : sampleRate / juce::jlimit (1.0, 10000.0, (double) current.hz);

        // Swing lengthens even steps and shortens odd ones by the same amount, so a pair keeps its
        // total: 1000 samples at swing 0.2 become 1100 and 900.
        if (current.bpm && transport.swing > 0.0)
            g *= (stepCounter % 2 == 0) ? 1.0 + transport.swing / 2.0 : 1.0 - transport.swing / 2.0;

        // Steps start on whole samples and the fraction moves to the next step, so the tempo does
        // not drift: a step of 5512.5 samples gives 5512, then 5513. The minimum of one sample
        // keeps nextStepTime moving forward.
        const auto t = g + carry;
        const auto whole = std::max (std::floor (t), 1.0);
        carry = juce::jlimit (0.0, 1.0, t - whole);
        nextStepTime = now + (juce::int64) whole;
        ++stepCounter;

        const auto& list = listInUse();
        if (list.size == 0)
        {
            // With no notes left and nothing holding them, the engine stops, and the next note-on
            // starts it afresh. While latch or the pedal holds, it keeps running on an empty list.
            if (! holding())
                playing = false;
            return;
        }

        // The next step is already scheduled here, so the step clock runs on silently until a
        // restart clears the flag.
        if (finished)
            return;

        sortedCopy (list, sorted);
        const auto d = sorted.size;
        const auto mode = current.shape;
        const auto rshape = current.rshape;

        const auto randomMode = mode >= firstRandomMode && mode <= lastRandomMode;
        const auto randomRows = rshape >= firstRandomMode && rshape <= lastRandomMode;

        if (mode >= chordMode)
            noteOrder.clear();
        else
            buildOrder (mode, d, noteOrder);

        const auto rows = current.range <= 0 ? 1 : current.range + 1;
        if (rshape >= chordMode)
            rowOrder.clear();
        else
            buildOrder (rshape, rows, rowOrder);

        // A pass goes through the notes once in one row, and the cycle is all passes. Three notes
        // in a random mode over two random rows make 3 * 2 = 6 steps; a chord counts as one step.
        const auto notesPerPass = mode == chordMode ? 1 : (randomMode ? d : noteOrder.size);
        const auto passes = rshape == chordMode ? 1 : (randomRows ? rows : rowOrder.size);
        const auto cycle = std::max (1, notesPerPass * passes);
        // The cycle can shrink between steps when keys are released: position 7 in a cycle that is
        // now 6 long continues at 1.
        if (stepPosition >= cycle)
            stepPosition %= cycle;

        // With pre set, a failed chance leaves before stepPosition advances, so the same position
        // is tried again at the next step. Without it the step passes in silence and the cycle
        // moves on.
        const auto plays = current.chance >= 1.0f || random.test (current.chance);
        if (! plays && current.pre)
            return;

        // With three notes per pass, position 4 is pass 1, note 1. A new pass drops the cached
        // row, so a random row is drawn once and then kept for the whole pass.
        const auto pass = stepPosition / std::max (notesPerPass, 1);
        const auto k = stepPosition % std::max (notesPerPass, 1);
        if (k == 0)
            cachedRowPick = -1;

        // Rows of this step: [rowFrom, rowTo] or the single row rowPick.
        int rowFrom = 0, rowTo = rows - 1;
        if (rshape != chordMode)
        {
            int row = 0;
            if (randomRows)
            {
                if (cachedRowPick < 0)
                    cachedRowPick = randomPick (rshape, rows, pass, lastRowPick, rowShuffle);
                row = cachedRowPick;
            }
            else
            {
                row = rowOrder.size > 0 ? rowOrder[juce::jlimit (0, rowOrder.size - 1, pass)] : 0;
            }
            rowFrom = rowTo = row;
        }

        // Notes of this step: [noteFrom, noteTo] or the single index notePick.
        int noteFrom = 0, noteTo = d - 1;
        if (mode != chordMode)
        {
            const auto n = std::max (notesPerPass, 1);
            // The offset rotates the order and may be negative: k = 0 with offset -1 and n = 3
            // gives 2.
            const auto j = ((k + current.offset) % n + n) % n;
            const auto pick = randomMode ? randomPick (mode, d, j, lastNotePick, noteShuffle)
                                         : (noteOrder.size > 0 ? noteOrder[j] : 0);
            noteFrom = noteTo = pick;
        }

        if (plays)
        {
            // The glide advances once per step, outside the loops, so all notes of a chord share
            // one velocity.
            const auto glideVelocity = current.velOn ? (int) std::nearbyint (nextGlideVelocity()) : 0;
            // The gate may reach twice the step, making notes overlap; the floor of 2 ms (96
            // samples at 48 kHz) keeps a gate of 0 audible.
            const auto length = std::max ((double) juce::jlimit (0.0f, 2.0f, current.gate) * g, 0.002 * sampleRate);

            for (int r = rowFrom; r <= rowTo; ++r)
            {
                for (int q = noteFrom; q <= noteTo; ++q)
                {
                    const auto& item = sorted[juce::jlimit (0, d - 1, q)];
                    const auto pitch = juce::jlimit (0, 127, r * current.shift + current.transp + item.note);
                    const auto velocity = juce::jlimit (1, 127, current.velOn ? glideVelocity : item.velocity);
                    // Row -1000 lies outside the range publishStatus turns into row lights, so
                    // classic notes light none.
                    startNote (midiOut, pitch, velocity, sample, length, 1, -1000);
                }
            }
        }

        if (++stepPosition >= cycle)
        {
            stepPosition = 0;
            // Zero repeats means the cycle runs on without end; otherwise the mode falls silent
            // after that many full cycles.
            if (current.repeats > 0 && ++repeatCounter >= current.repeats)
                finished = true;
        }
    }
}
