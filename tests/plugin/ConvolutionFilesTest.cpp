/*
 * Turns WAV files into impulse responses for Convolve units and checks the result at three stages.
 * Loading writes a 16-bit block as text into the state, under a key that ends in bus and instance
 * (fxConvIR12 is bus 1, instance 2). From that block a slot buffer is made at the processor's
 * rate, and the unit's engine then runs the slot's response. The helpers write the files, decode
 * such blocks and forge broken ones, so readBlock and makeBlockText have to agree on one layout.
 */
#include "engine/tables/SampleData.h"
#include "fx/FxIrGenerator.h"
#include "fx/FxParamId.h"
#include "fx/units/FxConvolve.h"
#include "plugin/TavrinAudioProcessor.h"
#include "plugin/racks/FxRackState.h"
#include "support/TestFolders.h"
#include "support/FxRackStateAccess.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

namespace convolutionFilesTest
{

namespace
{
    constexpr int convolveType = 16;

    juce::File irFolder()
    {
        auto folder = TestFolders::root().getChildFile ("ImpulseResponses");
        // Does nothing when the folder is already there, so the helper can be called for every
        // file.
        folder.createDirectory();
        return folder;
    }

    /** Writes audio as a WAV file (16-bit unless told otherwise). */
    juce::File writeWav (const juce::String& name, const juce::AudioBuffer<float>& audio, double sampleRate, int bits = 16)
    {
        auto file = irFolder().getChildFile (name);
        // A JUCE file stream appends to an existing file, so a leftover from an earlier run has to
        // go first.
        file.deleteFile();

        juce::WavAudioFormat wav;
        // The raw pointer is handed over because a successful createWriterFor makes the writer the
        // stream's owner.
        auto* stream = file.createOutputStream().release();
        std::unique_ptr<juce::AudioFormatWriter> writer (wav.createWriterFor (stream, sampleRate, (unsigned int) audio.getNumChannels(),
                                                                              bits, {}, 0));
        if (writer == nullptr)
        {
            // Without a writer nobody took the stream over, so it is still ours to delete.
            delete stream;
            ADD_FAILURE() << "cannot write " << name;
            return file;
        }

        // The writer is destroyed on return, which completes the header before the caller opens
        // the file.
        writer->writeFromAudioSampleBuffer (audio, 0, audio.getNumSamples());
        return file;
    }

    /** Seeded decaying noise, peak below 0.3, on every channel (different per channel). */
    juce::AudioBuffer<float> decayingNoise (int channels, int n, double sampleRate)
    {
        juce::AudioBuffer<float> audio (channels, n);
        // The fixed seed gives the same samples on every run, and the channels differ because they
        // draw from one generator in turn.
        juce::Random random (5);
        // The envelope is exp(-3t), so after one second it has fallen to about 0.05 of its start.
        for (int ch = 0; ch < channels; ++ch)
            for (int i = 0; i < n; ++i)
                audio.setSample (ch, i, 0.3f * (2.0f * random.nextFloat() - 1.0f) * (float) std::exp (-3.0 * i / sampleRate));
        return audio;
    }

    juce::RangedAudioParameter* parameter (TavrinAudioProcessor& p, const char* suffix, int bus, int instance)
    {
        return p.apvts.getParameter (Fx::paramId (convolveType, suffix, bus, instance));
    }

    void set (TavrinAudioProcessor& p, const char* suffix, int bus, int instance, float plainValue)
    {
        auto* param = parameter (p, suffix, bus, instance);
        // A fatal assertion leaves only this helper, not the test that called it, which carries on
        // after the failure.
        ASSERT_NE (nullptr, param) << suffix;
        param->setValueNotifyingHost (param->convertTo0to1 (plainValue));
    }

    // A stored block in decoded form: a 16-byte header with channels, length and rate, then the
    // samples of one channel after the other. The fields stay 0 when the data is too short for a
    // header.
    struct Block
    {
        int channels = 0, n = 0;
        double rate = 0.0;
        juce::MemoryBlock data;

        int sample (int channel, int index) const
        {
            // Channel 1, index 7 with n = 352800 lies at byte 16 + 2 * 352807 = 705630. The range
            // is not checked, so callers compare the size or n first.
            const auto* p = static_cast<const char*> (data.getData()) + 16 + 2 * ((size_t) channel * (size_t) n + (size_t) index);
            // The bytes come back unsigned; without the cast a sample of -1 would read as 65535.
            return (juce::int16) juce::ByteOrder::littleEndianShort (p);
        }
    };

    Block readBlock (const TavrinAudioProcessor& p, const char* key)
    {
        Block b;
        EXPECT_TRUE (b.data.fromBase64Encoding (p.apvts.state.getProperty (key).toString())) << key;
        if (b.data.getSize() >= 16)
        {
            const auto* d = static_cast<const char*> (b.data.getData());
            b.channels = (int) juce::ByteOrder::littleEndianInt (d);
            b.n = (int) juce::ByteOrder::littleEndianInt (d + 4);
            // The rate is read as a 64-bit integer and its bits copied into the double, which
            // respects the stored byte order and needs no alignment.
            const auto bits = juce::ByteOrder::littleEndianInt64 (d + 8);
            std::memcpy (&b.rate, &bits, sizeof (b.rate));
        }
        return b;
    }

    /** A block as the state holds it: header fields, then `samples` int16 values of 1000. */
    juce::String makeBlockText (int channels, int n, double rate, int samples, size_t truncateTo = 0)
    {
        // The sample count is separate from channels and n, so a header can promise more than the
        // block holds.
        juce::MemoryOutputStream out;
        out.writeInt (channels);
        out.writeInt (n);
        out.writeDouble (rate);
        for (int i = 0; i < samples; ++i)
            out.writeShort (1000);

        auto block = out.getMemoryBlock();
        // 0 keeps the whole block; 15 cuts it one byte short of a full header.
        if (truncateTo > 0)
            block.setSize (truncateTo);
        // This is JUCE's own text form, with the byte count and a dot in front, and readBlock
        // decodes it with the matching call.
        return block.toBase64Encoding();
    }

    // Sum of squares over all channels together, not per channel and not averaged.
    double energy (const juce::AudioBuffer<float>& b)
    {
        double sum = 0.0;
        for (int ch = 0; ch < b.getNumChannels(); ++ch)
            for (int i = 0; i < b.getNumSamples(); ++i)
                sum += (double) b.getSample (ch, i) * b.getSample (ch, i);
        return sum;
    }
}

//==============================================================================
TEST (ConvolutionFiles, TenSecondStereoFileIsEmbeddedNormalisedAndSurvivesAStateRoundTrip)
{
    // 441000 samples are 10 s, of which 8 s or 352800 samples are to be kept.
    auto audio = decayingNoise (2, 441000, 44100.0);
    // It lies above the noise's limit of 0.3, so this sample alone sets the normalising gain, 1 /
    // 0.5 = 2.
    audio.setSample (0, 100, 0.5f); // the loudest sample
    const auto file = writeWav ("Long Plate.v2.wav", audio, 44100.0);

    TavrinAudioProcessor p;
    set (p, "On", 1, 2, 1.0f);
    ASSERT_TRUE (p.fxRackState().loadConvolutionFile (1, 2, file));

    // The first 8 s, at the file's rate, scaled so the loudest sample is full scale.
    const auto block = readBlock (p, "fxConvIR12");
    EXPECT_EQ (2, block.channels);
    EXPECT_EQ (352800, block.n);
    EXPECT_EQ (44100.0, block.rate);
    // Header plus two channels of two-byte samples, 1411216 bytes. It is fatal because the sample
    // reads below do not check their range.
    ASSERT_EQ ((size_t) (16 + 2 * 2 * 352800), block.data.getSize());
    EXPECT_EQ (32767, block.sample (0, 100));
    // The gain of 2 also doubles the file's rounding error, hence a tolerance of two steps.
    EXPECT_NEAR (audio.getSample (1, 7) / 0.5f * 32767.0f, block.sample (1, 7), 2.0f); // the file is 16-bit

    // Only the last extension is dropped; the earlier dot belongs to the name.
    EXPECT_EQ ("Long Plate.v2", p.fxRackState().getConvolutionName (1, 2));
    EXPECT_EQ ("User IR", parameter (p, "IR", 1, 2)->getCurrentValueAsText());

    // Used at the processor's rate before any prepare (44100), size 1: the file's own length.
    const auto& slot = p.fxRackState().getConvolutionSlot (1, 2);
    ASSERT_EQ (2, slot.getNumChannels());
    EXPECT_EQ (352800, slot.getNumSamples());
    // The block is scaled by its peak, but the slot by its energy: the squares of both channels
    // add up to 0.5.
    EXPECT_NEAR (0.5, energy (slot), 1.0e-3);
    EXPECT_TRUE (FxRackStateAccess::bank (p, 1, 2).getConvolve().isIrReady());
    EXPECT_EQ (0, p.fxRackState().getConvolutionSlot (0, 0).getNumSamples()); // no other unit touched

    juce::MemoryBlock chunk;
    p.getStateInformation (chunk);

    TavrinAudioProcessor restored;
    restored.setStateInformation (chunk.getData(), (int) chunk.getSize());

    // The restored text has to match character for character, so restoring must not encode the
    // audio anew.
    EXPECT_EQ (p.apvts.state.getProperty ("fxConvIR12").toString(), restored.apvts.state.getProperty ("fxConvIR12").toString());
    EXPECT_EQ ("Long Plate.v2", restored.fxRackState().getConvolutionName (1, 2));
    EXPECT_EQ ("User IR", parameter (restored, "IR", 1, 2)->getCurrentValueAsText());

    const auto& restoredSlot = restored.fxRackState().getConvolutionSlot (1, 2);
    ASSERT_EQ (slot.getNumSamples(), restoredSlot.getNumSamples());
    // Every 97th sample keeps the number of assertions down, at about 3600 per channel.
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < slot.getNumSamples(); i += 97)
            ASSERT_EQ (slot.getSample (ch, i), restoredSlot.getSample (ch, i)) << ch << " " << i;
}

TEST (ConvolutionFiles, FileAt48kHzIsResampledToTheSessionRateAndConvolvesAsItsResponse)
{
    constexpr double sessionRate = 44100.0;
    constexpr int block = 256;

    TavrinAudioProcessor p;
    p.setRateAndBufferSizeDetails (sessionRate, block); // as a host does before preparing
    p.prepareToPlay (sessionRate, block);
    set (p, "On", 0, 0, 1.0f);

    const auto file = writeWav ("short.wav", decayingNoise (1, 72000, 48000.0), 48000.0, 24);
    ASSERT_TRUE (p.fxRackState().loadConvolutionFile (0, 0, file));

    // 1.5 s at 48 kHz becomes 1.5 s at 44.1 kHz: about 0.92 x as many samples.
    const auto ir = juce::AudioBuffer<float> (p.fxRackState().getConvolutionSlot (0, 0));
    // A mono file still fills both channels of the slot.
    ASSERT_EQ (2, ir.getNumChannels());
    // 72000 * 44100 / 48000 = 66150.
    EXPECT_EQ (66150, ir.getNumSamples());

    // The rack's engine runs exactly that response: a unit impulse comes back as it.
    auto& unit = FxRackStateAccess::bank (p, 0, 0).getConvolve();
    Fx::ConvolveParams wetOnly;
    wetOnly.mix = 1.0f;

    std::vector<float> left ((size_t) block), right ((size_t) block);
    // The engine takes a new response some time after the load, so the loop keeps processing
    // blocks and sleeping until its length matches, for at most 20 s.
    const auto deadline = juce::Time::getMillisecondCounter() + 20000;
    while (unit.getEngineIrLength() != ir.getNumSamples())
    {
        ASSERT_LT (juce::Time::getMillisecondCounter(), deadline) << "the engine never took the response";
        unit.process (left.data(), right.data(), block, wetOnly);
        juce::Thread::sleep (2);
    }
    // 44100 / 5 / 256 gives 34 whole blocks, about 0.2 s.
    for (int i = 0; i < (int) sessionRate / 5 / block; ++i) // the engine's cross-fade
        unit.process (left.data(), right.data(), block, wetOnly);
    // Reset after the warm-up, so that the impulse is measured without anything left from the
    // earlier blocks.
    unit.reset();

    // Four extra blocks show that the output is silent once the response has ended.
    const auto total = ir.getNumSamples() + 4 * block;
    std::vector<float> outL ((size_t) total, 0.0f), outR ((size_t) total, 0.0f);
    outL[0] = outR[0] = 1.0f;
    // The unit works in place, so these buffers carry the impulse in and the response out. The
    // total of 67174 is no multiple of 256, and the last call gets the remaining 102 samples.
    for (int start = 0; start < total; start += block)
        unit.process (outL.data() + start, outR.data() + start, juce::jmin (block, total - start), wetOnly);

    for (int ch = 0; ch < 2; ++ch)
    {
        // Output and response are compared index by index, so any added delay would count as
        // error.
        const auto& out = ch == 0 ? outL : outR;
        double error = 0.0;
        for (int i = 0; i < total; ++i)
        {
            const auto expected = i < ir.getNumSamples() ? ir.getSample (ch, i) : 0.0f;
            error += juce::square ((double) out[(size_t) i] - expected);
        }
        // The energy covers both channels, and with a mono source half of it belongs to each,
        // hence the factor 2. The limit of -80 dB is an error energy of 1e-8 of the response's,
        // and the tiny addend keeps the logarithm finite when the error is zero.
        EXPECT_LT (10.0 * std::log10 (error / energy (ir) * 2.0 + 1.0e-30), -80.0) << "channel " << ch;
    }

    // Size 2 on an 8 s file would give 16 s: the response stops at 10 s.
    set (p, "Size", 0, 0, 2.0f);
    ASSERT_TRUE (p.fxRackState().loadConvolutionFile (0, 0, writeWav ("eight.wav", decayingNoise (1, 8 * 48000, 48000.0), 48000.0)));
    EXPECT_EQ (441000, p.fxRackState().getConvolutionSlot (0, 0).getNumSamples());
}

TEST (ConvolutionFiles, BrokenEmbeddedBlocksLeaveTheUnitWithoutFileAudio)
{
    TavrinAudioProcessor p;
    set (p, "On", 2, 1, 1.0f);
    // The blocks are written straight into the state, without the load that would select the user
    // response, so it is selected here.
    set (p, "IR", 2, 1, (float) Fx::userIrKind);

    constexpr auto nan = std::numeric_limits<double>::quiet_NaN();
    constexpr auto inf = std::numeric_limits<double>::infinity();

    // An expected length of 0 means that the block has to be refused.
    struct Case { const char* what; juce::String text; int expectedLength; };
    // The usable blocks come first, so the first broken one also has to clear a filled slot. Six
    // channels need data for only the two that are read, whereas "samples missing" promises 2 *
    // 4800 values and holds half of them. The usable rows are at 44100 Hz, the processor's rate
    // before any prepare, so their length stays 4800.
    const Case cases[] {
        { "usable mono", makeBlockText (1, 4800, 44100.0, 4800), 4800 },
        { "six channels read as two", makeBlockText (6, 4800, 44100.0, 2 * 4800), 4800 },
        { "15 bytes", makeBlockText (1, 4800, 48000.0, 0, 15), 0 },
        { "n = 1", makeBlockText (1, 1, 48000.0, 1), 0 },
        { "n = 0", makeBlockText (1, 0, 48000.0, 0), 0 },
        { "negative n", makeBlockText (2, -5, 48000.0, 10), 0 },
        { "n above 20 million", makeBlockText (1, 20000001, 48000.0, 16), 0 },
        { "samples missing", makeBlockText (2, 4800, 48000.0, 4800), 0 },
        { "rate 0", makeBlockText (1, 4800, 0.0, 4800), 0 },
        { "negative rate", makeBlockText (1, 4800, -48000.0, 4800), 0 },
        { "rate NaN", makeBlockText (1, 4800, nan, 4800), 0 },
        { "rate infinite", makeBlockText (1, 4800, inf, 4800), 0 },
        { "not base-64", "#not a block#", 0 },
        { "empty", "", 0 },
    };

    for (const auto& c : cases)
    {
        // The order matters: the text goes into the state, the restore takes it up from there, and
        // the forced update rebuilds the slot that is checked.
        p.apvts.state.setProperty ("fxConvIR21", c.text, nullptr);
        p.fxRackState().restoreConvolutionFiles();
        p.fxRackState().updateConvolutionIrs (true);

        const auto& slot = p.fxRackState().getConvolutionSlot (2, 1);
        EXPECT_EQ (c.expectedLength, slot.getNumSamples()) << c.what;
        EXPECT_EQ (c.expectedLength > 0, FxRackStateAccess::bank (p, 2, 1).getConvolve().isIrReady()) << c.what;

        if (c.expectedLength > 0)
        {
            EXPECT_EQ (2, slot.getNumChannels()) << c.what;
            // One NaN or infinite sample would make the whole sum non-finite.
            EXPECT_TRUE (std::isfinite (energy (slot))) << c.what;
        }
    }
}

TEST (ConvolutionFiles, UnreadableFilesAreRefusedAndChangeNothing)
{
    TavrinAudioProcessor p;
    // Choice 3 reads as "Large Hall". A successful load would switch it to "User IR", so the text
    // shows that a refused file left the parameter alone.
    set (p, "IR", 0, 1, 3.0f);

    auto textFile = irFolder().getChildFile ("notes.wav");
    textFile.replaceWithText ("RIFF? not really");
    // A valid WAV of one sample is refused as well, just as a block with n = 1 is.
    juce::AudioBuffer<float> one (1, 1);
    one.setSample (0, 0, 0.5f);

    for (const auto& file : { irFolder().getChildFile ("missing.wav"), irFolder(), textFile,
                               writeWav ("one.wav", one, 44100.0), juce::File ("/dev/zero") })
    {
        EXPECT_FALSE (p.fxRackState().loadConvolutionFile (0, 1, file)) << file.getFullPathName();
        EXPECT_FALSE (p.apvts.state.hasProperty ("fxConvIR01")) << file.getFullPathName();
        EXPECT_FALSE (p.apvts.state.hasProperty ("fxConvName01")) << file.getFullPathName();
        EXPECT_EQ ("Large Hall", parameter (p, "IR", 0, 1)->getCurrentValueAsText());
    }

    // A WAV named as something else is still read by its content; indices are clamped.
    auto misnamed = irFolder().getChildFile ("cabinet.ir");
    // Written under its usual extension and then renamed, so only the content tells that it is a
    // WAV.
    writeWav ("cabinet.wav", decayingNoise (2, 2000, 48000.0), 48000.0).moveFileTo (misnamed);
    EXPECT_TRUE (p.fxRackState().loadConvolutionFile (-4, 9, misnamed));
    EXPECT_EQ ("cabinet", p.fxRackState().getConvolutionName (0, 2));
    // Bus -4 becomes 0 and instance 9 becomes 2, hence the key ending in 02.
    EXPECT_EQ (2000, readBlock (p, "fxConvIR02").n);
}

TEST (ConvolutionFiles, SixChannelSilentFileIsStoredAsTwoSilentChannels)
{
    juce::AudioBuffer<float> silent (6, 3000);
    // A new AudioBuffer has undefined contents, so silence has to be written explicitly.
    silent.clear();

    TavrinAudioProcessor p;
    // The peak is 0 here, so a plain division by it would give non-finite samples instead of the
    // zeros expected below.
    ASSERT_TRUE (p.fxRackState().loadConvolutionFile (2, 0, writeWav ("silent.wav", silent, 48000.0)));

    const auto block = readBlock (p, "fxConvIR20");
    EXPECT_EQ (2, block.channels);
    ASSERT_EQ (3000, block.n);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < block.n; ++i)
            ASSERT_EQ (0, block.sample (ch, i)) << ch << " " << i;
}

TEST (ConvolutionFiles, HeaderLengthIsBelievedOnlyUpToEightSeconds)
{
    // A WAV whose chunk sizes claim two gigabytes of audio but hold 1000 samples.
    const auto file = writeWav ("liar.wav", decayingNoise (1, 1000, 44100.0), 44100.0);
    juce::MemoryBlock bytes;
    ASSERT_TRUE (file.loadFileAsData (bytes));
    auto* data = static_cast<unsigned char*> (bytes.getData());

    // The search starts behind the 12 bytes of RIFF id, length and WAVE id, and goes byte by byte
    // because other chunks may come before the data. The bound leaves room for the chunk's id and
    // its length field.
    int dataChunk = -1;
    for (size_t i = 12; i + 8 <= bytes.getSize() && dataChunk < 0; ++i)
        if (std::memcmp (data + i, "data", 4) == 0)
            dataChunk = (int) i;
    ASSERT_GT (dataChunk, 0);

    // Both length fields, the one of the whole file and the one of the data chunk, become
    // 0x7ffffff0, stored lowest byte first: 2147483632 bytes.
    for (auto offset : { 4, dataChunk + 4 })
    {
        data[offset] = 0xf0;
        data[offset + 1] = data[offset + 2] = 0xff;
        data[offset + 3] = 0x7f;
    }
    ASSERT_TRUE (file.replaceWithData (bytes.getData(), bytes.getSize()));

    TavrinAudioProcessor p;
    // Refusing the file is allowed too. If it is accepted, the length lies between the 1000
    // samples present and 8 s at 44100 Hz, which is 352800.
    if (p.fxRackState().loadConvolutionFile (1, 0, file))
    {
        const auto block = readBlock (p, "fxConvIR10");
        EXPECT_GE (block.n, 1000);
        EXPECT_LE (block.n, 352800);
    }
}

} // namespace convolutionFilesTest
