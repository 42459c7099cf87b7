#pragma once

namespace Fx
{
    /** The parameter values of one rack instance for one block. Every field starts at a
        fixed default, which the per-block snapshot overwrites where a parameter exists. */
    struct Params
    {
        float tempoBpm = 120.0f;
        float keyTrackHz = 440.0f;
    };
}
