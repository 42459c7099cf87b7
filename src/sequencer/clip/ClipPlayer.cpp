/*
 * Turns the bank's clips into MIDI, one block at a time, in process. Requests reach it through the
 * atomics clipCommands and jumpRequests, and results leave through those in status. A command
 * makes a clip pending, startDueLaunches starts it at its grid line as an instance, and advance
 * carries that instance through the block, handing each stretch to playWindow. An instance's
 * position counts beats into its current segment, a part of the clip chosen by launch and then
 * nextSegment. Clips that wait for the transport are armed. The sample clock moves on after all
 * events are placed, so until then it marks the block start.
 */
#include "sequencer/clip/ClipPlayer.h"

#include <cmath>

// The clip player's block, launching, transport following, key triggering, play modes and
// the playhead. Notes are in ClipPlayerNotes.cpp, lanes, ticks and the recording queue in
// ClipPlayerLanes.cpp.

namespace ClipAdv
{
    namespace
    {
        // Shortest loop allowed, so that wrapping and slicing work on a positive length.
        constexpr double minLoopBeats = 0.0625;
        // Stands for a segment without an end: used by mode 8 and while a clip is extended by
        // recording.
        constexpr double staticSegmentBeats = 1.0e9;
        // Bounds the work of one instance in one block when segments are very short.
        constexpr int maxSegmentChanges = 64;
        constexpr int reservedMidiBytes = 12296;

        /** x modulo m into 0..m (m > 0). */
        double wrapInto (double x, double m) noexcept
        {
            // Adding m to a tiny negative remainder can round to m itself: with x = -1e-20 and m =
            // 4 the sum is 4.0, which the last line turns into 0.
            auto r = std::fmod (x, m);
            if (r < 0.0)
                r += m;
            return r >= m ? 0.0 : r;
        }

        bool finite (double x) noexcept { return std::isfinite (x); }
    }

    Status::Status() noexcept
    {
        // -1 marks a clip without a playhead; publishStatus uses the same value.
        for (auto& p : playheads)
            p.store (-1.0);
        for (auto& t : lastNoteTime)
            t.store (-100.0);
        for (auto& k : soundingKeys)
            k.store (0);
    }

    Player::Player()
    {
        for (auto& c : clipCommands)
            c.store (0);
        for (auto& j : jumpRequests)
            j.store (-1.0);
        macroValues.fill (-1.0f);
        // Both buffers get their room here, ahead of the first block, since process fills them
        // while audio runs.
        output.ensureSize (reservedMidiBytes);
        scratch.ensureSize (reservedMidiBytes);
    }

    // Drops instances and sounding notes without sending note-offs. The sounding table has to be
    // emptied together with the clock reset, because its end times are counted on that clock.
    // Armed and pending clips are kept.
    void Player::prepare (double newSampleRate) noexcept
    {
        sampleRate = newSampleRate > 0.0 && finite (newSampleRate) ? newSampleRate : 44100.0;

        for (auto& instance : instances)
            instance.active = false;

        soundingCount = 0;
        pitchCounts.fill (0);
        sampleClock = 0;
        channels = {};
        expressions = {};
        tickCount = 0;
        volumeGain = 1.0f;
        publishSoundingKeys();
    }

    //==============================================================================
    double Player::loopLength (const Clip& clip) const noexcept
    {
        // The floor applies before and after the length factor: a 1 beat clip at factor 0.03 would
        // last 0.03 beats and is raised to 0.0625.
        return juce::jmax (juce::jmax (clip.end - clip.start, minLoopBeats) * lengthFactor, minLoopBeats);
    }

    // In bpm mode the step follows the tempo: 120 bpm at 48000 Hz is 24000 samples per beat, so at
    // normal rate and speed it is 1/24000. Otherwise rateMs is the duration of a beat whatever the
    // tempo: 500 ms gives 1000 / 500 / 48000, again 1/24000.
    double Player::beatsPerSample (const Clip& clip) const noexcept
    {
        if (clip.bpm)
            return clip.rateSpeed() * speed / samplesPerBeat;

        return speed * 1000.0 / juce::jlimit (0.1, 1000.0, clip.rateMs) / sampleRate;
    }

    // Waiting clips count as active too, so triggering a pending or armed clip cancels it.
    bool Player::clipIsActive (int clip) const noexcept
    {
        for (const auto& instance : instances)
            if (instance.active && instance.clip == clip)
                return true;

        return pending[(size_t) clip].pending || armed[(size_t) clip];
    }

    //==============================================================================
    void Player::process (const Bank* bank, juce::MidiBuffer& midi, int numSamples, const Transport& transport,
                          const PlayerSettings& settings, juce::MidiBuffer* clipOut) noexcept
    {
        numSamples = juce::jmax (0, numSamples);

        // 1. The block's settings.
        block = settings;
        // Limited once here, because the index is used on the clip array without further checks.
        block.selectedClip = juce::jlimit (0, numClips - 1, settings.selectedClip);
        transposeSetting = settings.transpose;
        quantOverride = settings.quantOverride;
        lengthFactor = finite (settings.lengthFactor) ? juce::jlimit (0.03, 1.0, (double) settings.lengthFactor) : 1.0;
        speed = finite (settings.speed) ? juce::jlimit (0.05, 8.0, (double) settings.speed) : 1.0;
        macroValues.fill (-1.0f);
        volumeGain = 1.0f;
        tickCount = 0;

        tempo = finite (transport.tempoBpm) ? transport.tempoBpm : 120.0;
        // The floor of 20 bpm keeps a zero or negative tempo out of the division.
        samplesPerBeat = sampleRate * 60.0 / juce::jmax (tempo, 20.0);
        songPosition = finite (transport.ppqPosition) ? transport.ppqPosition : 0.0;
        playing = transport.playing;
        blockLength = juce::jmax (numSamples, 1);
        output.clear();
        clipOutput = clipOut;
        clips = bank != nullptr ? bank->clips.data() : nullptr;

        // 2. Off: end what sounds and pass the block through.
        if (! settings.enabled || clips == nullptr)
        {
            // Runs in the first block after switching off; later blocks find running false and
            // pass through untouched.
            if (running)
                allNotesOff();

            running = false;
            armed.fill (false);
            // Kept current while off, so that switching on again is not mistaken for a transport
            // change.
            wasPlaying = transport.playing;
            // Commands given while the player is off are discarded rather than saved up.
            for (auto& c : clipCommands)
                c.exchange (0);
            status.playingClips.exchange (0);
            status.pendingClips.exchange (0);
            publishSoundingKeys();

            if (! output.isEmpty())
            {
                // The player's events come first at equal positions.
                scratch.clear();
                scratch.addEvents (output, 0, -1, 0);
                scratch.addEvents (midi, 0, -1, 0);
                midi.clear();
                midi.addEvents (scratch, 0, -1, 0);
            }
            return;
        }

        running = true;

        // The order matters. A stop command clears an armed clip before a transport start in the
        // same block could launch it, and a transport stop turns pending clips into armed ones
        // before startDueLaunches could start them.
        takeCommands();
        takeJumps();
        followTransport (transport);
        takeIncomingEvents (midi);
        startDueLaunches (numSamples);

        // 10. Recording, at the playheads of the block start.
        for (int i = 0; i < heardCount; ++i)
            recordEvent (block.recordTarget, heardNotes[(size_t) i]);
        heardCount = 0;

        // 11. Advance.
        for (int i = 0; i < maxInstances; ++i)
            if (instances[(size_t) i].active)
                advance (i, numSamples);

        // Chosen after advancing, so an instance that ended in this block no longer drives the
        // lanes. With several playing, the one launched last wins.
        const Instance* newest = nullptr;
        for (const auto& instance : instances)
            if (instance.active && (newest == nullptr || instance.launchNumber > newest->launchNumber))
                newest = &instance;

        // 12. Lanes.
        if (newest != nullptr)
            applyLanes (*newest);
        else if (controllersTouched)
            resetControllers();

        // 13. Note endings, ticks and expression outputs.
        endDueNotes (numSamples);
        placeTicks (numSamples);
        for (int c = 0; c < numExpressionChannels; ++c)
            if (channels[(size_t) c].active)
                updateChannelExpression (c, numSamples / 2);

        // 14. The result replaces the block's MIDI. Copied rather than swapped, so both
        // buffers keep the room they were given.
        midi.clear();
        midi.addEvents (output, 0, -1, 0);
        // From here on the clock marks the end of the block, so the time published next is that of
        // the block end.
        sampleClock += numSamples;

        publishStatus();
    }

    // Turns each clip's command into a stop or a pending launch. There is one cell per clip, so of
    // several commands within a block the last one counts.
    void Player::takeCommands() noexcept
    {
        for (int c = 0; c < numClips; ++c)
        {
            // Reading and clearing in one step means a command stored at the same moment is either
            // taken now or left for the next block.
            const auto command = clipCommands[(size_t) c].exchange (0);
            if (command == 0)
                continue;

            // Trigger acts as a toggle: it stops a clip that is playing, pending or armed, and
            // launches it otherwise.
            if (command == commandStop || (command == commandTrigger && clipIsActive (c)))
            {
                armed[(size_t) c] = false;
                pending[(size_t) c].pending = false;
                stopClip (c, 0);
            }
            else
            {
                // A trigger note of -1 marks a launch by command rather than by key;
                // followTransport and launch rely on it. An instance already playing goes on until
                // the new launch is due.
                pending[(size_t) c] = { true, -1, 0, 1.0f };
            }
        }
    }

    void Player::takeJumps() noexcept
    {
        for (int c = 0; c < numClips; ++c)
        {
            const auto request = jumpRequests[(size_t) c].exchange (-1.0);
            // The negated test also rejects NaN; -1 means that no jump was requested.
            if (! (request >= 0.0) || ! finite (request))
                continue;

            const auto& clip = clipAt (c);
            // Mode 8 has no moving position to set.
            if (clip.mode == 8)
                continue;

            for (auto& instance : instances)
            {
                if (! instance.active || instance.clip != c)
                    continue;

                // Replaces the current segment by the whole clip, played forwards, so that the
                // request can be expressed from the clip start. In a clip from 4 to 8, a request
                // of 6 gives position 2, and one of 9 gives a position just below 4, short of the
                // end so that the next segment does not begin at once.
                instance.reverse = false;
                instance.segmentStart = clip.start;
                instance.segmentLength = juce::jmax (clip.end - clip.start, minLoopBeats);
                instance.position = request < clip.start
                                        ? 0.0
                                        : juce::jmin (request - clip.start, juce::jmax (instance.segmentLength - 1.0e-6, 0.0));
            }
        }
    }

    void Player::followTransport (const Transport& transport) noexcept
    {
        // A change in either direction ends the command-launched instances and arms their clips.
        // On a start they are launched again right below, in step with the song; on a stop they
        // stay armed until the next start. Instances launched by a key play on.
        if (transport.playing != wasPlaying)
        {
            for (int i = 0; i < maxInstances; ++i)
            {
                auto& instance = instances[(size_t) i];
                if (instance.active && instance.triggerNote == -1)
                {
                    armed[(size_t) instance.clip] = true;
                    stopInstance (i, 0, true);
                }
            }

            if (! transport.playing)
            {
                for (int c = 0; c < numClips; ++c)
                {
                    if (pending[(size_t) c].pending)
                    {
                        // A launch still waiting for its grid line when the transport stops waits
                        // for the next start instead.
                        armed[(size_t) c] = true;
                        pending[(size_t) c].pending = false;
                    }
                }
            }
            else
            {
                for (int c = 0; c < numClips; ++c)
                {
                    if (armed[(size_t) c])
                    {
                        armed[(size_t) c] = false;
                        launch (c, -1, 0, 1.0f, 0.0, 0, true);
                    }
                }
            }

            wasPlaying = transport.playing;
            return;
        }

        // The expected position below leaves speed out, so at another speed the clip would appear
        // to drift and be restarted again and again.
        if (! transport.playing || std::abs (speed - 1.0) > 0.001)
            return;

        // Resynchronisation: a command-launched Normal clip that drifted from the song
        // position starts again in step with it.
        for (int i = 0; i < maxInstances; ++i)
        {
            auto& instance = instances[(size_t) i];
            if (! instance.active || instance.triggerNote != -1 || instance.launchSample > 0)
                continue;

            const auto& clip = clipAt (instance.clip);
            // The same kinds of clip whose position launch derives from the song; the others have
            // no song position to be compared with.
            if (clip.retrig || clip.mode != 0 || ! clip.bpm)
                continue;
            // A clip being extended does not wrap, so its playhead may rightly be past the loop
            // length.
            if (block.recording && block.extend && block.recordTarget == instance.clip)
                continue;

            const auto length = loopLength (clip);
            const auto expected = clip.start + wrapInto (juce::jmax (clip.rateSpeed() * songPosition, 0.0), length);
            auto d = std::abs (instance.playhead() - expected);
            // Distance measured around the loop: in a loop of 4 beats, a playhead at 3.99 and an
            // expected 0.005 are 0.015 apart, not 3.985, which is within the tolerance of 0.02.
            d = juce::jmin (d, length - d);

            if (d > 0.02)
            {
                const auto c = instance.clip;
                stopInstance (i, 0, true);
                launch (c, -1, 0, 1.0f, 0.0, 0, true);
            }
        }
    }

    void Player::takeIncomingEvents (const juce::MidiBuffer& midi) noexcept
    {
        // While recording, keys are played and recorded instead of launching clips.
        const auto keyTriggering = ! block.recording && clipAt (block.selectedClip).kbSpan != 0;
        const auto keepForRecording = block.recording && block.recordTarget >= 0;

        for (const auto event : midi)
        {
            const auto* data = event.data;
            // Messages shorter than three bytes get kind 0 and are passed on unchanged.
            const auto kind = event.numBytes >= 3 ? (data[0] & 0xf0) : 0;
            const auto isNote = kind == 0x80 || kind == 0x90;

            if (isNote)
            {
                // A note-on with velocity 0 is a note-off by MIDI convention.
                const auto noteOn = kind == 0x90 && data[2] > 0;
                const auto note = (int) (data[1] & 0x7f);
                const auto velocity = (int) (data[2] & 0x7f);

                // A full list drops the rest of the block's events, never allocating.
                if (keepForRecording && heardCount < maxRecordEvents)
                    heardNotes[(size_t) heardCount++] = { event.samplePosition, noteOn, note, noteOn ? velocity : 0 };

                // A note that triggers a clip is consumed here and does not reach the output
                // itself.
                if (keyTriggering)
                {
                    keyTrigger (block.selectedClip, note, noteOn, velocity, event.samplePosition);
                    continue;
                }
            }

            output.addEvent (data, event.numBytes, event.samplePosition);
        }
    }

    void Player::startDueLaunches (int numSamples) noexcept
    {
        for (int c = 0; c < numClips; ++c)
        {
            if (! pending[(size_t) c].pending)
                continue;

            const auto& clip = clipAt (c);
            // A negative override leaves the choice to the clip's own quantisation.
            auto q = quantOverride >= 0 ? quantOverride : juce::jmax (clip.quant, 0);
            q = juce::jmin (q, numQuantRows - 1);
            const auto grid = quantRow (q).beats;

            auto launchSample = 0;
            // Without a grid, or with the transport stopped, the launch happens at once on the
            // first sample.
            if (grid > 0.0 && playing)
            {
                // k is the number of the next grid line, and the small tolerance lets a position a
                // hair past a line still count as on it. With grid 1 and 512 samples at 24000 per
                // beat, position 3.9 gives k = 4 but the block ends near 3.92, so the clip stays
                // pending; from 3.99 the block reaches 4.011 and the launch falls on sample 240.
                const auto k = std::ceil (songPosition / grid - 1.0e-9);
                if (! (((double) numSamples / samplesPerBeat + songPosition) / grid - 1.0e-9 > k))
                    continue;

                launchSample = (int) juce::jlimit (0.0, (double) juce::jmax (numSamples - 1, 0),
                                                   std::nearbyint ((k * grid - songPosition) * samplesPerBeat));
            }

            // Copied, because the launch details are needed after the flags are cleared.
            const auto request = pending[(size_t) c];
            pending[(size_t) c].pending = false;

            // The clip's own running instance is replaced in any case. Unless poly is on, the
            // other clips stop and lose their pending launches too, so of several due in one block
            // the lowest-numbered starts.
            for (int j = 0; j < numClips; ++j)
            {
                if (j == c || ! block.poly)
                {
                    stopClip (j, launchSample);
                    pending[(size_t) j].pending = false;
                }
            }

            launch (c, request.triggerNote, request.transposeOffset, request.velocityFactor, 0.0, launchSample, false);
        }
    }

    //==============================================================================
    void Player::launch (int c, int triggerNote, int transposeOffset, float velocityFactor,
                         double startOffset, int sample, bool catchUp) noexcept
    {
        // Looks for a free slot and, when there is none, takes over the instance with the lowest
        // launch number, the oldest one, ending its notes first.
        auto slot = -1;
        for (int i = 0; i < maxInstances && slot < 0; ++i)
            if (! instances[(size_t) i].active)
                slot = i;

        if (slot < 0)
        {
            slot = 0;
            for (int i = 1; i < maxInstances; ++i)
                if (instances[(size_t) i].launchNumber < instances[(size_t) slot].launchNumber)
                    slot = i;

            stopInstance (slot, sample, true);
        }

        auto& instance = instances[(size_t) slot];
        instance.active = true;
        instance.clip = c;
        instance.triggerNote = triggerNote;
        instance.transposeOffset = transposeOffset;
        instance.velocityFactor = velocityFactor;
        instance.launchNumber = ++launchCounter;
        instance.position = 0.0;
        instance.reverse = false;
        instance.lastSlice = -1;
        instance.staticStarted = false;
        instance.staticNoteCount = 0;
        // Tells advance to begin at this sample in the launch block.
        instance.launchSample = sample;

        const auto& clip = clipAt (c);
        const auto length = loopLength (clip);
        const auto loopEnd = clip.start + length;

        // The clip's offset is where playback enters the loop, held just below the loop end so
        // that something is left to play.
        auto p = clip.offset < clip.start ? clip.start : juce::jmin (clip.offset, loopEnd - 1.0e-6);
        p += finite (startOffset) ? startOffset : 0.0;
        // Key offsets may lead out of the loop on either side: in a loop from 0 to 4, an offset of
        // -0.5 from the start enters at 3.5.
        if (p >= loopEnd || p < clip.start)
            p = clip.start + wrapInto (p - clip.start, length);

        // Such a clip ignores its offset and joins where it would be had it run since the song
        // began: at song position 9, a loop of 4 beats from 0 at normal rate enters at 1.
        if (! clip.retrig && playing && clip.mode == 0 && triggerNote == -1)
            p = clip.start + wrapInto (juce::jmax (clip.rateSpeed() * ((double) sample / samplesPerBeat + songPosition), 0.0), length);

        switch (clip.mode)
        {
            // Backwards, the first segment covers the part from the clip start to the entry point,
            // or the whole loop when entering at the start.
            case 1:
                instance.reverse = true;
                instance.segmentStart = clip.start;
                instance.segmentLength = juce::jmax (p > clip.start + 1.0e-6 ? p - clip.start : length, 1.0e-6);
                break;

            // The slice modes choose their own first segment, so the entry point has no effect
            // here.
            case 3: case 4: case 5: case 6:
                instance.segmentStart = clip.start;
                instance.segmentLength = length;
                nextSegment (instance, true);
                break;

            case 8:
                instance.segmentStart = p;
                instance.segmentLength = staticSegmentBeats;
                break;

            // The first segment runs from the entry point to the loop end and later ones come from
            // nextSegment: entering a loop of 4 beats at 1 plays 3 beats, then 4 each time round.
            // Mode 2 also starts this way, forwards.
            default:
                instance.segmentStart = p;
                instance.segmentLength = juce::jmax (loopEnd - p, 1.0e-6);
                break;
        }

        const auto bps = beatsPerSample (clip);

        // advance returns early for mode 8, so its window is played here, once per launch.
        if (clip.mode == 8)
            playWindow (slot, clip, 0.0, 0.0, sample, bps, instance.segmentLength);

        // Catch-up: notes already under the playhead sound for what is left of them.
        if (catchUp && clip.mode == 0 && bps > 0.0)
        {
            // Notes that start at the playhead are left to playWindow, or they would sound twice.
            // A note from 0 to 2 met at 1.5 has 0.5 beats left, which is 12000 samples at 1/24000
            // beats per sample.
            for (const auto& note : clip.notes)
            {
                const auto noteEnd = note.start + note.length;
                if (note.start < p - 1.0e-9 && noteEnd > p + 1.0e-6)
                    playNote (slot, clip, note, sample, (noteEnd - p) / bps);
            }
        }
    }

    // Chooses what an instance plays after its current segment ends; launch also uses it for the
    // first segment of modes 3 to 6. The caller resets the position.
    void Player::nextSegment (Instance& instance, bool first) noexcept
    {
        const auto& clip = clipAt (instance.clip);
        const auto length = loopLength (clip);
        const auto slice = juce::jmin (sliceRow (juce::jlimit (0, numSliceRows - 1, clip.time)).beats, length);
        // Rounded up, so a shorter last slice counts as well: 4 beats in slices of 1.5 make 3
        // slices, the last one 1 beat long. A slice is at most the loop length, which gives at
        // least one.
        const auto n = juce::jmax (1, (int) juce::jmin (std::ceil (length / slice - 1.0e-6), 1.0e9));

        switch (clip.mode)
        {
            case 1:
                instance.reverse = true;
                instance.segmentStart = clip.start;
                instance.segmentLength = length;
                break;

            case 2:
                // Mode 2 changes direction at each end of the loop.
                instance.reverse = ! instance.reverse;
                instance.segmentStart = clip.start;
                instance.segmentLength = length;
                break;

            case 3:
            case 4:
            {
                auto i = nextInt (n);
                // Mode 4 draws again until the slice differs from the last one. With a single
                // slice this would never end, hence the test of n. At launch lastSlice is -1, so
                // the first draw stands.
                if (clip.mode == 4 && n > 1)
                    while (i == instance.lastSlice)
                        i = nextInt (n);

                instance.lastSlice = i;
                instance.reverse = false;
                instance.segmentStart = clip.start + i * slice;
                instance.segmentLength = juce::jmin (clip.start + length - instance.segmentStart, slice);
                break;
            }

            case 5:
            {
                // Mode 5 plays from a random slice to the loop end, and its first pass is the
                // whole loop.
                const auto i = first ? 0 : nextInt (n);
                instance.reverse = false;
                instance.segmentStart = clip.start + i * slice;
                instance.segmentLength = clip.start + length - instance.segmentStart;
                break;
            }

            case 6:
            {
                // Mode 6 starts at the clip start and stops after a random slice: with slices of 1
                // beat, a draw of 2 plays 3 beats.
                const auto i = nextInt (n);
                instance.reverse = false;
                instance.segmentStart = clip.start;
                instance.segmentLength = juce::jmin ((i + 1) * slice, length);
                break;
            }

            default:
                instance.reverse = false;
                instance.segmentStart = clip.start;
                instance.segmentLength = length;
                break;
        }

        // A segment of zero length would bring no progress in advance.
        instance.segmentLength = juce::jmax (instance.segmentLength, 1.0e-6);
    }

    // Moves one instance through the block, splitting it wherever a segment ends. With 0.01 beats
    // left at 1/24000 beats per sample, a block of 512 samples plays 240 to the segment end and
    // the other 272 from the next segment.
    void Player::advance (int index, int numSamples) noexcept
    {
        auto& instance = instances[(size_t) index];
        const auto& clip = clipAt (instance.clip);

        auto s = juce::jlimit (0, numSamples, instance.launchSample);
        instance.launchSample = 0;

        if (clip.mode == 8)
            return;

        const auto bps = beatsPerSample (clip);
        const auto hold = block.recording && block.extend && instance.clip == block.recordTarget;

        for (int change = 0; change < maxSegmentChanges && s < numSamples && instance.active; ++change)
        {
            // While the clip is being extended it does not wrap.
            const auto segmentLength = hold ? staticSegmentBeats : instance.segmentLength;
            // Samples left until the segment end, rounded up. It is negative when the position is
            // already past the end, as can happen once extending stops; the position is then
            // pulled back to the end and the next segment begins without playing anything.
            const auto m = std::ceil ((segmentLength - instance.position) / bps - 1.0e-9);

            auto k = 0;
            auto newPosition = juce::jmin (instance.position, segmentLength);
            if (m >= 0.0)
            {
                k = (int) juce::jmin (m, (double) (numSamples - s));
                newPosition = juce::jmin (instance.position + k * bps, segmentLength);
            }

            if (k >= 1)
                playWindow (index, clip, instance.position, newPosition, s, bps, segmentLength);

            instance.position = newPosition;
            s += k;

            if (newPosition < segmentLength - 1.0e-9)
            {
                // No whole sample could be taken although the end is not reached, so further
                // passes would change nothing.
                if (k == 0)
                    break;
                continue;
            }

            if (clip.mode == 7)
            {
                // Mode 7 plays once. The stop is not forced, so notes with a scheduled end ring
                // out.
                stopInstance (index, juce::jmin (s, numSamples - 1), false);
                break;
            }

            instance.position = 0.0;
            nextSegment (instance, false);
        }
    }

    // Handles a key of the selected clip. A key press launches at its own sample without waiting
    // for the grid; a release stops instances if noteGate is set.
    void Player::keyTrigger (int c, int note, bool noteOn, int velocity, int sample) noexcept
    {
        const auto& clip = clipAt (c);

        if (noteOn)
        {
            ++heldKeys;
            const auto velocityFactor = clip.veloTrig ? (float) velocity / 127.0f : 1.0f;

            // With kbSpan 1 and 3 a new key replaces what the clip is playing; with 2 each key
            // adds an instance of its own.
            if (clip.kbSpan == 1 || clip.kbSpan == 3)
                stopClip (c, sample);

            if (! block.poly)
            {
                for (int j = 0; j < numClips; ++j)
                {
                    if (j != c)
                    {
                        stopClip (j, sample);
                        pending[(size_t) j].pending = false;
                    }
                }
            }

            // Note 60 is the neutral key. With kbSpan 3 the distance shifts the entry point, so
            // note 64 with a step of 0.25 enters 1 beat later; otherwise it transposes, so note 62
            // plays 2 semitones up.
            const auto r = note - 60;
            if (clip.kbSpan == 3)
            {
                // The minimum step keeps neighbouring keys apart when the chosen row has no grid.
                const auto step = juce::jmax (quantRow (juce::jlimit (0, numQuantRows - 1, clip.offQ)).beats, 1.0 / 64.0);
                launch (c, note, 0, velocityFactor, r * step, sample, false);
            }
            else
            {
                launch (c, note, r, velocityFactor, 0.0, sample, false);
            }
            return;
        }

        // Held at zero, since a release can arrive for a key pressed while key triggering was off.
        heldKeys = juce::jmax (heldKeys - 1, 0);

        if (! clip.noteGate)
            return;

        for (int i = 0; i < maxInstances; ++i)
        {
            const auto& instance = instances[(size_t) i];
            if (! instance.active || instance.clip != c)
                continue;

            // With kbSpan 2 a release ends the instance of that key; otherwise the clip plays
            // until the last held key is up.
            if (clip.kbSpan == 2 ? instance.triggerNote == note : heldKeys == 0)
                stopInstance (i, sample, true);
        }
    }

    // Frees the slot and ends its notes at the given sample. Without force, only notes whose end
    // lies more than a billion samples ahead, in effect held without an end, are cut; the others
    // keep their scheduled ends.
    void Player::stopInstance (int index, int sample, bool force) noexcept
    {
        instances[(size_t) index].active = false;

        const auto blockStart = sampleClock;
        for (int j = 0; j < soundingCount;)
        {
            const auto& note = sounding[(size_t) j];
            if (note.instance == index && (force || note.endSample - blockStart > (int64_t) 1000000000))
            {
                noteOff (note.pitch, note.channel, note.releaseVelocity, sample);
                // The index is not moved on after a removal, because another entry may now stand
                // in its place.
                removeSounding (j);
            }
            else
            {
                ++j;
            }
        }
    }

    // Ends every instance of the clip but leaves its pending and armed flags, which callers clear
    // where needed.
    void Player::stopClip (int c, int sample) noexcept
    {
        for (int i = 0; i < maxInstances; ++i)
            if (instances[(size_t) i].active && instances[(size_t) i].clip == c)
                stopInstance (i, sample, true);
    }

    void Player::publishStatus() noexcept
    {
        uint32_t playingBits = 0, pendingBits = 0;
        std::array<double, numClips> heads;
        heads.fill (-1.0);

        for (const auto& instance : instances)
        {
            if (instance.active)
            {
                playingBits |= 1u << instance.clip;
                // When a clip has several instances, the one in the highest slot provides the
                // playhead.
                heads[(size_t) instance.clip] = instance.playhead();
            }
        }

        for (int c = 0; c < numClips; ++c)
        {
            // Armed clips are shown as playing although they wait for the transport and have no
            // playhead of their own.
            if (armed[(size_t) c])
                playingBits |= 1u << c;
            if (pending[(size_t) c].pending)
                pendingBits |= 1u << c;
        }

        status.playingClips.exchange (playingBits);
        status.pendingClips.exchange (pendingBits);
        for (int c = 0; c < numClips; ++c)
            status.playheads[(size_t) c].exchange (heads[(size_t) c]);
        status.now.exchange ((double) sampleClock / sampleRate);
        publishSoundingKeys();
    }

    //==============================================================================
    float Player::nextUniform() noexcept
    {
        randomState = (randomState * 0x5DEECE66Dull + 11ull) & 0xFFFFFFFFFFFFull;
        // The upper 32 bits of the state are scaled to 0..1; the limit is needed because the
        // largest values round to 1.0 as a float.
        return juce::jmin ((float) (randomState >> 16) * (1.0f / 4294967296.0f), 0.99999988f);
    }

    int Player::nextInt (int n) noexcept
    {
        randomState = (randomState * 0x5DEECE66Dull + 11ull) & 0xFFFFFFFFFFFFull;
        // Scales a 32-bit draw to 0..n-1 by multiplying and shifting: with n = 4, a draw of half
        // the range gives 2. An n below 1 counts as 1 and gives 0.
        return (int) (((randomState >> 16) * (uint64_t) juce::jmax (n, 1)) >> 32);
    }
}
