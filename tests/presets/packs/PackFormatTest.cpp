/*
 * Checks how pack descriptions, entry names, artwork and size texts are read and formed, apart
 * from unpacking. Expected values sit in small case tables that a loop feeds to the function under
 * test, with the input printed on failure. Tests that need real archives or folders first set up a
 * content root of their own, then write files below it and read them back.
 */
#include "presets/packs/PackFormat.h"
#include "presets/packs/PackFixtures.h"

namespace packFormatTest
{

TEST (PackFormat, EntryPathRule)
{
    struct Case { const char* name; bool safe; };
    const Case cases[] = {
        { "Samples/a.wav", true }, { "pack.xml", true }, { "", false }, { "../x", false },
        { "a/../b", false }, { "/abs", false }, { "D:/x", false }, { "dir/", false },
    };
    for (const auto& c : cases)
        EXPECT_EQ (PresetPacks::isSafeEntryPath (c.name), c.safe) << c.name;

    // The replacement turns the name into "/x", so a name rooted with a backslash ends up refused
    // like any absolute path.
    EXPECT_FALSE (PresetPacks::isSafeEntryPath (juce::String ("\\x").replaceCharacter ('\\', '/')));
}

TEST (PackFormat, ParsesTheDescriptionLeniently)
{
    struct Case { const char* xml; bool ok; juce::int64 createdMs; bool locked; int presets; };
    const auto may1 = juce::Time::fromISO8601 ("2024-05-01T12:00:00.000Z").toMilliseconds();
    // Only a wrong root element makes parsing fail. Its case differs freely, and unreadable values
    // fall back to zero: created='soon' gives 0 and presets='many' gives 0.
    const Case cases[] = {
        { "<TAVRINPACK name='N' created='2024-05-01T12:00:00.000Z' authorLocked='yes' presets='12'/>", true, may1, true, 12 },
        { "<TavrinPack created='soon' authorLocked='0' presets='many'/>", true, 0, false, 0 },
        { "<TavrinPack/>", true, 0, false, 0 },
        { "<TavrinPreset name='N'/>", false, -1, false, -1 },
    };
    // Pins the date helper to a literal. If it returned 0 for the text, the table would expect 0
    // as well and the first case could pass without a date being read.
    EXPECT_EQ (may1, (juce::int64) 1714564800000);

    for (const auto& c : cases)
    {
        PresetPacks::PackInfo info;
        // Starting at -1 tells "left untouched" from "set to 0": an accepted description without a
        // count must write 0, while a refused one must leave -1 in place.
        info.presetCount = -1;
        info.createdMs = -1;
        const auto xml = juce::parseXML (c.xml);
        ASSERT_NE (xml, nullptr);
        EXPECT_EQ (PresetPacks::parsePackXml (*xml, info), c.ok) << c.xml;
        EXPECT_EQ (info.createdMs, c.createdMs) << c.xml;
        EXPECT_EQ (info.authorLocked, c.locked) << c.xml;
        EXPECT_EQ (info.presetCount, c.presets) << c.xml;
    }

    PresetPacks::PackInfo info;
    const auto withText = juce::parseXML ("<TavrinPack><Other>no</Other><description>Line 1\nLine <b>2</b></description></TavrinPack>");
    ASSERT_TRUE (PresetPacks::parsePackXml (*withText, info));
    EXPECT_EQ (info.description, "Line 1\nLine 2");
}

TEST (PackFormat, ReadsOnlyTheTopLevelDescriptionAndTheArtwork)
{
    ScopedContentRoot content ("packs", PackFixtures::testName());
    const auto dir = getPresetsRoot().getParentDirectory();

    const auto nested = PackFixtures::writeArchive (dir.getChildFile ("nested.zip"), { { "Docs/pack.xml", PackFixtures::packXml ("A") } });
    juce::ZipFile nestedZip (nested);
    PresetPacks::PackInfo info;
    EXPECT_FALSE (PresetPacks::readPackInfo (nestedZip, info));

    const auto plain = PackFixtures::writeArchive (dir.getChildFile ("plain.zip"), { { "pack.xml", PackFixtures::packXml ("Plain") } });
    juce::ZipFile plainZip (plain);
    ASSERT_TRUE (PresetPacks::readPackInfo (plainZip, info));
    EXPECT_EQ (info.name, "Plain");
    EXPECT_FALSE (info.artwork.isValid());

    // A PNG header claiming a picture of gigabytes is refused before decoding.
    juce::MemoryOutputStream png;
    juce::Image small (juce::Image::ARGB, 4, 4, true);
    ASSERT_TRUE (juce::PNGImageFormat().writeImageToStream (small, png));
    auto bytes = png.getMemoryBlock();
    // The folder holds only the two archives so far and no pack.xml, so reading it has to fail.
    ASSERT_TRUE (PresetPacks::readPackInfoFromFolder (dir, info) == false);
    dir.getChildFile ("pack.xml").replaceWithText (PackFixtures::packXml ("Folder"));
    dir.getChildFile ("artwork.png").replaceWithData (bytes.getData(), bytes.getSize());
    ASSERT_TRUE (PresetPacks::readPackInfoFromFolder (dir, info));
    EXPECT_EQ (info.name, "Folder");
    EXPECT_EQ (info.artwork.getWidth(), 4);

    // Byte 16 follows the 8 byte signature, the 4 byte chunk length and the 4 byte chunk type, so
    // it is the top byte of the big-endian width. The width 4 becomes 0x7f000004, or 2130706436.
    static_cast<juce::uint8*> (bytes.getData())[16] = 0x7f; // width > 2 billion
    dir.getChildFile ("artwork.png").replaceWithData (bytes.getData(), bytes.getSize());
    ASSERT_TRUE (PresetPacks::readPackInfoFromFolder (dir, info));
    // The same info still held the 4 pixel picture from the read before, so a refused picture must
    // also clear the old one, while the description itself stays readable.
    EXPECT_FALSE (info.artwork.isValid());
}

TEST (PackFormat, ArtworkCoversItsSizeCutEvenly)
{
    // Red top and blue bottom bands that an even cut removes completely.
    juce::Image square (juce::Image::RGB, 1000, 1000, true);
    {
        juce::Graphics g (square);
        g.fillAll (juce::Colours::lime);
        g.setColour (juce::Colours::red);
        g.fillRect (0, 0, 1000, 240);
        g.setColour (juce::Colours::blue);
        g.fillRect (0, 760, 1000, 240);
    }

    // To cover 436 x 216 the square is scaled by 0.436 to 436 x 436, which leaves 220 rows to cut,
    // 110 at each end. That is about 252 source rows, so the 240 row bands vanish with a small
    // margin. An uneven cut would let red or blue show in the first or last row.
    const auto art = PresetPacks::renderArtwork (square);
    ASSERT_EQ (art.getWidth(), 436);
    ASSERT_EQ (art.getHeight(), 216);
    for (const int y : { 0, 108, 215 })
        EXPECT_EQ (art.getPixelAt (218, y).getGreen(), 255) << y;
    EXPECT_EQ (art.getPixelAt (0, 0).getRed(), 0);

    // A picture that already has the target size must keep its corner pixels exactly, with no blur
    // or shift from scaling.
    juce::Image exact (juce::Image::ARGB, 436, 216, true);
    exact.setPixelAt (0, 0, juce::Colours::orange);
    exact.setPixelAt (435, 215, juce::Colours::cyan);
    const auto same = PresetPacks::renderArtwork (exact);
    EXPECT_EQ (same.getPixelAt (0, 0), juce::Colours::orange);
    EXPECT_EQ (same.getPixelAt (435, 215), juce::Colours::cyan);

    EXPECT_FALSE (PresetPacks::renderArtwork ({}).isValid());
}

TEST (PackFormat, SizeText)
{
    EXPECT_EQ (PresetPacks::sizeText (300), "1 KB");
    // Kilobytes are cut, not rounded: 1048575 / 1024 is 1023.999 and shows as 1023. Anything below
    // 1 KB still shows as 1 KB, and megabytes start at exactly 1048576.
    EXPECT_EQ (PresetPacks::sizeText (1048575), "1023 KB");
    EXPECT_EQ (PresetPacks::sizeText (1048576), "1.0 MB");
    EXPECT_EQ (PresetPacks::sizeText (2621440), "2.5 MB");
}

} // namespace packFormatTest
