#pragma once

#include "engine/ParamRef.h"

#include <array>

/** The parameter pointers the voices read, fetched once by the processor after the
    layout is built. Every pointer starts null and every modulation index -1. */
struct VoiceParamRefs
{
    ParamRef mainVol;
};
