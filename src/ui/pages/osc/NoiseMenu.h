#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <vector>

/*  The choices of the noise source, as the NOISE section's menu and its previous / next
    arrows offer them: the built-in library by category, the user's noise files, and the
    generated types in two groups. Plain inputs in, plain values out. Message thread only.
*/
namespace NoiseMenu
{
    /** Menu result ids. */
    enum Ids
    {
        showInFolderId = 1,
        loadSampleId = 2,
        embedId = 4,
        typeBase = 1000,
        libraryBase = 2000,
        fileBase = 3000
    };

    /** The generated types in menu order: the "Color" group, then the "Types" group. */
    constexpr std::array<int, 5> colourTypes { 0, 1, 2, 6, 7 };
    constexpr std::array<int, 7> textureTypes { 3, 4, 8, 9, 10, 11, 12 };

    /** The library's categories in order of first appearance. */
    juce::StringArray libraryCategories();

    /** Presets root / "Samples" / "Noises". */
    juce::File noisesFolder();

    /** The audio files directly inside folder, sorted by full path ignoring case. */
    juce::Array<juce::File> userFiles (const juce::File& folder);

    /** The name a noise file is shown under: its name without extension. */
    juce::String fileDisplayName (const juce::File& file);

    /** What the noise source currently is, as the menu and the arrows compare it. */
    struct Current
    {
        int type = 0;          ///< the "noiseType" value
        juce::String name;     ///< the shown name of the noise
    };

    /** The menu for the current source. Allocates. */
    juce::PopupMenu build (const Current& current, const juce::Array<juce::File>& files, bool canEmbed, bool embedded);

    /** One entry of the arrows' flat list. */
    struct Entry
    {
        enum class Kind { library, file, type } kind;
        int index;   ///< library index, file position or noise type
    };

    /** Library noises by category, the files, then the Color and Types groups. */
    std::vector<Entry> flatList (int fileCount);

    /** The position in list the arrows move to from current by direction (-1 or +1):
        wrapping; without a match the last entry backwards and the first forwards. -1 for
        an empty list. */
    int step (const std::vector<Entry>& list, const Current& current, const juce::Array<juce::File>& files, int direction);
}
