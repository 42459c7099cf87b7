#pragma once

#include "engine/EngineState.h"
#include "engine/VoiceParamRefs.h"
#include "engine/mod/LfoPathTable.h"
#include "engine/mod/ModShape.h"
#include "engine/mod/ShapeTable.h"
#include "engine/voice/VoiceLfos.h"

#include <array>
#include <atomic>
#include <deque>

/** The parameters of the 15 LFOs, all at 0, and an engine state with a shape and a path
    table for each LFO. The caller publishes the shapes and says which LFOs are read. */
struct LfoParamsRig
{
    std::deque<std::atomic<float>> values;
    VoiceParamRefs refs;
    EngineState engine;
    std::array<ShapeTable, 15> shapes;
    std::array<LfoPathTable, 15> paths;

    LfoParamsRig()
    {
        for (auto& lfo : refs.lfo)
        {
            for (auto* v : { &lfo.host, &lfo.trip, &lfo.dot, &lfo.sync, &lfo.div, &lfo.mode, &lfo.seq,
                             &lfo.mono, &lfo.dir, &lfo.type, &lfo.axis, &lfo.start })
                *v = make (0.0f);
            for (auto* r : { &lfo.rate, &lfo.beat, &lfo.phase, &lfo.rise, &lfo.delay, &lfo.riseB,
                             &lfo.delayB, &lfo.smooth, &lfo.chaos })
                r->value = make (0.0f);
            for (auto& b : lfo.bus)
                b.value = make (0.0f);
        }
        engine.lfoShapeTables = shapes.data();
        engine.lfoPathTables = paths.data();
    }

    std::atomic<float>* make (float v) { return &values.emplace_back (v); }
};

/** A voice's LFOs with parameters, an engine state and a matrix of their own (which
    modulates nothing): every parameter at 0, every LFO on the "Sine" shape and none read
    until the caller says so. Shared by the stage's tests and its benchmark. */
struct VoiceLfosRig : LfoParamsRig
{
    VoiceMatrix matrix;
    VoiceMatrix::Sources sources {};
    VoiceLfos lfos;

    VoiceLfosRig()
    {
        for (auto& s : shapes)
            s.publish (Mod::shapeFromString ({}));
        engine.lfoInUse.fill (false);
    }
};
