#pragma once

#include "engine/VoiceParamRefs.h"
#include "engine/tables/TempoTables.h"

/** One envelope's times (in seconds, before a voice's time scale), sustain and curves, as
    `stepEnvelope` takes them. */
struct EnvelopeSettings
{
    double attack = 0.0, hold = 0.0, decay = 0.0, release = 0.0;
    float sustain = 0.0f, attackCurve = 0.0f, decayCurve = 0.0f, releaseCurve = 0.0f;

    /** The settings of an envelope's parameters, each value taken through `read` (a
        ParamRef to float: the raw value, or a voice's modulated one); in BPM mode the times
        are note divisions at `tempoBpm`. [any] */
    template <typename Read>
    static EnvelopeSettings read (const VoiceParamRefs::Env& e, double tempoBpm, Read&& value) noexcept
    {
        EnvelopeSettings s;
        if (ParamRead::on (e.bpm))
        {
            s.attack = noteDivisionSeconds (value (e.ab), tempoBpm);
            s.hold = noteDivisionSeconds (value (e.hb), tempoBpm);
            s.decay = noteDivisionSeconds (value (e.db), tempoBpm);
            s.release = noteDivisionSeconds (value (e.rb), tempoBpm);
        }
        else
        {
            s.attack = value (e.a);
            s.hold = value (e.h);
            s.decay = value (e.d);
            s.release = value (e.r);
        }
        s.sustain = value (e.s);
        s.attackCurve = value (e.ac);
        s.decayCurve = value (e.dc);
        s.releaseCurve = value (e.rc);
        return s;
    }
};
