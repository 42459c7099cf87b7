#pragma once

#include <juce_core/juce_core.h>

#include <array>
#include <functional>
#include <memory>

/*  The MIDI controller map's text and file forms. A map is one entry per controller 0..127:
    -1 when unmapped, else the index of a learnable parameter. The processor owns the live
    table; these functions only convert.
*/
namespace MidiMap
{
    inline constexpr int numControllers = 128;
    using Table = std::array<int, numControllers>;

    /** The index of the learnable parameter with an id, -1 when there is none. */
    using FindParameter = std::function<int (const juce::String& id)>;

    /** A table with every entry -1. [any] */
    Table emptyTable() noexcept;

    /** Reads the state text "cc=paramId;..." into a table: a later item for the same
        controller wins; items naming a controller outside 0..127 or an unknown parameter
        are skipped. [message] Allocates. */
    Table fromText (const juce::String& text, const FindParameter& find);

    /** The state text of the valid entries (index within ids) in ascending controller
        order, e.g. "1=macro1;74=fltCutoff"; empty for an empty map. [message] Allocates. */
    juce::String toText (const Table& table, const juce::StringArray& ids);

    /** The map file's document: root "TavrinMidiMap", one "Map" element per valid entry
        with "cc", "param" and "name" (the display name, at most 64 characters).
        [message] Allocates. */
    std::unique_ptr<juce::XmlElement> toXml (const Table& table, const juce::StringArray& ids, const juce::StringArray& names);

    /** Reads a map file's document. False, leaving table as it was, when the root is not
        "TavrinMidiMap" (any case); otherwise the table is rebuilt from the "Map" elements
        (any case) in document order, a later element for a controller winning.
        [message] Allocates. */
    bool fromXml (const juce::XmlElement& root, const FindParameter& find, Table& table);
}
