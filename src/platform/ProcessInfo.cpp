/*
 * Asks the system which processors the code may use and which binary it was loaded from. For the
 * identity, binaryIdentity() passes an address of its own through dl_iterate_phdr to
 * findBuildId(), which picks the loaded object containing it and has buildIdInNotes() search that
 * object's notes. BuildIdSearch carries the address in and the id out. Without an id, the file's
 * path, size and time stand in.
 */
#include "platform/ProcessInfo.h"

#include <dlfcn.h>
#include <elf.h>
#include <link.h>
#include <sched.h>

#include <cstring>

namespace
{
    /** Where dl_iterate_phdr's callback looks and what it found. */
    struct BuildIdSearch
    {
        const void* address = nullptr;
        juce::String found;
    };

    // Walks the ELF notes in one segment: a header, then name and descriptor, each padded to four
    // bytes. A note with name size 4 and a 20-byte id at offset 0 has its name at 12, its
    // descriptor at 16 and the next note at 36.
    juce::String buildIdInNotes (const char* notes, size_t size)
    {
        size_t offset = 0;
        while (offset + sizeof (ElfW(Nhdr)) <= size)
        {
            ElfW(Nhdr) header;
            std::memcpy (&header, notes + offset, sizeof (header));
            const auto nameStart = offset + sizeof (header);
            const auto descStart = nameStart + ((header.n_namesz + 3u) & ~3u);
            const auto next = descStart + ((header.n_descsz + 3u) & ~3u);
            // The second test matters for a huge n_descsz, whose 32-bit rounding wraps to a small
            // value and would let the first one pass.
            if (next > size || descStart + header.n_descsz > size)
                break;

            if (header.n_type == NT_GNU_BUILD_ID && header.n_namesz == 4
                && std::memcmp (notes + nameStart, "GNU", 4) == 0 && header.n_descsz > 0)
                return juce::String::toHexString (notes + descStart, (int) header.n_descsz, 0);

            offset = next;
        }
        return {};
    }

    int findBuildId (dl_phdr_info* info, size_t, void* context)
    {
        auto& search = *static_cast<BuildIdSearch*> (context);
        const auto address = reinterpret_cast<ElfW(Addr)> (search.address);

        // Only PT_LOAD segments are mapped, so the address must fall in one of them for this
        // object to be ours.
        bool contains = false;
        for (int i = 0; i < info->dlpi_phnum && ! contains; ++i)
        {
            const auto& segment = info->dlpi_phdr[i];
            const auto start = info->dlpi_addr + segment.p_vaddr;
            contains = segment.p_type == PT_LOAD && address >= start && address < start + segment.p_memsz;
        }
        // Zero tells dl_iterate_phdr to go on to the next object.
        if (! contains)
            return 0;

        for (int i = 0; i < info->dlpi_phnum && search.found.isEmpty(); ++i)
        {
            const auto& segment = info->dlpi_phdr[i];
            if (segment.p_type == PT_NOTE)
                search.found = buildIdInNotes (reinterpret_cast<const char*> (info->dlpi_addr + segment.p_vaddr),
                                               (size_t) segment.p_memsz);
        }
        return 1; // the binary is found, with or without an id: stop
    }
}

int ProcessInfo::usableProcessors()
{
    // Pid 0 means the calling thread's mask. The call fails when the kernel's mask is larger than
    // cpu_set_t, and the count then comes from JUCE.
    cpu_set_t set;
    CPU_ZERO (&set);
    if (sched_getaffinity (0, sizeof (set), &set) == 0)
        return juce::jmax (1, CPU_COUNT (&set));

    return juce::jmax (1, juce::SystemStats::getNumCpus());
}

juce::String ProcessInfo::binaryIdentity()
{
    BuildIdSearch search;
    // An address inside this function finds the plug-in's own library rather than the host's
    // executable.
    search.address = reinterpret_cast<const void*> (&ProcessInfo::binaryIdentity);
    dl_iterate_phdr (findBuildId, &search);
    if (search.found.isNotEmpty())
        return search.found;

    Dl_info info {};
    if (dladdr (search.address, &info) != 0 && info.dli_fname != nullptr)
    {
        const juce::File binary (juce::String::fromUTF8 (info.dli_fname));
        if (binary.existsAsFile())
            return binary.getFullPathName() + "|" + juce::String (binary.getSize()) + "|"
                 + juce::String (binary.getLastModificationTime().toMilliseconds());
    }
    // Callers must expect an empty text, which identifies nothing.
    return {};
}
