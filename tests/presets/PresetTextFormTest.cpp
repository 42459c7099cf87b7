/*
 * Checks the text form of a preset: a prefix, a byte count, a dot and 6-bit characters holding a
 * zlib stream of the preset's XML. The first test takes a copied text apart with its own decoder
 * and inflater, so a mistake shared by copy and paste cannot hide. The others go through
 * pasteFromText: broken texts must leave sound, history and metadata as they were, a good one
 * counts as a load, and a second processor must end up with an equal state.
 */
#include "PresetTestRig.h"
#include "content/UserTable.h"
#include "fx/FxRackLayout.h"
#include "plugin/clips/ClipBank.h"
#include "plugin/content/OscContentState.h"
#include "plugin/racks/FxRackState.h"

#include <zlib.h>

namespace presetTextFormTest
{

namespace
{
    // Position is value: '.' is 0, 'A' 1, 'a' 27, '0' 53 and '+' 63.
    const juce::String alphabet (".ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+");

    /** Decodes the 6-bit text by the format's own rule: alphabet position = value, bits
        filled from the least significant end of the first byte. */
    std::vector<unsigned char> decodeSixBit (const juce::String& characters, size_t count)
    {
        std::vector<unsigned char> bytes (count, 0);
        size_t bit = 0;
        for (auto c : characters)
        {
            const auto value = alphabet.indexOfChar (c);
            EXPECT_GE (value, 0) << "not in the alphabet: " << (int) c;
            // Bits run on across characters. With count 1, "AB" gives the values 1 and 2: the
            // first sets bit 0, the second bit 6 + 1 = 7, so the byte is 0x81. The last character
            // may carry spare bits, which the bound drops instead of writing past the vector.
            for (int b = 0; b < 6; ++b, ++bit)
                if ((value >> b) & 1 && bit / 8 < count)
                    bytes[bit / 8] |= (unsigned char) (1u << (bit % 8));
        }
        return bytes;
    }

    // Gathers output in 64 KB pieces for as long as inflate returns Z_OK. A truncated stream ends
    // the loop with an error code, so it fails the Z_STREAM_END check instead of looping on.
    std::string inflateWithZlib (const std::vector<unsigned char>& bytes)
    {
        z_stream stream {};
        EXPECT_EQ (inflateInit (&stream), Z_OK);
        stream.next_in = const_cast<unsigned char*> (bytes.data());
        stream.avail_in = (uInt) bytes.size();
        std::string out;
        char buffer[65536];
        int result = Z_OK;
        while (result == Z_OK)
        {
            stream.next_out = reinterpret_cast<Bytef*> (buffer);
            stream.avail_out = sizeof (buffer);
            result = inflate (&stream, Z_NO_FLUSH);
            out.append (buffer, sizeof (buffer) - stream.avail_out);
        }
        EXPECT_EQ (result, Z_STREAM_END);
        inflateEnd (&stream);
        return out;
    }

    /** A text form around any bytes, compressed like the copy. */
    juce::String textFormOf (const void* data, size_t size)
    {
        juce::MemoryOutputStream compressed;
        {
            // The inner scope matters: the compressor writes its last bytes when it is destroyed,
            // so the block is complete only after the brace.
            juce::GZIPCompressorOutputStream zlib (compressed, 9, 15);
            zlib.write (data, size);
        }
        // JUCE's encoding already begins with the byte count and a dot.
        return "TAVRIN-PRESET:" + compressed.getMemoryBlock().toBase64Encoding();
    }

    juce::String textFormOf (const juce::String& document)
    {
        return textFormOf (document.toRawUTF8(), document.getNumBytesAsUTF8());
    }

    struct PresetText : PresetTestRig {};
}

TEST_F (PresetText, TextFormIsJuceSixBitTextOfAZlibStreamOfThePresetDocument)
{
    setPlain ("fltCutoff", 640.0f);
    const auto file = save ("Copied", { {}, "Me", "Bass" });
    // Set in the live tree before copying, so its absence from the text means that copying left it
    // out.
    p.apvts.state.setProperty ("uiPage", 2, nullptr);

    const auto text = manager.copyAsText();
    ASSERT_TRUE (text.startsWith ("TAVRIN-PRESET:"));
    const auto payload = text.fromFirstOccurrenceOf (":", false, false);
    const auto count = (size_t) payload.upToFirstOccurrenceOf (".", false, false).getLargeIntValue();
    const auto characters = payload.fromFirstOccurrenceOf (".", false, false);
    // Rounded up to whole characters: 4 bytes are 32 bits and need (32 + 5) / 6 = 6, while 3 bytes
    // fit exactly into 4.
    EXPECT_EQ ((size_t) characters.length(), (8 * count + 5) / 6);
    EXPECT_FALSE (text.containsAnyOf ("\r\n "));

    const auto bytes = decodeSixBit (characters, count);
    ASSERT_GT (bytes.size(), 2u);
    EXPECT_EQ (bytes[0], 0x78);
    EXPECT_EQ (bytes[1], 0xda) << "zlib header of level 9";

    const auto xmlText = juce::String::fromUTF8 (inflateWithZlib (bytes).c_str());
    EXPECT_TRUE (xmlText.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"));
    const auto xml = juce::parseXML (xmlText);
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getTagName(), "TavrinPreset");
    EXPECT_EQ (xml->getStringAttribute ("name"), "Copied");
    EXPECT_EQ (xml->getStringAttribute ("category"), "Bass");
    const auto* state = xml->getFirstChildElement();
    ASSERT_NE (state, nullptr);
    EXPECT_EQ (state->getStringAttribute ("presetFile"), file.getFullPathName()) << "the live keys, file included";
    EXPECT_EQ (state->getStringAttribute ("presetAuthor"), "Me");
    EXPECT_FALSE (state->hasAttribute ("uiPage"));
}

TEST_F (PresetText, BrokenOrOversizedTextsChangeNothing)
{
    setPlain ("fltCutoff", 640.0f);
    save ("Kept");
    const auto good = manager.copyAsText();
    const auto payload = good.fromFirstOccurrenceOf (":", false, false);
    // Twelve characters are 72 bits, so about 9 bytes of the stream's end are lost while the count
    // still states the full length.
    const auto cutShort = good.dropLastCharacters (12);

    // A million tags opened and not closed: a parser that goes one call deeper per element must
    // stop before its stack runs out.
    const auto deep = textFormOf ("<TavrinPreset><PARAMS>" + juce::String::repeatedString ("<a>", 1000000) + "</PARAMS></TavrinPreset>");
    const auto foreign = textFormOf (juce::String ("<TavrinPreset name=\"x\"><OTHER/></TavrinPreset>"));
    const auto childless = textFormOf (juce::String ("<?xml version=\"1.0\"?>\r\n<TavrinPreset name=\"x\"/>"));
    // The fixed seed gives the same bytes in each run. They pass the 6-bit decoding, so a later
    // step has to refuse them.
    const auto random = [] { juce::MemoryBlock b (3000); juce::Random (3).fillBitsRandomly (b.getData(), b.getSize()); return b; }();
    juce::MemoryBlock zeros ((size_t) 65 * 1024 * 1024, true);
    const auto bomb = textFormOf (zeros.getData(), zeros.getSize());
    zeros.reset();

    // The counts fail in different ways: negative, beyond 32 bits, and 3000000000, which fits an
    // unsigned 32-bit number but not a signed one. The first entry shows that the prefix is
    // case-sensitive.
    const juce::String cases[] {
        "tavrin-preset:" + payload,
        "TAVRIN-PRESET:just words without a dot",
        cutShort,
        "TAVRIN-PRESET:-5.AAAA",
        "TAVRIN-PRESET:99999999999." + payload.fromFirstOccurrenceOf (".", false, false),
        "TAVRIN-PRESET:3000000000.AAAA",
        "TAVRIN-PRESET:" + random.toBase64Encoding(),
        childless,
        foreign,
        deep,
        bomb,
        "TAVRIN-PRESET:",
    };

    // A deep copy, so it keeps the state from before the loop. It is not renewed between cases: a
    // change made by one text also fails the later ones.
    const auto before = p.apvts.copyState();
    const auto loads = manager.loadCount.load();
    const auto historySize = manager.getHistory().size();
    const auto index = manager.getHistoryIndex();
    for (const auto& text : cases)
    {
        EXPECT_FALSE (manager.pasteFromText (text)) << text.substring (0, 40);
        EXPECT_TRUE (p.apvts.copyState().isEquivalentTo (before));
        EXPECT_EQ (manager.loadCount.load(), loads);
        EXPECT_EQ (manager.getHistory().size(), historySize);
        EXPECT_EQ (manager.getHistoryIndex(), index);
        EXPECT_EQ (manager.getCurrentInfo().name, "Kept");
    }
    EXPECT_LT (bomb.length(), 200000) << "a small text that would inflate past the cap";
}

TEST_F (PresetText, PastingAppliesTheSoundUnlockedWithoutAFileAndTakesASnapshot)
{
    setPlain ("fltCutoff", 640.0f);
    save ("Locked", { {}, "Author", "Lead", {}, {}, {}, true });
    auto text = manager.copyAsText();
    ASSERT_TRUE (manager.getCurrentInfo().authorLocked);

    // A mail program broke the line and added blanks.
    const auto cut = text.indexOfChar ('.') + 20;
    // The first break comes 19 characters after the dot, the second 30 later. Both are inside the
    // payload, so pasting has to drop them before it decodes.
    text = text.substring (0, cut) + " \r\n  " + text.substring (cut, cut + 30) + "\n" + text.substring (cut + 30);

    // Moves away from the copied sound, so 640 can come back only through the paste.
    setPlain ("fltCutoff", 3000.0f);
    p.apvts.state.setProperty ("uiPage", 5, nullptr);
    const auto loads = manager.loadCount.load();
    const auto snapshots = manager.getHistory().size();
    // Marks the current version as seen; otherwise the changes made by saving could satisfy the
    // check after the paste.
    changesSince();

    ASSERT_TRUE (manager.pasteFromText (text));
    EXPECT_NEAR (raw ("fltCutoff"), 640.0f, 0.5f);
    EXPECT_EQ (manager.loadCount.load(), loads + 1);
    EXPECT_TRUE (manager.isModified());
    EXPECT_GE (changesSince(), 1);
    EXPECT_EQ (manager.getHistory().size(), snapshots + 1);
    const auto info = manager.getCurrentInfo();
    EXPECT_EQ (info.name, "Locked");
    EXPECT_EQ (info.author, "Author");
    EXPECT_FALSE (info.authorLocked) << "a pasted sound arrives unlocked";
    EXPECT_EQ (manager.getCurrentPresetFile(), juce::File());
    EXPECT_EQ ((int) p.apvts.state["uiPage"], 5) << "the editor keeps its page";

    manager.revertToSaved();
    EXPECT_EQ (manager.getCurrentInfo().name, "Init") << "no file: revert gives Init";
}

TEST (PresetTextForm, CarriesTheWholeSoundToAnotherInstance)
{
    // Declared before the processors so that it outlives them: locals are destroyed in reverse
    // order.
    const ScopedContentRoot content ("presets", "textform-instances");
    TavrinAudioProcessor source;
    std::vector<std::vector<float>> frames (3, std::vector<float> (2048));
    for (size_t f = 0; f < frames.size(); ++f)
        for (size_t i = 0; i < 2048; ++i)
            frames[f][i] = std::sin ((float) i * 0.003f * (float) (f + 1));
    source.oscillatorContent().installUserTable (1, frames, "Mine", true);
    source.fxRackState().setFxRack (0, Fx::rackFromString ("Dist:0;Chor:0"));
    auto clip = source.clipBank().clip (2);
    clip.name = "Copied clip";
    clip.end = 8.0;
    source.clipBank().setClip (2, clip, true);
    auto* cutoff = source.apvts.getParameter ("fltCutoff");
    cutoff->setValueNotifyingHost (0.3f);

    const auto text = PresetManager::of (source).copyAsText();
    EXPECT_EQ (PresetManager::of (source).getCurrentInfo().name, "Init");

    TavrinAudioProcessor target;
    target.apvts.state.setProperty ("uiPage", 4, nullptr);
    ASSERT_TRUE (PresetManager::of (target).pasteFromText (text));

    const auto withoutUi = [] (TavrinAudioProcessor& p)
    {
        // The tables must be in the tree before it is copied, or the comparison could miss them.
        p.oscillatorContent().storeTableDocuments();
        auto tree = p.apvts.copyState();
        stripUiProperties (tree);
        // Runs backwards because removing a property moves the later ones down; a forward loop
        // would skip the neighbour.
        for (int i = tree.getNumProperties(); --i >= 0;)
            if (isPresetProperty (tree.getPropertyName (i).toString()))
                tree.removeProperty (tree.getPropertyName (i), nullptr);
        return tree;
    };
    const auto sent = withoutUi (source);
    const auto received = withoutUi (target);
    EXPECT_TRUE (received.isEquivalentTo (sent));
    EXPECT_EQ (received["osc2TableDoc"].toString(), sent["osc2TableDoc"].toString());
    EXPECT_EQ (target.clipBank().clip (2).name, "Copied clip");
    EXPECT_EQ ((int) target.apvts.state["uiPage"], 4);
    EXPECT_EQ (PresetManager::of (target).getCurrentInfo().name, "Init") << "the metadata travel with the sound";

    juce::MemoryBlock chunk;
    // Goes on through the host's saved state, which shows that the pasted clip and table are
    // stored with the session.
    target.getStateInformation (chunk);
    TavrinAudioProcessor restored;
    restored.setStateInformation (chunk.getData(), (int) chunk.getSize());
    EXPECT_TRUE (withoutUi (restored).isEquivalentTo (received));
    EXPECT_EQ (restored.clipBank().clip (2).name, "Copied clip");
    ASSERT_NE (restored.oscillatorContent().getUserTable (1), nullptr);
    EXPECT_EQ (restored.oscillatorContent().getUserTable (1)->name, "Mine");
}

} // namespace presetTextFormTest
