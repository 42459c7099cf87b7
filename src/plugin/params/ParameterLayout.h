#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

/** The instrument's own 1051 parameters, in the order a host sees them: the three
    oscillators, the mixing sources and their routing, the global filter, the envelopes,
    the LFOs, the macros, the sequencer, clip and arpeggiator controls, performance and
    output, the voice filters, the lab branches and the key maps. [any] Allocates. */
juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout();

/** The whole host-visible layout: the instrument's parameters, then every effect
    parameter of the three racks. [any] Allocates. */
juce::AudioProcessorValueTreeState::ParameterLayout makeParameterLayout();

/** The number of parameters createParameterLayout() adds. */
constexpr int numInstrumentParameters = 1051;

/** The text of the clip launch quantisation: the clip quantisation name at v clamped to
    0..13 ("Clip's" .. "4 bars"). [any] */
juce::String clipQuantText (int v);

/** The Geiger count in events per second: one decimal below 10 ("2.5 /s"), else JUCE's
    compact form ("60 /s"). [any] */
juce::String geigerRateText (float eventsPerSecond);
