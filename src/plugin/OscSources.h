#pragma once

#include "content/UserTable.h"
#include "engine/tables/MultiData.h"
#include "engine/tables/SampleData.h"

/** The content of one oscillator: sample, multisample and user wavetable, any of them null.
    Handed from the message thread to the audio thread by OscContentState. */
struct OscSources
{
    SampleData::Ptr sample;
    MultiData::Ptr multi;
    UserTable::Ptr userTable;

    OscSources() = default;
    OscSources (const OscSources&) = default;

    /** Takes the new reference before releasing the old one, pointer by pointer; nothing
        happens for a pointer that is already equal. Never frees content still held by the
        keep-alive pool. [audio] or [message] */
    OscSources& operator= (const OscSources& other) noexcept
    {
        if (sample != other.sample)       sample = other.sample;
        if (multi != other.multi)         multi = other.multi;
        if (userTable != other.userTable) userTable = other.userTable;
        return *this;
    }

    /** Releases the user wavetable, then the multisample, then the sample. */
    ~OscSources()
    {
        userTable = nullptr;
        multi = nullptr;
        sample = nullptr;
    }
};
