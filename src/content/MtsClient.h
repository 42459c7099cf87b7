#pragma once

#include <juce_core/juce_core.h>

#include <array>
#include <atomic>
#include <memory>

/** Client of the external microtuning service.

    The service's client library is not part of the program: the default constructor looks
    for it at libraryFile() and loads it with juce::DynamicLibrary; when the file is missing
    or lacks one of the four required entry points the library is released at once and the
    client stays inactive, so every call below is a harmless no-op. Tests hand in a table of
    functions instead of a library.

    Registration runs on the message thread; hasMaster() and getTuningOffsets() are also
    called by the block callback, so the registered flag is atomic.
*/
class MtsClient
{
public:
    /** The service's entry points, all without arguments; any may be null. */
    struct Functions
    {
        void (*registerClient)() = nullptr;         ///< "MTS_RegisterClient"
        void (*deregisterClient)() = nullptr;       ///< "MTS_DeregisterClient"
        bool (*hasMaster)() = nullptr;              ///< "MTS_HasMaster"
        const double* (*tuningTable)() = nullptr;   ///< "MTS_GetTuningTable": 128 frequencies in Hz, or null
        const char* (*scaleName)() = nullptr;       ///< "MTS_GetScaleName": UTF-8, or null

        /** True when the four required entries (all but the scale name) are present. */
        bool isComplete() const noexcept;
    };

    /** [message] Loads the library at libraryFile(). */
    MtsClient();
    /** [message] Loads the library at a given file. */
    explicit MtsClient (const juce::File& library);
    /** [message] Uses the given functions in place of a library (inactive unless complete). */
    explicit MtsClient (const Functions& functions);
    /** [message] Deregisters when registered, then releases the library. */
    ~MtsClient();

    /** [any] True when the library (or function table) is usable. */
    bool isLoaded() const noexcept { return loaded; }
    /** [any] True while registered with the service. */
    bool isRegistered() const noexcept { return registered.load (std::memory_order_acquire); }

    /** [message] Registers once when loaded and not yet registered. */
    void registerClient();
    /** [message] Deregisters once when loaded and registered. */
    void deregister();

    /** [any] True when registered and the service reports a master. */
    bool hasMaster() const noexcept;

    /** [message] The master's scale name, or empty without a master or a name. Allocates. */
    juce::String getScaleName() const;

    /** [any] The master's 128 note frequencies as semitone offsets from equal temperament
        at A4 = 440 Hz; a frequency that is not positive and finite gives offset 0. False,
        leaving offsets as they were, when not registered, without a master or without a
        table. No allocation. */
    bool getTuningOffsets (std::array<float, 128>& offsets) const noexcept;

    /** [any] Where the default constructor looks for the library: the service's standard
        place ("LIBMTS.dll" in "MTS-ESP" under the shared "Common Files" folder of the
        program files folder) on Windows, where the service exists; elsewhere no file, so
        the default client stays inactive. A client for a library at another place is built
        from that file and handed to the processor's constructor. */
    static juce::File libraryFile();

private:
    void load (const juce::File& library);

    std::unique_ptr<juce::DynamicLibrary> library;
    Functions functions;
    bool loaded = false;
    std::atomic<bool> registered { false };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MtsClient)
};
