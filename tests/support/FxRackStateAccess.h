#pragma once

#include "plugin/TavrinAudioProcessor.h"
#include "plugin/racks/FxRackState.h"

/** Lets the tests and benchmarks see inside a processor's effect racks: the plans the audio
    side runs, the rack flag, the engines' unit banks, the convolution loader, the shaper
    curves and tables, and the display read-outs. */
struct FxRackStateAccess
{
    static FxRackState& of (TavrinAudioProcessor& p) noexcept { return p.fxRackState(); }

    static const FxChainPlan& activePlan (const TavrinAudioProcessor& p, int rack) { return p.fxRackState().activeRackPlans[(size_t) rack]; }
    static int publishedVersion (const TavrinAudioProcessor& p, int rack) { return p.fxRackState().publishedRackVersions[(size_t) rack].load(); }
    static SpinFlag& rackFlag (TavrinAudioProcessor& p) { return of (p).rackFlag; }

    static FxUnitBank& bank (TavrinAudioProcessor& p, int bus, int instance) { return of (p).fxBuses[(size_t) bus].bank (instance); }
    static const FxUnitBank& bank (const TavrinAudioProcessor& p, int bus, int instance) { return p.fxRackState().fxBuses[(size_t) bus].bank (instance); }
    static const ConvolutionLoader& convolutionLoader (TavrinAudioProcessor& p) { return of (p).convolutionLoader; }

    static std::vector<Mod::ShapePoint>& shaperCurve (TavrinAudioProcessor& p, int unit, int curve) { return of (p).shaperCurves[(size_t) unit][(size_t) curve]; }
    static const DoubleBufferedTable<float, 257>& shaperTable (TavrinAudioProcessor& p, int unit, int curve) { return of (p).shaperTables[(size_t) unit][(size_t) curve]; }

    /** All nine read-outs (rack * 3 + instance). */
    static std::array<FxDisplayFeed, 9>& feeds (TavrinAudioProcessor& p) { return of (p).fxDisplayFeeds; }
};
