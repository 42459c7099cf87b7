/*
 * Puts state handling under stress and checks LFO rates against tempo. Damaged chunks are fed one
 * after another to the same processor, which must either refuse a chunk without any change or end
 * up with a usable patch. A further test saves from a second thread while a table document is
 * still pending. The last one sets parameters and block scales and reads the resulting rates in
 * hertz.
 */
#include "engine/tables/TempoTables.h"
#include "plugin/TavrinAudioProcessor.h"
#include "plugin/content/OscContentStateAccess.h"
#include "plugin/settings/EngineSettings.h"

#include <gtest/gtest.h>

namespace stateRobustnessTest
{

namespace
{
    // Normalised values in parameter order, so two snapshots can be compared element by element.
    std::vector<float> parameterValues (juce::AudioProcessor& p)
    {
        std::vector<float> values;
        for (auto* parameter : p.getParameters())
            values.push_back (parameter->getValue());
        return values;
    }
}

TEST (StateChunk, MutatedChunksNeverCrashOrCorruptThePatch)
{
    TavrinAudioProcessor p;
    juce::MemoryBlock good;
    p.getStateInformation (good);
    const auto reference = p.apvts.copyState();

    // A fixed seed repeats the same damage on every run, so a reported round number can be
    // reproduced.
    juce::Random random (0x5eed);
    int refused = 0;
    for (int round = 0; round < 400; ++round)
    {
        juce::MemoryBlock chunk (good);
        auto* bytes = static_cast<uint8_t*> (chunk.getData());

        switch (round % 4)
        {
            case 0: // flip a few bytes anywhere
                // The limit is drawn anew on each pass, but it lies between 1 and 6, so at least
                // one and at most six bytes are written.
                for (int i = 0; i < 1 + random.nextInt (6); ++i)
                    bytes[random.nextInt ((int) chunk.getSize())] = (uint8_t) random.nextInt (256);
                break;
            case 1: // truncate
                // The new size runs from 0 to one less than the full size, so the chunk always
                // gets shorter and may be empty.
                chunk.setSize ((size_t) random.nextInt ((int) chunk.getSize()));
                break;
            case 2: // damage the header only
                // XOR with 1 to 255 can never leave the byte as it was, so one of the eight header
                // bytes is certain to change.
                bytes[random.nextInt (8)] ^= (uint8_t) (1 + random.nextInt (255));
                break;
            default: // overwrite a run of the text with noise
            {
                // Starts after the header and leaves at least two bytes to overwrite. For a
                // 100-byte chunk start is 8 to 98, and at 98 the length is cut from 32 to 2.
                const auto start = 8 + random.nextInt ((int) chunk.getSize() - 9);
                const auto length = juce::jmin (32, (int) chunk.getSize() - start);
                for (int i = 0; i < length; ++i)
                    bytes[start + i] = (uint8_t) random.nextInt (256);
                break;
            }
        }

        // Accepted chunks pile up in the processor, so a refusal is measured against the state
        // just before this round, not against the reference.
        juce::MemoryBlock before;
        p.getStateInformation (before);
        const auto valuesBefore = parameterValues (p);

        p.setStateInformation (chunk.getData(), (int) chunk.getSize());

        // A chunk that does not hold a patch is refused and changes nothing at all.
        const auto xml = juce::AudioProcessor::getXmlFromBinary (chunk.getData(), (int) chunk.getSize());
        if (xml == nullptr || ! xml->hasTagName ("PARAMS"))
        {
            ++refused;
            ASSERT_EQ (parameterValues (p), valuesBefore) << "round " << round;
            juce::MemoryBlock after;
            p.getStateInformation (after);
            ASSERT_EQ (after, before) << "round " << round;
        }

        // Whatever got through must still be a usable patch.
        ASSERT_EQ (p.apvts.state.getType().toString(), "PARAMS") << "round " << round;
        // Rendering runs in rounds 0, 100, 200 and 300 only, enough to show that the patch still
        // gives finite audio.
        if (round % 100 == 0)
        {
            juce::AudioBuffer<float> buffer (2, 64);
            juce::MidiBuffer midi;
            p.prepareToPlay (48000.0, 64);
            p.processBlock (buffer, midi);
            ASSERT_TRUE (std::isfinite (buffer.getMagnitude (0, 64)));
        }
    }
    EXPECT_GT (refused, 100) << "truncated and damaged headers are refused";

    // With false nothing current is kept, so all that the accepted chunks changed has to go for
    // the bytes to match.
    p.applyState (reference, false);
    juce::MemoryBlock after;
    p.getStateInformation (after);
    EXPECT_EQ (after, good) << "the reference state comes back exactly";
}

TEST (StateChunk, PendingTableDocumentsReachAChunkSavedOffTheMessageThread)
{
    TavrinAudioProcessor p;
    OscContentStateAccess::setPendingDocument (p.oscillatorContent(), 1, { std::vector<float> (2048, 0.25f) }, "Drawn");

    juce::MemoryBlock chunk;
    // Joined at once, so nothing runs in parallel; what matters is that the save is not on the
    // message thread.
    std::thread host ([&] { p.getStateInformation (chunk); });
    host.join();

    // Such a save puts the document into the chunk but leaves both the pending mark and the live
    // tree alone. Index 1 counts from zero, hence osc2TableDoc.
    EXPECT_TRUE (OscContentStateAccess::documentPending (p.oscillatorContent(), 1)) << "still pending for the message thread";
    EXPECT_FALSE (p.apvts.state.hasProperty ("osc2TableDoc"));

    TavrinAudioProcessor restored;
    restored.setStateInformation (chunk.getData(), (int) chunk.getSize());
    EXPECT_TRUE (restored.apvts.state.getProperty ("osc2TableDoc").toString().isNotEmpty());
}

TEST (LfoRates, SyncedAndFreeRatesFollowTempoAndScale)
{
    TavrinAudioProcessor p;
    // The ASSERT leaves only this lambda, so after a missing id the test itself carries on.
    auto set = [&p] (const juce::String& id, float plain)
    {
        auto* parameter = p.apvts.getParameter (id);
        ASSERT_NE (parameter, nullptr) << id;
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (plain));
    };

    const auto& rates = syncRateTable();
    // The index is searched for by length, so the test survives a reordered table.
    int oneBeat = -1;
    for (size_t k = 0; k < rates.size(); ++k)
        if (rates[k].kind == 0 && std::abs (rates[k].beats - 1.0) < 1e-9)
            oneBeat = (int) k;
    ASSERT_GE (oneBeat, 0);

    set ("lfo1Sync", 1.0f);
    set ("lfo1Beat", (float) oneBeat);
    p.getEngineSettings().setBlockScales (1.0f, 2.0f);

    // At 120 BPM one beat lasts half a second, which is 2 Hz. The scale of 2 makes it 4 Hz only
    // once the option is on.
    p.getEngineSettings().setLfoRateOption (false);
    EXPECT_NEAR (p.lfoRate (0, 120.0), 2.0, 1e-9) << "scale ignored for synced rates";
    p.getEngineSettings().setLfoRateOption (true);
    EXPECT_NEAR (p.lfoRate (0, 120.0), 4.0, 1e-9);

    set ("lfo2Sync", 0.0f);
    set ("lfo2Rate", 3.0f);
    // The option is still on here: 3 Hz * 0.5 gives 1.5 Hz, whatever the tempo.
    p.getEngineSettings().setBlockScales (1.0f, 0.5f);
    EXPECT_NEAR (p.lfoRate (1, 120.0), 1.5, 1e-5);
}

} // namespace stateRobustnessTest
