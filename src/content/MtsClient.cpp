/*
 * Binds to a tuning library at run time and turns its frequency table into per-note offsets in
 * semitones. Loading fills the function table, registerClient() then opens the session, and the
 * queries reach the library only while registered and, beyond hasMaster() itself, only while a
 * master is present. Without a complete library every call does nothing or reports no tuning, so
 * callers need no separate check.
 */
#include "content/MtsClient.h"

#include <cmath>

namespace
{
    template <typename Function>
    Function entry (juce::DynamicLibrary& lib, const char* name)
    {
        return reinterpret_cast<Function> (lib.getFunction (name));
    }
}

// scaleName is left out because it is optional: without it tuning still works and getScaleName()
// returns an empty string.
bool MtsClient::Functions::isComplete() const noexcept
{
    return registerClient != nullptr && deregisterClient != nullptr && hasMaster != nullptr && tuningTable != nullptr;
}

MtsClient::MtsClient()
{
    load (libraryFile());
}

MtsClient::MtsClient (const juce::File& file)
{
    load (file);
}

MtsClient::MtsClient (const Functions& table)
{
    if (table.isComplete())
    {
        functions = table;
        loaded = true;
    }
}

// The order matters: deregistering calls into the library, so it must still be loaded, and the
// pointers are cleared before the code they point to is unloaded.
MtsClient::~MtsClient()
{
    deregister();
    functions = {};
    library.reset();
}

void MtsClient::load (const juce::File& file)
{
    if (file == juce::File() || ! file.existsAsFile())
        return;

    auto lib = std::make_unique<juce::DynamicLibrary>();
    if (! lib->open (file.getFullPathName()))
        return;

    Functions table;
    table.registerClient = entry<decltype (table.registerClient)> (*lib, "MTS_RegisterClient");
    table.deregisterClient = entry<decltype (table.deregisterClient)> (*lib, "MTS_DeregisterClient");
    table.hasMaster = entry<decltype (table.hasMaster)> (*lib, "MTS_HasMaster");
    table.tuningTable = entry<decltype (table.tuningTable)> (*lib, "MTS_GetTuningTable");
    table.scaleName = entry<decltype (table.scaleName)> (*lib, "MTS_GetScaleName");

    // An incomplete library is released at once and counts as not installed.
    if (! table.isComplete())
        return;

    // Until here lib is local, so each early return unloads it and leaves the client unloaded.
    functions = table;
    library = std::move (lib);
    loaded = true;
}

void MtsClient::registerClient()
{
    if (! loaded || isRegistered())
        return;

    functions.registerClient();
    registered.store (true, std::memory_order_release);
}

void MtsClient::deregister()
{
    if (! loaded || ! isRegistered())
        return;

    // Cleared before the call, so a query that starts from now on stops at isRegistered().
    registered.store (false, std::memory_order_release);
    functions.deregisterClient();
}

bool MtsClient::hasMaster() const noexcept
{
    return isRegistered() && functions.hasMaster();
}

juce::String MtsClient::getScaleName() const
{
    if (! hasMaster() || functions.scaleName == nullptr)
        return {};

    const auto* name = functions.scaleName();
    return name != nullptr ? juce::String::fromUTF8 (name) : juce::String();
}

bool MtsClient::getTuningOffsets (std::array<float, 128>& offsets) const noexcept
{
    if (! hasMaster())
        return false;

    const auto* freqs = functions.tuningTable();
    if (freqs == nullptr)
        return false;

    for (int n = 0; n < 128; ++n)
    {
        const auto f = freqs[n];
        // Equal temperament with note 69 at 440 Hz is the zero point: 432 Hz for note 69 gives 12
        // * log2(432 / 440), about -0.32. A zero, negative or non-finite frequency leaves its note
        // at 0.
        const auto equal = 440.0 * std::exp2 ((n - 69) / 12.0);
        const auto offset = f > 0.0 && std::isfinite (f) ? 12.0 * std::log2 (f / equal) : 0.0;
        // Catches a frequency so tiny that f / equal rounds to zero, whose logarithm is minus
        // infinity.
        offsets[(size_t) n] = std::isfinite ((float) offset) ? (float) offset : 0.0f;
    }
    return true;
}

juce::File MtsClient::libraryFile()
{
   #if JUCE_WINDOWS
    return juce::File::getSpecialLocation (juce::File::globalApplicationsDirectory)
               .getChildFile ("Common Files").getChildFile ("MTS-ESP").getChildFile ("LIBMTS.dll");
   #else
    // The service ships its client library for Windows only.
    return {};
   #endif
}
