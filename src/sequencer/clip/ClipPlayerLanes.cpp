/*
 * Samples the automation of one clip instance at its playhead and turns it into macro values,
 * volume and MIDI controllers; it also places metronome ticks and queues recorded notes.
 * applyLanes sends controllers at sample 0 of the block and keeps the latest value of each, so an
 * unchanged lane sends nothing until resetControllers forgets them. placeTicks and recordEvent
 * both take the first active instance of the clip, but at different moments: placeTicks reads the
 * playhead as the end of the block, recordEvent as its start.
 */
#include "sequencer/clip/ClipPlayer.h"

#include <cmath>

// The clip player's outputs besides notes: automation lanes (macros, main volume and four
// controllers), metronome ticks and the recording queue.

namespace ClipAdv
{
    namespace
    {
        // Automation lanes (lane row - 12).
        constexpr int bendLane = 8, modWheelLane = 9, pressureLane = 10, sustainLane = 11, volumeLane = 12;

        /** A lane's value at x: held stepwise or interpolated linearly between its nodes. */
        float laneValueAt (const std::vector<Point>& lane, double x, bool stepped) noexcept
        {
            const auto n = lane.size();
            // The lane must hold at least one node, which the callers check. Up to the first node
            // its value holds flat.
            if (x <= lane.front().beat)
                return lane.front().value;

            for (size_t i = 1; i < n; ++i)
            {
                const auto& next = lane[i];
                // Strictly after x, so a stepped lane changes exactly on a node: at x equal to a
                // node's beat that node is already prev.
                if (next.beat > x)
                {
                    const auto& prev = lane[i - 1];
                    if (stepped)
                        return prev.value;

                    // Nodes at beat 1 (0.2) and beat 3 (0.6) with x = 2 give f = 0.5 and the value
                    // 0.4.
                    const auto f = (x - prev.beat) / juce::jmax (next.beat - prev.beat, 1.0e-9);
                    return prev.value + (float) f * (next.value - prev.value);
                }
            }

            return lane.back().value;
        }
    }

    void Player::applyLanes (const Instance& instance) noexcept
    {
        const auto& clip = clipAt (instance.clip);
        const auto& lanes = clip.automation;
        const auto x = instance.playhead();

        for (int k = 0; k < 8; ++k)
            if (const auto& lane = lanes[(size_t) k]; ! lane.empty())
                macroValues[(size_t) k] = juce::jlimit (0.0f, 1.0f, laneValueAt (lane, x, laneInfo (firstAutomationRow + k).stepped));

        if (const auto& lane = lanes[(size_t) volumeLane]; ! lane.empty())
            volumeGain = juce::jlimit (0.0f, 1.0f, laneValueAt (lane, x, false));

        if (const auto& lane = lanes[(size_t) bendLane]; ! lane.empty())
        {
            // Centred on 8192: lane value 0 gives 8192, 1 gives 16383 and -1 gives 1.
            const auto bend = juce::jlimit (0, 16383, juce::roundToInt (laneValueAt (lane, x, false) * 8191.0f) + 8192);
            if (bend != lastBend)
            {
                lastBend = bend;
                // The low seven bits go first, so the centre 8192 is sent as 0x00, 0x40.
                send3 (0xe0, bend & 0x7f, (bend >> 7) & 0x7f, 0);
                controllersTouched = true;
            }
        }

        if (const auto& lane = lanes[(size_t) modWheelLane]; ! lane.empty())
        {
            const auto m = juce::jlimit (0, 127, juce::roundToInt (laneValueAt (lane, x, false) * 127.0f));
            if (m != lastModWheel)
            {
                lastModWheel = m;
                send3 (0xb0, 1, m, 0);
                controllersTouched = true;
            }
        }

        if (const auto& lane = lanes[(size_t) pressureLane]; ! lane.empty())
        {
            const auto a = juce::jlimit (0, 127, juce::roundToInt (laneValueAt (lane, x, false) * 127.0f));
            if (a != lastPressure)
            {
                lastPressure = a;
                const uint8_t bytes[] = { 0xd0, (uint8_t) a };
                send (bytes, 2, 0);
                controllersTouched = true;
            }
        }

        if (const auto& lane = lanes[(size_t) sustainLane]; ! lane.empty())
        {
            // Read stepwise, so the pedal flips on a node and not halfway along a ramp.
            const auto s = laneValueAt (lane, x, true) >= 0.5f ? 127 : 0;
            if (s != lastSustain)
            {
                lastSustain = s;
                send3 (0xb0, 64, s, 0);
                controllersTouched = true;
            }
        }
    }

    void Player::resetControllers() noexcept
    {
        // -1 means no bend was sent and 8192 is already the centre; neither needs a message.
        if (lastBend >= 0 && lastBend != 8192)
            send3 (0xe0, 0x00, 0x40, 0);

        if (lastSustain > 0)
            send3 (0xb0, 64, 0, 0);

        // With -1 stored, the next value of each lane differs from the last one and is sent again.
        lastBend = lastModWheel = lastPressure = lastSustain = -1;
        controllersTouched = false;
    }

    //==============================================================================
    void Player::placeTicks (int numSamples) noexcept
    {
        if (! block.recording || ! block.metronome || block.recordTarget < 0 || numSamples <= 0)
            return;

        for (const auto& instance : instances)
        {
            if (! instance.active || instance.clip != block.recordTarget)
                continue;

            const auto& clip = clipAt (instance.clip);
            const auto bps = beatsPerSample (clip);
            const auto p1 = instance.playhead();
            // Counts back from the playhead, so the instance must already have advanced through
            // this block.
            const auto p0 = p1 - numSamples * bps;

            // Visits the whole beats from p0 up to but not including p1; a beat on p1 falls to the
            // next block. The 1e-9 keeps a beat that rounding has put just below p0.
            for (auto b = std::ceil (p0 - 1.0e-9); b < p1 && tickCount < maxTicks; b += 1.0)
            {
                auto& tick = ticks[(size_t) tickCount++];
                // With p0 = 3.99 and bps = 0.0001, beat 4 lands on sample 100.
                tick.position = (int) juce::jlimit (0.0, (double) (numSamples - 1), (b - p0) / bps);
                tick.accent = std::fmod (b - clip.start, 4.0) < 1.0e-6;
            }
            // One instance is enough; a second one of the same clip would double the ticks.
            return;
        }
    }

    void Player::recordEvent (int clip, const HeardNote& event) noexcept
    {
        for (const auto& instance : instances)
        {
            if (! instance.active || instance.clip != clip)
                continue;

            // The beats from the block start to the event, so the playhead must not have advanced
            // yet.
            const auto offset = event.sample * beatsPerSample (clipAt (clip));
            const auto position = instance.playhead() + (instance.reverse ? -offset : offset);

            // A full queue drops the event; the writer never waits.
            int start1 = 0, size1 = 0, start2 = 0, size2 = 0;
            recordFifo.prepareToWrite (1, start1, size1, start2, size2);
            if (size1 > 0)
            {
                recordQueue[(size_t) start1] = { clip, event.noteOn, event.pitch, event.velocity, position };
                recordFifo.finishedWrite (1);
            }
            return;
        }
    }
}
