#include "content/MtsClient.h"

MtsClient::MtsClient()
{
    const auto file = libraryFile();
    if (! file.existsAsFile())
        return;

    auto lib = std::make_unique<juce::DynamicLibrary>();
    if (! lib->open (file.getFullPathName()))
        return;

    registerClient = (RegisterFn) lib->getFunction ("MTS_RegisterClient");
    deregisterClient = (DeregisterFn) lib->getFunction ("MTS_DeregisterClient");
    hasMasterFn = (HasMasterFn) lib->getFunction ("MTS_HasMaster");
    tuningTable = (TuningTableFn) lib->getFunction ("MTS_GetTuningTable");

    if (registerClient != nullptr && deregisterClient != nullptr && hasMasterFn != nullptr && tuningTable != nullptr)
        library = std::move (lib);
}

MtsClient::~MtsClient()
{
    setRegistered (false);
}

juce::File MtsClient::libraryFile()
{
    // The service installs its client library in a shared folder; on Linux it is a shared
    // object under /usr/local/lib.
    return juce::File ("/usr/local/lib/MTS-ESP/libMTS.so");
}

void MtsClient::setRegistered (bool shouldRegister)
{
    if (library == nullptr || shouldRegister == registered)
        return;

    if (shouldRegister)
    {
        client = registerClient();
        registered = client != nullptr;
    }
    else
    {
        deregisterClient (client);
        client = nullptr;
        registered = false;
    }
}

bool MtsClient::hasMaster() const noexcept
{
    return registered && hasMasterFn (client);
}

void MtsClient::getTuningOffsets (std::array<float, 128>& offsets) const noexcept
{
    offsets.fill (0.0f);
    if (! registered)
        return;

    if (const auto* freqs = tuningTable (client))
    {
        for (int j = 0; j < 128; ++j)
        {
            const auto f = freqs[j];
            const auto equal = 440.0 * std::pow (2.0, (j - 69) / 12.0);
            offsets[(size_t) j] = f > 0.0 ? (float) (12.0 * std::log2 (f / equal)) : 0.0f;
        }
    }
}
