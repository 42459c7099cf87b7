/*
 * Checks the making of audio from pictures and wavetables, and the reading and writing of the
 * files involved. A picture's columns are time and its rows are frequencies, low at the bottom, so
 * the tests light single rows and look for their frequency and level in a spectrum. A wavetable is
 * played as a three-second note that moves from its first frame to its last. The remaining tests
 * cover level scaling, WAV writing, and picture loading, where the size in a file's header is
 * judged before the picture is decoded. The helpers at the top build the inputs and measure the
 * results.
 */
#include "content/ContentFixtures.h"
#include "content/SpectralTables.h"
#include "engine/tables/BuiltinTables.h"
#include "engine/tables/Wavetable.h"

#include <gtest/gtest.h>
#include <juce_dsp/juce_dsp.h>

#include <filesystem>

namespace spectralTablesTest
{

namespace
{
    using namespace SpectralTables;

    juce::Image filledPicture (int width, int height, juce::Colour colour)
    {
        juce::Image picture (juce::Image::ARGB, width, height, true);
        picture.clear (picture.getBounds(), colour);
        return picture;
    }

    /** The frequency of the strongest FFT bin of 8192 samples from the middle of the buffer. */
    double dominantHz (const juce::AudioBuffer<float>& buffer, double rate)
    {
        constexpr int order = 13, size = 1 << order;
        // The transform works in place and needs room for twice its size, so 8192 samples take
        // 16384 floats.
        std::vector<float> data ((size_t) size * 2, 0.0f);
        // The buffer must hold at least 8192 samples, or the start would be negative.
        const auto start = (buffer.getNumSamples() - size) / 2;
        // The Hann window fades both ends of the section to zero. Without it the cut edges would
        // spread energy over many bins.
        for (int i = 0; i < size; ++i)
            data[(size_t) i] = buffer.getSample (0, start + i)
                             * (float) (0.5 - 0.5 * std::cos (juce::MathConstants<double>::twoPi * i / size));

        juce::dsp::FFT (order).performFrequencyOnlyForwardTransform (data.data());
        // Bin 0 is left out so that a constant offset cannot win. One bin is 44100 / 8192 = 5.4 Hz
        // wide, which limits how exact the answer can be.
        const auto peak = std::max_element (data.begin() + 1, data.begin() + size / 2) - data.begin();
        return (double) peak * rate / size;
    }

    /** Rising zero crossings per second over a range of samples. */
    double crossingHz (const float* x, int from, int to, double rate)
    {
        int first = -1, last = -1, count = 0;
        for (int i = from + 1; i < to; ++i)
            if (x[i - 1] <= 0.0f && x[i] > 0.0f)
            {
                // The first crossing only marks the start, so count holds whole periods. Crossings
                // at 0, 100 and 200 give 2 x 44100 / 200 = 441 Hz; fewer than two crossings give
                // 0.
                if (first < 0) first = i; else ++count;
                last = i;
            }
        return count > 0 ? count * rate / (last - first) : 0.0;
    }

    float rms (const float* x, int from, int to)
    {
        // The range must not be empty, as its length is the divisor below.
        double sum = 0.0;
        for (int i = from; i < to; ++i)
            sum += (double) x[i] * x[i];
        return (float) std::sqrt (sum / (to - from));
    }

    juce::File writePng (const juce::File& file, const juce::Image& picture)
    {
        // A juce::FileOutputStream writes at the end of an existing file, so an old picture has to
        // go first.
        file.deleteFile();
        juce::FileOutputStream out (file);
        juce::PNGImageFormat().writeImageToStream (picture, out);
        return file;
    }

    /** A GIF header, screen descriptor, one extension block and the first image descriptor
        declaring width × height, with no pixel data behind it. */
    juce::MemoryBlock gifClaiming (int width, int height)
    {
        // Width and height are split into low byte and high byte, so 300 is stored as 44 and 1 (1
        // x 256 + 44). The largest size that fits is 65535.
        const juce::uint8 bytes[] = {
            'G', 'I', 'F', '8', '9', 'a', 10, 0, 10, 0, 0x80, 0, 0,       // 2-colour global palette
            0, 0, 0, 255, 255, 255,
            '!', 0xf9, 4, 1, 0, 0, 0, 0,                                  // graphic control extension
            ',', 0, 0, 0, 0, (juce::uint8) (width & 0xff), (juce::uint8) (width >> 8),
            (juce::uint8) (height & 0xff), (juce::uint8) (height >> 8), 0
        };
        // The memory block takes a copy of the bytes, so it stays valid after the local array is
        // gone.
        return { bytes, sizeof (bytes) };
    }
}

TEST (SpectralTables, PictureLengthFollowsItsColumns)
{
    struct Case { int width; int expected; };
    // Each column adds 512 samples to a fixed 3584, so a single one gives 4096. The length stops
    // growing at 400 columns: 400 x 512 + 3584 = 208384, the same as for 1000.
    const Case cases[] = { { 1, 4096 }, { 20, 20 * 512 + 3584 }, { 400, 208384 }, { 1000, 208384 } };

    for (const auto& c : cases)
    {
        const auto audio = pictureToSpectralAudio (filledPicture (c.width, 8, juce::Colours::white), 44100.0);
        EXPECT_EQ (audio.getNumChannels(), 1) << c.width;
        EXPECT_EQ (audio.getNumSamples(), c.expected) << c.width;
        EXPECT_NEAR (audio.getMagnitude (0, audio.getNumSamples()), 0.9f, 1.0e-5f) << c.width;
    }
}

TEST (SpectralTables, DarkOrTransparentPicturesGiveSilence)
{
    const juce::Image pictures[] = {
        filledPicture (12, 10, juce::Colours::black),
        filledPicture (12, 10, juce::Colours::white.withAlpha (0.0f)),
        juce::Image(),
    };

    for (const auto& picture : pictures)
    {
        const auto audio = pictureToSpectralAudio (picture, 44100.0);
        // A silent result must not be raised to the usual peak of 0.9. The last picture is a null
        // image of width 0, which still has to give a buffer of the defined length.
        EXPECT_EQ (audio.getMagnitude (0, audio.getNumSamples()), 0.0f);
        EXPECT_EQ (audio.getNumSamples(), pictureResultLength (picture.getWidth()));
    }
}

TEST (SpectralTables, RowsMapLogarithmicallyFromLowAtTheBottom)
{
    // A 100-row picture: row y covers 20 × 1000^((98 - y) / 99) .. 20 × 1000^((99 - y) / 99) Hz.
    struct Case { int row; double lowHz, highHz; };
    // For row 50 the exponents are 48 / 99 and 49 / 99, which gives about 570 to 611 Hz. The
    // limits are somewhat wider, since the measured value can only be a multiple of 5.4 Hz.
    const Case cases[] = { { 50, 560.0, 620.0 }, { 10, 9250.0, 9990.0 }, { 70, 140.0, 160.0 } };

    for (const auto& c : cases)
    {
        auto picture = filledPicture (64, 100, juce::Colours::black);
        for (int x = 0; x < 64; ++x)
            picture.setPixelAt (x, c.row, juce::Colours::white);

        const auto hz = dominantHz (pictureToSpectralAudio (picture, 44100.0), 44100.0);
        EXPECT_GT (hz, c.lowHz) << "row " << c.row;
        EXPECT_LT (hz, c.highHz) << "row " << c.row;
    }
}

TEST (SpectralTables, BrightnessAndAlphaSetTheLevel)
{
    // Two rows far apart, one dimmed by colour, one by alpha: the level follows
    // (alpha × brightness)², so halving either gives a quarter of the amplitude.
    for (const auto dim : { juce::Colour::fromFloatRGBA (0.5f, 0.5f, 0.5f, 1.0f),
                            juce::Colour::fromFloatRGBA (1.0f, 1.0f, 1.0f, 0.5f) })
    {
        auto picture = filledPicture (40, 100, juce::Colours::black);
        for (int x = 0; x < 40; ++x)
        {
            picture.setPixelAt (x, 20, juce::Colours::white);
            picture.setPixelAt (x, 70, dim);
        }

        const auto audio = pictureToSpectralAudio (picture, 44100.0);
        constexpr int order = 13, size = 1 << order;
        std::vector<float> data ((size_t) size * 2, 0.0f);
        // A 40-column picture gives 40 x 512 + 3584 = 24064 samples, so samples 4096 to 12287 lie
        // well inside, away from both ends.
        for (int i = 0; i < size; ++i)
            data[(size_t) i] = audio.getSample (0, 4096 + i);
        juce::dsp::FFT (order).performFrequencyOnlyForwardTransform (data.data());

        const auto bandPeak = [&] (double lowHz, double highHz)
        {
            float peak = 0.0f;
            // Converts Hz to bin numbers: 120 Hz x 8192 / 44100 is bin 22, and 180 Hz is bin 33.
            for (auto k = (int) (lowHz * size / 44100.0); k <= (int) (highHz * size / 44100.0); ++k)
                peak = std::max (peak, data[(size_t) k]);
            return peak;
        };
        const auto bright = bandPeak (3500.0, 5000.0);  // row 20
        const auto dimmed = bandPeak (120.0, 180.0);    // row 70: bin 7 only
        // Only the ratio says anything here, because the whole result is scaled to a fixed peak.
        // Dividing by the bright row cancels that scaling and leaves 0.5² = 0.25.
        EXPECT_NEAR (dimmed / bright, 0.25f, 0.02f);
    }
}

TEST (SpectralTables, WavetableSweepPlaysMiddleCAcrossTheFrames)
{
    // Frame 0 a full-scale sine, frame 1 a quieter one: the sweep fades between them.
    std::vector<std::vector<float>> frames (2, std::vector<float> (2048));
    for (int i = 0; i < 2048; ++i)
    {
        const auto s = (float) std::sin (juce::MathConstants<double>::twoPi * i / 2048.0);
        frames[0][(size_t) i] = s;
        frames[1][(size_t) i] = 0.25f * s;
    }
    const Wavetable table ("Fade", frames, true);

    const auto audio = wavetableSweepAudio (table);
    ASSERT_EQ (audio.getNumSamples(), 132300);
    const auto* x = audio.getReadPointer (0);

    EXPECT_NEAR (audio.getMagnitude (0, 132300), 0.9f, 1.0e-5f);
    EXPECT_EQ (x[0], 0.0f);
    EXPECT_EQ (x[132299], 0.0f);
    // A straight fade has reached 20 / 440 of the level at sample 20, so a limit of 25 / 440
    // leaves a little room.
    EXPECT_LT (std::abs (x[20]), 0.9f * 25.0f / 440.0f) << "fades in over 441 samples";
    // The range leaves out the first and last 1000 samples or so, where the fades lie.
    EXPECT_NEAR (crossingHz (x, 1000, 131000, 44100.0), 261.63, 0.2);

    // At position p between the frames the level is 1 - 0.75 p. The early window is centred on
    // 6000 / 132300 = 0.045 and the late one on 126000 / 132300 = 0.952, so the expected ratio is
    // 0.286 / 0.966 = 0.296.
    const auto early = rms (x, 1000, 11000), late = rms (x, 121000, 131000);
    EXPECT_NEAR (late / early, 0.296f, 0.01f) << "position sweeps from the first frame to the last";
}

TEST (SpectralTables, FactoryTablesSweepCleanly)
{
    const auto tables = BuiltinTables::getShared();
    // Takes the first table, one further in and the last; the set must hold at least 18 tables for
    // index 17 to exist.
    for (const auto index : { 0, 17, tables->size() - 1 })
    {
        const auto audio = wavetableSweepAudio (tables->getTable (index));
        EXPECT_NEAR (audio.getMagnitude (0, 132300), 0.9f, 1.0e-5f) << index;
        for (int i = 0; i < 132300; i += 97)
            ASSERT_TRUE (std::isfinite (audio.getSample (0, i))) << index;
    }
}

TEST (SpectralTables, NormaliseBufferScalesAllChannelsTogether)
{
    struct Case { float left, right, target, expectedLeft, expectedRight; };
    // One factor, target / largest magnitude, serves both channels and so keeps their balance: 0.9
    // / 0.5 = 1.8 turns -0.25 into -0.45. In the second case the right channel is the louder one
    // and sets the factor to 0.5.
    const Case cases[] = {
        { 0.5f, -0.25f, 0.9f, 0.9f, -0.45f },
        { 0.1f, -2.0f, 1.0f, 0.05f, -1.0f },
        { 1.0e-10f, 0.0f, 0.9f, 1.0e-10f, 0.0f },  // below 1e-9: left alone
    };

    for (const auto& c : cases)
    {
        juce::AudioBuffer<float> buffer (2, 4);
        buffer.clear();
        buffer.setSample (0, 1, c.left);
        buffer.setSample (1, 2, c.right);
        normaliseBuffer (buffer, c.target);
        EXPECT_FLOAT_EQ (buffer.getSample (0, 1), c.expectedLeft);
        EXPECT_FLOAT_EQ (buffer.getSample (1, 2), c.expectedRight);
    }
}

TEST (SpectralTables, WavWritesTwentyFourBitsAndReplacesTheOldFile)
{
    const auto dir = ContentFixtures::folder ("spectral-wav");
    const auto file = dir.getChildFile ("a").getChildFile ("b").getChildFile ("out.wav");

    juce::AudioBuffer<float> buffer (1, 1000);
    for (int i = 0; i < 1000; ++i)
        buffer.setSample (0, i, 0.8f * (float) std::sin (i * 0.05));

    ASSERT_TRUE (file.getParentDirectory().createDirectory());
    // If the writer added to this file instead of replacing it, the text would come before the WAV
    // header and the reader below could not be created.
    ASSERT_TRUE (file.replaceWithText ("an older file of the same name"));
    ASSERT_EQ (writeTableWav (file, buffer, 44100.0), "");

    juce::WavAudioFormat wav;
    // release() hands the stream over: the reader owns it on success, and the flag true has it
    // deleted if no reader can be made.
    std::unique_ptr<juce::AudioFormatReader> reader (wav.createReaderFor (file.createInputStream().release(), true));
    ASSERT_NE (reader, nullptr);
    EXPECT_EQ (reader->bitsPerSample, 24u);
    EXPECT_EQ (reader->numChannels, 1u);
    EXPECT_EQ (reader->sampleRate, 44100.0);
    ASSERT_EQ (reader->lengthInSamples, 1000);

    juce::AudioBuffer<float> back (1, 1000);
    reader->read (&back, 0, 1000, 0, true, false);
    // At 24 bits one step is 1 / 8388608, so each sample may be off by one and a half steps.
    for (int i = 0; i < 1000; ++i)
        ASSERT_NEAR (back.getSample (0, i), buffer.getSample (0, i), 1.5f / 8388608.0f) << i;
}

TEST (SpectralTables, WavWriteFailuresNameTheFullPath)
{
    const auto dir = ContentFixtures::folder ("spectral-wav-fail");
    const auto blocker = dir.getChildFile ("not-a-folder");
    ASSERT_TRUE (blocker.replaceWithText ("x"));
    const auto busyFolder = dir.getChildFile ("busy.wav");
    ASSERT_TRUE (busyFolder.createDirectory());
    ASSERT_TRUE (busyFolder.getChildFile ("inside.txt").replaceWithText ("keep me"));

    juce::AudioBuffer<float> buffer (1, 16);
    buffer.clear();

    // The first target has a plain file where its folder should be; the second is itself a folder
    // with something in it.
    for (const auto& target : { blocker.getChildFile ("out.wav"), busyFolder })
        EXPECT_EQ (writeTableWav (target, buffer, 44100.0), "Could not write " + target.getFullPathName());

    // Replacing an old file must not go as far as removing a folder and its contents.
    EXPECT_EQ (busyFolder.getChildFile ("inside.txt").loadFileAsString(), "keep me");
}

TEST (SpectralTables, PictureSizesAreReadFromTheHeader)
{
    const auto dir = ContentFixtures::folder ("spectral-size");
    const auto picture = filledPicture (37, 21, juce::Colours::orange);

    juce::MemoryOutputStream png, jpeg;
    juce::PNGImageFormat().writeImageToStream (picture, png);
    juce::JPEGImageFormat().writeImageToStream (picture, jpeg);
    const auto gif = gifClaiming (300, 200);

    struct Case { const char* name; juce::MemoryBlock data; int width, height; };
    const Case cases[] = {
        { "png", png.getMemoryBlock(), 37, 21 },
        { "jpeg", jpeg.getMemoryBlock(), 37, 21 },
        { "gif", gif, 300, 200 },
    };

    for (const auto& c : cases)
    {
        int w = 0, h = 0;
        ASSERT_TRUE (readPictureSize (c.data.getData(), c.data.getSize(), w, h)) << c.name;
        EXPECT_EQ (w, c.width) << c.name;
        EXPECT_EQ (h, c.height) << c.name;

        // Every cut-short header is refused rather than read past its end.
        for (size_t cut = 0; cut < juce::jmin ((size_t) 30, c.data.getSize()); ++cut)
        {
            int cw = 0, ch = 0;
            // A cut may leave both numbers whole, so success is accepted here, provided that the
            // product of the sizes is right.
            if (readPictureSize (c.data.getData(), cut, cw, ch))
            {
                EXPECT_EQ (cw * ch, c.width * c.height) << c.name << " cut at " << cut;
            }
        }
    }

    int w = 0, h = 0;
    EXPECT_FALSE (readPictureSize ("not a picture at all", 20, w, h));
}

TEST (SpectralTables, LoadPictureRefusesHugeOrBrokenFilesBeforeDecoding)
{
    const auto dir = ContentFixtures::folder ("spectral-load");

    juce::Image picture;
    const auto small = writePng (dir.getChildFile ("small.png"), filledPicture (5, 4, juce::Colours::red));
    ASSERT_EQ (loadPicture (small, picture), "");
    EXPECT_EQ (picture.getWidth(), 5);
    EXPECT_EQ (picture.getHeight(), 4);

    // A tiny GIF whose first image claims 65535 × 65535 pixels (4 Gpixel).
    const auto claimsHuge = dir.getChildFile ("claims-huge.gif");
    ASSERT_TRUE (claimsHuge.replaceWithData (gifClaiming (65535, 65535).getData(), gifClaiming (65535, 65535).getSize()));

    // A PNG whose header was edited to 100000 × 100000 pixels.
    juce::MemoryOutputStream png;
    juce::PNGImageFormat().writeImageToStream (filledPicture (3, 3, juce::Colours::blue), png);
    juce::MemoryBlock hugePng (png.getData(), png.getDataSize());
    // A PNG stores its width at byte 16 and its height at byte 20, high byte first, and 0x000186a0
    // is 100000. The header's checksum is not updated, so the expected "too large" message also
    // shows that the size is judged before any decoding.
    for (const auto offset : { 16, 20 })
    {
        auto* p = static_cast<juce::uint8*> (hugePng.getData()) + offset;
        p[0] = 0; p[1] = 0x01; p[2] = 0x86; p[3] = 0xa0;
    }
    const auto editedPng = dir.getChildFile ("edited.png");
    ASSERT_TRUE (editedPng.replaceWithData (hugePng.getData(), hugePng.getSize()));

    // A file over the size cap (sparse, so it costs nothing to make).
    const auto bigFile = dir.getChildFile ("big.png");
    ASSERT_TRUE (bigFile.replaceWithData (png.getData(), png.getDataSize()));
    // One byte over the limit. The header still describes a proper 3 x 3 picture, so only the
    // file's length can cause the refusal.
    std::filesystem::resize_file (bigFile.getFullPathName().toStdString(), (std::uintmax_t) maxPictureFileBytes + 1);

    const auto garbage = dir.getChildFile ("garbage.png");
    ASSERT_TRUE (garbage.replaceWithText ("this is no picture"));

    struct Case { juce::File file; juce::String expected; };
    const Case cases[] = {
        { claimsHuge, "The picture is too large to import: claims-huge.gif" },
        { editedPng, "The picture is too large to import: edited.png" },
        { bigFile, "The picture is too large to import: big.png" },
        { garbage, "Could not read the picture garbage.png" },
        { dir.getChildFile ("missing.png"), "Could not read the picture missing.png" },
        { dir, "Could not read the picture " + dir.getFileName() },
    };

    for (const auto& c : cases)
    {
        // Copying a juce::Image shares its pixels, which is enough here: a load that put another
        // image in its place would change the width of 5.
        juce::Image untouched = picture;
        EXPECT_EQ (loadPicture (c.file, untouched), c.expected);
        EXPECT_EQ (untouched.getWidth(), 5) << "a failed load leaves the picture alone";
    }
}

} // namespace spectralTablesTest
