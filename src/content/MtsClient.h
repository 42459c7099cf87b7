#pragma once

#include <juce_core/juce_core.h>

#include <array>

/** Client of the external microtuning service. Looks for the service's client library at
    construction and stays inactive when it is missing or lacks the entry points it needs;
    the program works without it. */
class MtsClient
{
public:
    MtsClient();
    ~MtsClient();

    /** [message] Registers with the master (true) or deregisters (false). */
    void setRegistered (bool shouldRegister);

    bool isActive() const noexcept { return library != nullptr; }
    bool isRegistered() const noexcept { return registered; }

    /** [audio] True when registered and a master is present. */
    bool hasMaster() const noexcept;

    /** [audio] The master's 128 note frequencies as semitone offsets from equal temperament
        (0 where a frequency is not positive). */
    void getTuningOffsets (std::array<float, 128>& offsets) const noexcept;

    /** The library's file name looked for in the service's folder. */
    static juce::File libraryFile();

private:
    using Client = void*;
    using RegisterFn = Client (*)();
    using DeregisterFn = void (*) (Client);
    using HasMasterFn = bool (*) (Client);
    using TuningTableFn = const double* (*) (Client);

    std::unique_ptr<juce::DynamicLibrary> library;
    RegisterFn registerClient = nullptr;
    DeregisterFn deregisterClient = nullptr;
    HasMasterFn hasMasterFn = nullptr;
    TuningTableFn tuningTable = nullptr;
    Client client = nullptr;
    bool registered = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MtsClient)
};
