#pragma once

#include <juce_core/juce_core.h>

class TavrinAudioProcessor;
struct ModDestination;

/*  Readable names for modulation destinations and effects, shared by the matrix, the effect
    racks, the mixer and the Lab. Message thread only (parseFxDestination keeps an unlocked
    cache).
*/

/** Where an effect parameter lives: bus -1 for a parameter of no effect, else 0 main rack,
    1 bus 1, 2 bus 2; instance 0..2; type 0..16 in registry order (-1 with bus -1). */
struct FxDestination
{
    int bus = -1;
    int instance = 0;
    int type = -1;

    bool operator== (const FxDestination&) const = default;
};

/** The family of a parameter id, 0..18: 0..2 the oscillators, 3 sub, 4 noise, 5 everything
    else (mixer, ring, FM, arpeggiator switches), 6 and 7 the voice filters, 8 global filter
    and amp, 9 envelopes, 10 LFOs, 11 main rack, 12 bus 1 rack, 13 bus 2 rack, 14 voice and
    sequencer, 15 arpeggiator modulation, 16 macros, 17 clip player, 18 Lab branches. */
int paramGroupIndex (const juce::String& parameterId);

/** The name an effect type (0..16) is shown by; "Equalizer" and "Hyper/Dimension" differ
    from the registry's names. */
juce::String fxTypeDisplayName (int type);

/** An effect instance's name: the type's display name, then " 2" or " 3" for instances 1, 2. */
juce::String fxSlotDisplayName (int type, int instance);

/** The rack, instance and type of an effect parameter from its id; the longest matching
    "fx" / "fb1" / "fb2" [+ "x" k] + short id wins. Cached per id for the program's life. */
FxDestination parseFxDestination (const ModDestination& destination);

/** The text of destination index d: its parameter name, for an effect parameter as
    "Bus 1: " / "Bus 2: " (none for the main rack) + instance name + " " + label.
    Empty for an index outside the list. */
juce::String destinationDisplayName (const TavrinAudioProcessor& processor, int d);
