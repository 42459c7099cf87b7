/*
 * Joins three sound lists by appending to the FM vector; move iterators hand the entries over
 * instead of copying them, and the insert order sets the final order.
 */
#include "factory/FactoryExtraLibrary.h"

#include "factory/FactoryAnalogList.h"
#include "factory/FactoryFmList.h"
#include "factory/FactorySequenceList.h"

#include <iterator>

std::vector<Def> extraLibrary()
{
    auto sounds = fmSoundList();
    auto analog = analogSoundList();
    auto sequences = sequenceSoundList();
    sounds.insert (sounds.end(), std::make_move_iterator (analog.begin()), std::make_move_iterator (analog.end()));
    sounds.insert (sounds.end(), std::make_move_iterator (sequences.begin()), std::make_move_iterator (sequences.end()));
    return sounds;
}
