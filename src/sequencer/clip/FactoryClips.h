#pragma once

#include "sequencer/clip/ClipAdv.h"

#include <juce_data_structures/juce_data_structures.h>

#include <array>
#include <functional>
#include <vector>

/** The note clips and clip banks that ship with the synthesizer, built in code.

    The catalogue is a constant list of recipes: every call of a recipe builds a new clip, so
    editing a loaded clip never changes the catalogue. A position in either list is the
    identity the clip page's menus use, so the order of both lists is part of the interface.
    Message thread only; building a clip allocates.
*/
namespace FactoryClips
{
    /** One catalogue entry. */
    struct Item
    {
        /** The menu group. */
        juce::String category;
        /** Unique in the catalogue; also the built clip's name. */
        juce::String name;
        /** Builds a fresh clip, its notes in clip order (by start, then pitch). */
        std::function<ClipAdv::Clip()> build;
    };

    /** One factory clip bank: the catalogue names for slots 1..12, empty for a slot that
        gets a default clip. */
    struct Bank
    {
        juce::String name;
        std::array<juce::String, ClipAdv::numClips> clips;
    };

    /** [message] The 48 catalogue entries in menu order. Built on the first call (thread-safe);
        later calls return the same list. */
    const std::vector<Item>& all();

    /** [message] A new clip from the first entry named exactly name (case-sensitive); a
        default clip with an empty name when none is. Allocates. */
    ClipAdv::Clip find (const juce::String& name);

    /** [message] The 5 factory clip banks in menu order, built on the first call. */
    const std::vector<Bank>& banks();

    /** [message] A "TavrinClipBank" tree of find() of the bank's twelve names in slot order,
        ready for the processor's clip-bank loader. Allocates. */
    juce::ValueTree bankTree (const Bank& bank);
}
