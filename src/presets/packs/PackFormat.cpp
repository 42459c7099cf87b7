/*
 * Reads the description of a pack from a zip or an unpacked folder, and holds the rules for entry
 * names, artwork and size texts. Both readers work alike: they parse pack.xml, fill a copy of the
 * caller's PackInfo through parsePackXml, add the artwork through loadImage, and assign the copy
 * back only on success. renderArtwork serves the writing side and brings any picture to the fixed
 * pack size.
 */
#include "presets/packs/PackFormat.h"

#include "platform/SafeFile.h"
#include "platform/XmlDepth.h"
#include "platform/PresetFolders.h"

#include <cstring>

namespace PresetPacks
{
    namespace
    {
        /** Largest description or artwork read from an archive or pack folder, in bytes. */
        constexpr juce::int64 maxInfoBytes = (juce::int64) 16 * 1024 * 1024;

        /** Largest side of an artwork picture decoded from a pack, in pixels. */
        constexpr juce::uint32 maxArtworkSide = 4096;

        /** Decodes a pack's artwork. The exporter always writes PNG, so only PNG is read, and
            its header is checked first: a small file may claim a picture of gigabytes. */
        juce::Image loadImage (juce::InputStream& stream)
        {
            juce::MemoryBlock data;
            stream.readIntoMemoryBlock (data, (ssize_t) maxInfoBytes);
            const auto* bytes = static_cast<const juce::uint8*> (data.getData());
            static constexpr juce::uint8 signature[] = { 0x89, 'P', 'N', 'G', 0x0d, 0x0a, 0x1a, 0x0a };
            // The 24 bytes cover the signature (8), chunk length (4), chunk type (4), width (4)
            // and height (4). The size is tested first so that the comparisons and the reads at 16
            // and 20 stay inside the block.
            if (data.getSize() < 24 || std::memcmp (bytes, signature, sizeof (signature)) != 0
                || std::memcmp (bytes + 12, "IHDR", 4) != 0)
                return {};

            const auto width = juce::ByteOrder::bigEndianInt (bytes + 16);
            const auto height = juce::ByteOrder::bigEndianInt (bytes + 20);
            // The largest picture let through, 4096 by 4096, needs 64 MB at four bytes a pixel.
            if (width == 0 || height == 0 || width > maxArtworkSide || height > maxArtworkSide)
                return {};

            juce::PNGImageFormat png;
            // False means the stream does not copy the block, so data must live until decoding is
            // done.
            juce::MemoryInputStream in (data, false);
            return png.decodeImage (in);
        }
    }

    juce::File packsFolder()
    {
        return getPresetsRoot().getChildFile ("Packs");
    }

    bool isSafeEntryPath (const juce::String& entryName)
    {
        // The two dots are looked for anywhere, so "a..b.wav" is refused along with "../b.wav".
        // The colon rules out drive letters, and a final slash marks a folder entry rather than a
        // file.
        return entryName.isNotEmpty()
            && ! entryName.contains ("..")
            && ! entryName.startsWithChar ('/')
            && ! entryName.containsChar (':')
            && ! entryName.endsWithChar ('/');
    }

    // On a matching root tag, overwrites each field it handles, using empty, 0 or false for absent
    // attributes, so nothing from an earlier pack lingers in them. The artwork is left to the
    // callers, and the counts are taken as written.
    bool parsePackXml (const juce::XmlElement& xml, PackInfo& info)
    {
        if (! xml.getTagName().equalsIgnoreCase ("TavrinPack"))
            return false;

        info.name = xml.getStringAttribute ("name");
        info.author = xml.getStringAttribute ("author");
        info.url = xml.getStringAttribute ("url");
        info.authorLocked = xml.getBoolAttribute ("authorLocked", false);
        info.presetCount = xml.getIntAttribute ("presets", 0);
        info.sampleCount = xml.getIntAttribute ("samples", 0);

        // fromISO8601 gives the epoch for text it cannot read, which is the 0 we want.
        const auto created = xml.getStringAttribute ("created");
        info.createdMs = created.isEmpty() ? 0 : juce::Time::fromISO8601 (created).toMilliseconds();

        // Cleared first because a pack without this element would otherwise keep the old text.
        // Only the first Description counts.
        info.description = {};
        for (auto* child : xml.getChildIterator())
        {
            if (child->getTagName().equalsIgnoreCase ("Description"))
            {
                info.description = child->getAllSubText();
                break;
            }
        }
        return true;
    }

    bool readPackInfo (juce::ZipFile& zip, PackInfo& info)
    {
        juce::MemoryBlock text;
        if (! SafeFile::readZipEntry (zip, zip.getIndexOfFileName ("pack.xml", false), maxInfoBytes, text))
            return false;

        const auto xml = XmlDepth::parse (text.getData(), text.getSize());
        // Work on a copy, so a failure further down leaves the caller's info as it was.
        PackInfo read = info;
        if (xml == nullptr || ! parsePackXml (*xml, read))
            return false;

        // A missing or oversized picture does not fail the read; the artwork already in info then
        // stays. One that is read but refused by loadImage replaces it with an empty image.
        if (const auto* art = zip.getEntry ("artwork.png", false); art != nullptr && art->uncompressedSize <= maxInfoBytes)
            if (juce::MemoryBlock png; SafeFile::readZipEntry (zip, zip.getIndexOfFileName ("artwork.png", false), maxInfoBytes, png))
            {
                juce::MemoryInputStream artStream (png, false);
                read.artwork = loadImage (artStream);
            }

        info = read;
        return true;
    }

    bool readPackInfoFromFolder (const juce::File& folder, PackInfo& info)
    {
        const auto xmlFile = folder.getChildFile ("pack.xml");
        const auto xml = XmlDepth::parseFile (xmlFile, maxInfoBytes);
        PackInfo read = info;
        if (xml == nullptr || ! parsePackXml (*xml, read))
            return false;

        // Follows the same rule as the zip reader: without a stream, the previous artwork is kept.
        if (const auto stream = SafeFile::openStream (folder.getChildFile ("artwork.png"), maxInfoBytes))
            read.artwork = loadImage (*stream);

        info = read;
        return true;
    }

    juce::Image renderArtwork (const juce::Image& source)
    {
        if (! source.isValid())
            return {};

        // The final true clears the image, so transparent parts of the source stay transparent
        // instead of showing leftover memory.
        juce::Image out (juce::Image::ARGB, artworkWidth, artworkHeight, true);
        juce::Graphics g (out);
        g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
        // Scales until the whole target is covered and trims the overflow evenly. On a square
        // target, a 200 by 100 picture would lose 50 columns on the left and 50 on the right.
        const juce::RectanglePlacement placement (juce::RectanglePlacement::fillDestination
                                                  | juce::RectanglePlacement::xMid | juce::RectanglePlacement::yMid);
        g.drawImage (source, out.getBounds().toFloat(), placement);
        return out;
    }

    juce::String sizeText (juce::int64 bytes)
    {
        constexpr juce::int64 megabyte = 1048576;
        // Whole kilobytes are rounded down but never below 1: 500 bytes gives "1 KB" and 1048575
        // gives "1023 KB". From one megabyte on there is one decimal, so 1572864 gives "1.5 MB".
        if (bytes < megabyte)
            return juce::String (juce::jmax ((juce::int64) 1, bytes / 1024)) + " KB";

        return juce::String ((double) bytes / (double) megabyte, 1) + " MB";
    }
}
