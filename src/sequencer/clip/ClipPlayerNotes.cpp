/*
 * Picks the notes that a stretch of playhead travel passes, sends them as MIDI and keeps track of
 * them until they end. playWindow finds the notes and their sample offsets, playNote applies
 * attributes and random draws and adds each started note to the sounding list, and endDueNotes or
 * allNotesOff ends it through noteOff. Each list entry stands for a note-on that still needs its
 * note-off, so sending one and removing the entry belong together. The list holds times on the
 * running sample clock, while sent messages carry offsets within the block.
 */
#include "sequencer/clip/ClipPlayer.h"

#include <algorithm>
#include <cmath>

// How the clip player turns the notes a playhead passes into MIDI: note attributes, random
// draws, expression channels, the sounding-note list and its endings.

namespace ClipAdv
{
    namespace
    {
        // Far longer than any real note, so such a note ends by being stopped; playNote recognises
        // it by its 1e11 limit.
        constexpr double endlessSamples = 1.0e12;
        constexpr int transposeLane = 13;   // automation lane of the "Transpose" row

        /** Rounds to the nearest integer, halves to even. */
        int roundEven (double x) noexcept
        {
            // The clamp keeps the cast to int in range. 2.5 gives 2 and 3.5 gives 4.
            return (int) juce::jlimit (-1.0e6, 1.0e6, std::nearbyint (x));
        }

        /** A lane's value at beat held stepwise: the first node's value up to it, then the
            value of the last node not after beat. */
        float steppedValueAt (const std::vector<Point>& lane, double beat) noexcept
        {
            auto value = lane.front().value;
            for (const auto& point : lane)
            {
                if (point.beat > beat)
                    break;
                value = point.value;
            }
            return value;
        }
    }

    void Player::send (const uint8_t* bytes, int numBytes, int sample) noexcept
    {
        output.addEvent (bytes, numBytes, sample);
        if (clipOutput != nullptr)
            clipOutput->addEvent (bytes, numBytes, sample);
    }

    void Player::send3 (int statusByte, int data1, int data2, int sample) noexcept
    {
        // Masking to seven bits keeps a data byte from being read as a status byte.
        const uint8_t bytes[] = { (uint8_t) statusByte, (uint8_t) (data1 & 0x7f), (uint8_t) (data2 & 0x7f) };
        send (bytes, 3, sample);
    }

    //==============================================================================
    void Player::playWindow (int index, const Clip& clip, double from, double to, int sample,
                             double bps, double segmentLength) noexcept
    {
        auto& instance = instances[(size_t) index];

        // In mode 8 an instance starts its notes once, at the first window, and holds them without
        // an end; staticStarted makes later windows return at once.
        if (clip.mode == 8)
        {
            if (instance.staticStarted)
                return;

            instance.staticStarted = true;
            for (const auto& note : clip.notes)
            {
                if (instance.staticNoteCount >= maxStaticNotes)
                    break;
                // Counts only notes that really started, so muted notes and lost draws do not use
                // up the limit.
                if (std::abs (note.start - instance.segmentStart) <= 0.0001
                    && playNote (index, clip, note, sample, endlessSamples) >= 0)
                    ++instance.staticNoteCount;
            }
            return;
        }

        const auto segmentStart = instance.segmentStart;
        const auto segmentEnd = segmentStart + segmentLength;
        const auto reverse = instance.reverse;

        // Notes are sorted by start: going forward only the window's stretch of them is
        // looked at (with a margin; the tests below decide).
        auto first = clip.notes.begin();
        auto last = clip.notes.end();
        if (! reverse)
        {
            // from and to are beats since the segment start. The 1e-6 margin is wider than the
            // 1e-9 of the tests below, so the search cannot cut off a note they would accept.
            const auto lowest = segmentStart + from - 1.0e-6;
            first = std::lower_bound (first, last, lowest, [] (const Note& n, double x) { return n.start < x; });
            const auto highest = segmentStart + to + 1.0e-6;
            last = std::upper_bound (first, last, highest, [] (double x, const Note& n) { return x < n.start; });
        }

        for (auto it = first; it != last; ++it)
        {
            const auto& note = *it;
            double rel = 0.0;
            if (! reverse)
            {
                if (note.start < segmentStart - 1.0e-9 || note.start >= segmentEnd - 1.0e-9)
                    continue;
                rel = note.start - segmentStart;
            }
            else
            {
                // The reversed playhead meets a note at its end.
                const auto noteEnd = juce::jmin (note.start + note.length, segmentEnd);
                if (noteEnd <= segmentStart + 1.0e-9 || note.start >= segmentEnd - 1.0e-9)
                    continue;
                // In a segment from 0 to 4, a note from 1 to 2 gives rel = 2: the playhead reaches
                // its end after two beats. All notes are scanned here because the sorting by start
                // says nothing about their ends.
                rel = segmentEnd - noteEnd;
            }

            // Both edges are shifted by the same 1e-9, so a note on the border of two adjoining
            // windows plays once, in the later one.
            if (rel < from - 1.0e-9 || rel >= to - 1.0e-9)
                continue;

            auto at = sample;
            auto lengthSamples = endlessSamples;
            // Without movement there is no rate to divide by; the note then starts at sample and
            // has no end of its own.
            if (bps > 0.0)
            {
                // With from = 1, rel = 1.25 and bps = 0.0005 the note starts 500 samples after
                // sample. The 1e-6 keeps a quotient just under 500 from dropping to 499, and the
                // cap keeps the cast in range.
                at = sample + (int) juce::jmin (std::floor (juce::jmax (rel - from, 0.0) / bps + 1.0e-6), 1.0e9);
                lengthSamples = note.length / bps;
            }

            playNote (index, clip, note, juce::jmin (at, blockLength - 1), lengthSamples);
        }
    }

    // Starts one note and returns the pitch sent, or -1 when the note is muted, loses its draw or
    // leaves 0..127. Draws are taken only where an attribute asks for one, so changing their order
    // or conditions changes every later random result.
    int Player::playNote (int index, const Clip& clip, const Note& note, int sample, double lengthSamples) noexcept
    {
        const auto& instance = instances[(size_t) index];
        const auto& a = note.attributes;

        if (note.muted)
            return -1;

        // a[1] is the chance to play: at 0.25 only draws below 0.25 pass, and from 1 up no draw is
        // taken.
        if (a[1] < 1.0f && nextUniform() >= a[1])
            return -1;

        auto pitch = clip.trans + note.pitch + instance.transposeOffset + transposeSetting;

        // a[2] is the chance of the shift and a[3] its size in octaves; the next pair does the
        // same in semitones.
        if (a[3] != 0.0f && nextUniform() < a[2])
            pitch += 12 * roundEven (a[3]);

        if (a[5] != 0.0f && nextUniform() < a[4])
            pitch += roundEven (a[5]);

        // Read at the note's own start and not at the playhead, so forward and reverse playing
        // transpose it alike.
        if (const auto& lane = clip.automation[(size_t) transposeLane]; ! lane.empty())
            pitch += roundEven (steppedValueAt (lane, note.start));

        if (pitch < 0 || pitch > 127)
            return -1;

        // a[6] = 0.5 moves the velocity by up to 31.5 either way before the launch factor scales
        // it. The lower limit is 1 because a note-on with velocity 0 means note-off in MIDI.
        auto v = (double) a[0];
        if (a[6] > 0.0f)
            v += (2.0 * nextUniform() - 1.0) * a[6] * 63.0;
        const auto velocity = juce::jlimit (1, 127, juce::roundToInt (v * instance.velocityFactor));

        auto channel = 1;
        if (note.hasExpression())
        {
            const auto c = takeExpressionChannel();
            auto& ch = channels[(size_t) c];
            ch.active = true;
            ch.held = true;
            ch.stamp = ++launchCounter;
            ch.startSample = sampleClock + sample;
            // Ties the slide to the note's own beats at the current speed. An endless note gets 0,
            // so its slide stays at beat 0.
            ch.beatsPerSample = lengthSamples > 0.0 && lengthSamples < 1.0e11 ? note.length / lengthSamples : 0.0;
            ch.gain = a[8];
            ch.x = a[9];
            ch.y = a[10];
            ch.z = a[11];
            ch.nodeCount = juce::jmin ((int) note.slide.size(), maxSlideNodes);
            for (int i = 0; i < ch.nodeCount; ++i)
            {
                ch.nodeBeats[(size_t) i] = (float) note.slide[(size_t) i].beat;
                ch.nodeValues[(size_t) i] = note.slide[(size_t) i].value;
            }
            updateChannelExpression (c, 0);
            // Channels 2 to 16 carry expression; channel 1 is left to the notes without it.
            channel = c + 2;
        }

        // The same key on the same channel ends before it starts again.
        for (int j = 0; j < soundingCount; ++j)
        {
            const auto& other = sounding[(size_t) j];
            if (other.pitch == pitch && other.channel == channel)
            {
                noteOff (other.pitch, other.channel, other.releaseVelocity, sample);
                removeSounding (j);
                break;
            }
        }

        // A full list ends its oldest note first, so every note-on has its note-off.
        if (soundingCount >= maxSounding)
        {
            auto oldest = 0;
            for (int j = 1; j < soundingCount; ++j)
                if (sounding[(size_t) j].order < sounding[(size_t) oldest].order)
                    oldest = j;

            const auto& victim = sounding[(size_t) oldest];
            noteOff (victim.pitch, victim.channel, victim.releaseVelocity, sample);
            removeSounding (oldest);
        }

        send3 (0x90 + channel - 1, pitch, velocity, sample);

        if (pitchCounts[(size_t) pitch] < 255)
            ++pitchCounts[(size_t) pitch];

        auto& entry = sounding[(size_t) soundingCount++];
        entry.pitch = pitch;
        entry.channel = channel;
        entry.releaseVelocity = juce::roundToInt (a[7]);
        // At least one sample long, so the note-off follows its note-on. With the clock at 1000,
        // sample 20 and a length of 100.7 the end is 1120.
        entry.endSample = sampleClock + (int64_t) juce::jmax (lengthSamples, 1.0) + sample;
        entry.instance = index;
        entry.order = ++noteOrder;

        const auto time = (double) (sampleClock + sample) / sampleRate;
        status.lastNoteTime[(size_t) instance.clip].exchange (time);
        const auto ring = juce::jlimit (0, Status::ringSize - 1, status.ringIndex.load());
        auto& slot = status.ring[(size_t) ring];
        slot.pitch.exchange (pitch);
        slot.velocity.exchange (velocity);
        slot.time.exchange ((float) time);
        // The cap gives endless notes a finite length for the display.
        slot.length.exchange ((float) juce::jmin (lengthSamples / sampleRate, 60.0));
        // Moves on after the slot is filled, so the index never points past an entry still being
        // written.
        status.ringIndex.exchange ((ring + 1) % Status::ringSize);

        return pitch;
    }

    void Player::noteOff (int pitch, int channel, int releaseVelocity, int sample) noexcept
    {
        // Frees the expression channel for takeExpressionChannel; channel 1 has none.
        if (channel >= 2 && channel <= 16)
            channels[(size_t) (channel - 2)].held = false;

        send3 (0x80 + juce::jlimit (0, 15, channel - 1), pitch, juce::jlimit (0, 127, releaseVelocity), sample);

        auto& count = pitchCounts[(size_t) (pitch & 0x7f)];
        if (count > 0)
            --count;
    }

    void Player::removeSounding (int entry) noexcept
    {
        // The last entry fills the gap, so list order is not start order (hence the order field),
        // and a loop that removes must look at the same index again.
        sounding[(size_t) entry] = sounding[(size_t) --soundingCount];
    }

    void Player::endDueNotes (int numSamples) noexcept
    {
        const auto blockEnd = sampleClock + numSamples;

        for (int j = 0; j < soundingCount;)
        {
            const auto& note = sounding[(size_t) j];
            // sampleClock must still be the block's start here. With 1000 and 512 samples, an end
            // at 1511 goes out at offset 511, while 1512 waits for the next block. An end already
            // past goes out at offset 0.
            if (note.endSample < blockEnd)
            {
                noteOff (note.pitch, note.channel, note.releaseVelocity, (int) juce::jmax (note.endSample - sampleClock, (int64_t) 0));
                removeSounding (j);
            }
            else
            {
                ++j;
            }
        }
    }

    void Player::allNotesOff() noexcept
    {
        for (int i = 0; i < maxInstances; ++i)
            if (instances[(size_t) i].active)
                stopInstance (i, 0, true);

        // Ends what is still listed after the instances have stopped; the list is then emptied at
        // once.
        for (int j = 0; j < soundingCount; ++j)
        {
            const auto& note = sounding[(size_t) j];
            noteOff (note.pitch, note.channel, note.releaseVelocity, 0);
        }
        soundingCount = 0;

        if (controllersTouched)
            resetControllers();
    }

    //==============================================================================
    int Player::takeExpressionChannel() noexcept
    {
        auto best = -1;
        // Of the free channels the one started longest ago wins, which leaves recently used ones
        // alone for as long as possible.
        for (int c = 0; c < numExpressionChannels; ++c)
            if (! channels[(size_t) c].held && (best < 0 || channels[(size_t) c].stamp < channels[(size_t) best].stamp))
                best = c;

        if (best >= 0)
            return best;

        // All held: the oldest is taken over while its note still sounds.
        best = 0;
        for (int c = 1; c < numExpressionChannels; ++c)
            if (channels[(size_t) c].stamp < channels[(size_t) best].stamp)
                best = c;
        return best;
    }

    void Player::updateChannelExpression (int c, int offset) noexcept
    {
        const auto& ch = channels[(size_t) c];
        auto slide = 0.0f;

        if (ch.nodeCount > 0)
        {
            // Beats since the note's start. A note that starts later in the block would give a
            // negative time, which counts as 0.
            const auto t = juce::jmax (0.0, (double) (sampleClock + offset - ch.startSample) * ch.beatsPerSample);
            const auto n = ch.nodeCount;

            if (t <= ch.nodeBeats[0])
            {
                slide = ch.nodeValues[0];
            }
            else
            {
                // Holds when t lies beyond the last node; otherwise the loop replaces it.
                slide = ch.nodeValues[(size_t) (n - 1)];
                for (int i = 1; i < n; ++i)
                {
                    if (ch.nodeBeats[(size_t) i] > t)
                    {
                        const auto b0 = (double) ch.nodeBeats[(size_t) (i - 1)];
                        const auto b1 = (double) ch.nodeBeats[(size_t) i];
                        const auto f = juce::jlimit (0.0, 1.0, (t - b0) / juce::jmax (b1 - b0, 1.0e-9));
                        const auto v0 = ch.nodeValues[(size_t) (i - 1)];
                        slide = v0 + (float) f * (ch.nodeValues[(size_t) i] - v0);
                        break;
                    }
                }
            }
        }

        // Entry c + 1 belongs to MIDI channel c + 2, as the array starts with channel 1.
        auto& out = expressions[(size_t) (c + 1)];
        out.active = 1.0f;
        out.pitchOffset = slide;
        out.gain = ch.gain;
        out.x = ch.x;
        out.y = ch.y;
        out.z = ch.z;
    }

    void Player::publishSoundingKeys() noexcept
    {
        for (int w = 0; w < 4; ++w)
        {
            uint32_t bits = 0;
            // Pitch 60 is bit 28 of word 1.
            for (int b = 0; b < 32; ++b)
                if (pitchCounts[(size_t) (w * 32 + b)] > 0)
                    bits |= 1u << b;
            status.soundingKeys[(size_t) w].exchange (bits);
        }
    }
}
