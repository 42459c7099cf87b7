#pragma once

#include "engine/tables/Wavetable.h"
#include "engine/tables/WavetableNames.h"

#include <juce_core/juce_core.h>

#include <array>
#include <memory>

/** The file that keeps the finished factory tables between processes, so that a process
    reads them instead of building them again (Documents/Tavrin/Cache, one file per build of
    the binary that made it).

    The file holds, after a header, every table's levels and frames as the build left them.
    It is believed only as far as it can be checked: the header names the binary that wrote
    it (`ProcessInfo::binaryIdentity`) and the sizes of this build's tables, and a checksum
    covers every value; a file that fails any of them is not read. The caller checks what it
    can rebuild cheaply on top (BuiltinTables rebuilds one frame of each table and compares).
*/
namespace BuiltinTablesFile
{
    using Tables = std::array<std::unique_ptr<Wavetable>, numFactoryWavetables>;
    using TableViews = std::array<const Wavetable*, numFactoryWavetables>;

    /** [any] The folder of the files: Documents/Tavrin/Cache, beside the presets' root. */
    juce::File folder();

    /** [any] The file for a binary's identity (named by a hash of it). */
    juce::File fileFor (const juce::String& identity);

    /** [any, not audio] Reads the tables from file when it is complete, names the identity
        given and matches its checksum; the names come from the catalogue. On any failure
        returns false and leaves tables empty. Allocates about 110 MB. */
    bool read (const juce::File& file, const juce::String& identity, Tables& tables);

    /** [any, not audio] Writes the tables (each of BuiltinTables::framesPerTable frames) to file through a
        temporary file that replaces it whole, so that a reader never sees half a file; then
        removes the oldest files of the folder beyond the four most recently used. False when
        the file could not be written. */
    bool write (const juce::File& file, const juce::String& identity, const TableViews& tables);

    /** [any, not audio] Marks the file as used now, so that the clean-up keeps it. */
    void touch (const juce::File& file);
}
