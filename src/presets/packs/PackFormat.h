#pragma once

#include <juce_core/juce_core.h>
#include <juce_graphics/juce_graphics.h>

#include <array>

/*  The preset pack: one zip archive (".TavrinPack") carrying a folder of presets with the
    samples, multisamples and wavetable files they use, a description ("pack.xml") and an
    artwork picture. Inside an archive, presets name their content files as "pack:" followed
    by the entry name; installing a pack turns those into absolute paths.

    Everything here runs on the message thread and treats archives as outside input.
*/
namespace PresetPacks
{
    /** File extension of a pack, with its dot. */
    inline constexpr const char* packExtension = ".TavrinPack";

    /** Prefix of a state property that names an entry of the pack archive. */
    inline constexpr const char* packReferencePrefix = "pack:";

    /** Size of the stored artwork in pixels. */
    inline constexpr int artworkWidth = 436;
    inline constexpr int artworkHeight = 216;

    /** The state keys that may name a content file, in the order the exporter visits them. */
    inline constexpr std::array<const char*, 10> sampleStateKeys {
        "noiseFile",
        "osc1SampleFile", "osc1MultiFile", "osc1TableFile",
        "osc2SampleFile", "osc2MultiFile", "osc2TableFile",
        "osc3SampleFile", "osc3MultiFile", "osc3TableFile"
    };

    /** What a pack says about itself; a plain copyable value. */
    struct PackInfo
    {
        juce::String name;
        juce::String author;         ///< stamped on every preset; empty keeps their own authors
        juce::String url;            ///< as typed, outside input when read from a pack
        juce::String description;
        bool authorLocked = false;
        bool initDisabledOscillators = false; ///< export option only, never stored
        juce::Image artwork;         ///< artworkWidth x artworkHeight, or null
        int presetCount = 0;
        int sampleCount = 0;
        juce::int64 createdMs = 0;   ///< milliseconds since 1970
    };

    /** [any] The folder "Packs" below the presets root, where packs are installed. */
    juce::File packsFolder();

    /** [any] True when an entry name (with "/" separators) may be unpacked: not empty, no
        "..", no leading "/", no ":" and no trailing "/". */
    bool isSafeEntryPath (const juce::String& entryName);

    /** [message] Fills info from a "TavrinPack" element (root name in any case). Returns false,
        leaving info untouched, for another root. Leaves initDisabledOscillators and artwork. */
    bool parsePackXml (const juce::XmlElement& xml, PackInfo& info);

    /** [message] Reads "pack.xml" (top level only) and "artwork.png" of an open archive.
        False when the description is missing, not XML or not a pack description; a missing
        or unreadable artwork is no failure. */
    bool readPackInfo (juce::ZipFile& zip, PackInfo& info);

    /** [message] The same for an installed pack folder. */
    bool readPackInfoFromFolder (const juce::File& folder, PackInfo& info);

    /** [message] The artwork in its stored size: the source scaled to cover 436 x 216 with
        its proportions kept, the overhang cut evenly. A null source gives a null image. */
    juce::Image renderArtwork (const juce::Image& source);

    /** [any] "n KB" below one megabyte (at least 1), else megabytes with one decimal. */
    juce::String sizeText (juce::int64 bytes);
}
