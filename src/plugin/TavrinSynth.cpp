#include "plugin/TavrinSynth.h"

#include "engine/EngineState.h"
#include "engine/voice/SynthVoice.h"

#include <algorithm>
#include <typeinfo>

namespace
{
    /** The voice as the engine's own voice type, or null. The voice loops run for every
        note-on over every voice, and a chord of many notes makes that thousands of casts:
        the exact type is one comparison, and only another type pays for dynamic_cast. */
    SynthVoice* asSynthVoice (juce::SynthesiserVoice* voice) noexcept
    {
        if (voice != nullptr && typeid (*voice) == typeid (SynthVoice))
            return static_cast<SynthVoice*> (voice);
        return dynamic_cast<SynthVoice*> (voice);
    }
}

TavrinSynth::~TavrinSynth() = default;

//==============================================================================
void TavrinSynth::noteOn (int midiChannel, int midiNoteNumber, float velocity)
{
    ++noteOnCounter;

    const auto countBefore = heldCount;

    auto previousKey = -1;
    for (auto i = heldCount; --i >= 0;)
    {
        if (held[(size_t) i].note != midiNoteNumber)
        {
            previousKey = held[(size_t) i].note;
            break;
        }
    }

    // A key already held moves to the top; a full stack keeps its keys and the note still plays.
    removeHeld (midiNoteNumber);
    if (heldCount < maxHeldNotes)
    {
        held[(size_t) heldCount++] = { midiNoteNumber, velocity };
        markHeld (midiNoteNumber, true);
    }

    const auto mono = isMono();
    auto glideFrom = lastNote;
    auto glide = lastNote >= 0 && (portaAlwaysRef.on() || countBefore > 0);

    // Polyphonic notes glide from the key still held before them, whatever portaAlways says.
    if (! mono && previousKey >= 0)
    {
        glideFrom = previousKey;
        glide = true;
    }

    setGlide (glideFrom, glide);

    if (mono)
        monoNoteOn (midiChannel, midiNoteNumber, velocity, glide, countBefore);
    else
        polyNoteOn (midiChannel, midiNoteNumber, velocity);

    lastNote = midiNoteNumber;
}

void TavrinSynth::noteOff (int midiChannel, int midiNoteNumber, float velocity, bool allowTailOff)
{
    removeHeld (midiNoteNumber);

    if (isMono())
        monoNoteOff (velocity, allowTailOff, midiNoteNumber);
    else
        polyNoteOff (midiChannel, midiNoteNumber, velocity, allowTailOff);
}

//==============================================================================
void TavrinSynth::markHeld (int note, bool isHeld) noexcept
{
    if (note < 0 || note >= 128)
        return;

    const auto bit = uint64_t { 1 } << (note & 63);
    auto& word = heldKeys[(size_t) (note >> 6)];
    word = isHeld ? (word | bit) : (word & ~bit);
}

void TavrinSynth::removeHeld (int note) noexcept
{
    // A chord's keys are new ones: the mask answers for them without a look at the stack.
    // Keys outside the MIDI range have no bit and are looked for.
    if (note >= 0 && note < 128 && ((heldKeys[(size_t) (note >> 6)] >> (note & 63)) & 1u) == 0)
        return;

    for (auto i = 0; i < heldCount; ++i)
    {
        if (held[(size_t) i].note == note)
        {
            std::copy (held.begin() + i + 1, held.begin() + heldCount, held.begin() + i);

            --heldCount;
            markHeld (note, false);
            return;
        }
    }
}

void TavrinSynth::setGlide (int fromNote, bool glide) noexcept
{
    if (engineState != nullptr)
    {
        engineState->glideFromNote = fromNote;
        engineState->glide = glide;
    }
}

//==============================================================================
void TavrinSynth::monoNoteOn (int midiChannel, int midiNoteNumber, float velocity, bool glide, int countBefore)
{
    const juce::ScopedLock sl (lock);

    if (voices.isEmpty())
        return;

    auto* voice = voices.getUnchecked (0);

    if (auto* synthVoice = asSynthVoice (voice); synthVoice != nullptr && voice->isVoiceActive())
    {
        const auto retrigger = ! (countBefore > 0 && legatoRef.on());
        synthVoice->legatoNote (midiNoteNumber, velocity, glide, retrigger);
        voice->setKeyDown (true);
    }
    else if (! sounds.isEmpty())
    {
        startVoice (voice, sounds.getUnchecked (0).get(), midiChannel, midiNoteNumber, velocity);
    }

    monoNote = midiNoteNumber;
}

void TavrinSynth::renderVoices (juce::AudioBuffer<float>& buffer, int startSample, int numSamples)
{
    // After note-ons, whose voices meet their render state cold, each voice asks the cache
    // for the next active voice's state while it renders; held notes render as the base
    // class does.
    const auto afterNoteOns = noteOnCounter != noteOnsRendered;
    noteOnsRendered = noteOnCounter;

    for (int i = 0; i < voices.size(); ++i)
    {
        if (afterNoteOns && i + 1 < voices.size())
            if (const auto* next = asSynthVoice (voices.getUnchecked (i + 1)); next != nullptr && next->isVoiceActive())
                next->prefetchNoteStart();

        voices.getUnchecked (i)->renderNextBlock (buffer, startSample, numSamples);
    }
}

void TavrinSynth::polyNoteOn (int midiChannel, int midiNoteNumber, float velocity)
{
    const juce::ScopedLock sl (lock);

    // A key struck again while its old voice still sounds (released or pedalled) fades the old
    // voice out quickly; the note restarts on a fresh voice rather than on the old one. The
    // first sound's pass over the voices does that on its way.
    auto faded = false;

    for (auto* sound : sounds)
    {
        if (! (sound->appliesToNote (midiNoteNumber) && sound->appliesToChannel (midiChannel)))
            continue;

        const auto scan = scanVoices (sound, midiChannel, midiNoteNumber, faded ? sameNoteStop : sameNoteFadeAndStop);
        faded = true;
        auto* voice = chooseVoice (scan, sound, midiNoteNumber, isNoteStealingEnabled());

        // A chord starts voice after voice: each start asks the cache for the state of the
        // voice the next note will most likely take (the first free one), so that its misses
        // overlap with this start instead of stalling the next one.
        if (voice != prefetchedVoice)
            if (const auto* v = asSynthVoice (voice))
                v->prefetchNoteStart();

        startVoice (voice, sound, midiChannel, midiNoteNumber, velocity);

        // Starting a voice frees none, so the first free voice is now the first the pass
        // found, unless that one was just taken.
        prefetchedVoice = voice != nullptr && voice == scan.firstFree ? scan.secondFree : scan.firstFree;
        if (const auto* next = asSynthVoice (prefetchedVoice))
            next->prefetchNoteStart();
    }

    if (! faded)
        for (auto* voice : voices)
            if (voice->getCurrentlyPlayingNote() == midiNoteNumber && voice->isVoiceActive() && voice->isPlayingChannel (midiChannel))
                if (auto* synthVoice = asSynthVoice (voice))
                    synthVoice->startFadeOut();
}

void TavrinSynth::monoNoteOff (float velocity, bool allowTailOff, int midiNoteNumber)
{
    const juce::ScopedLock sl (lock);

    if (voices.isEmpty())
        return;

    auto* voice = voices.getUnchecked (0);
    auto* synthVoice = asSynthVoice (voice);

    // Releasing a key that is not the sounding one only shortens the stack.
    if (synthVoice == nullptr || ! voice->isVoiceActive() || midiNoteNumber != monoNote)
        return;

    if (heldCount == 0)
    {
        voice->stopNote (velocity, allowTailOff);
        return;
    }

    const auto fallBack = held[(size_t) (heldCount - 1)];
    setGlide (lastNote, lastNote >= 0);
    synthVoice->legatoNote (fallBack.note, fallBack.velocity, lastNote >= 0, ! legatoRef.on());
    monoNote = fallBack.note;
    lastNote = fallBack.note;
}

void TavrinSynth::polyNoteOff (int midiChannel, int midiNoteNumber, float velocity, bool allowTailOff)
{
    const juce::ScopedLock sl (lock);

    for (auto* voice : voices)
    {
        if (voice->getCurrentlyPlayingNote() != midiNoteNumber || ! voice->isPlayingChannel (midiChannel))
            continue;

        if (auto* sound = voice->getCurrentlyPlayingSound().get())
        {
            if (sound->appliesToNote (midiNoteNumber) && sound->appliesToChannel (midiChannel))
            {
                voice->setKeyDown (false);

                if (! (voice->isSustainPedalDown() || voice->isSostenutoPedalDown()))
                    voice->stopNote (velocity, allowTailOff);
            }
        }
    }
}

//==============================================================================
juce::SynthesiserVoice* TavrinSynth::findFreeVoice (juce::SynthesiserSound* sound, int midiChannel,
                                                    int midiNoteNumber, bool stealIfNoneAvailable) const
{
    const juce::ScopedLock sl (lock);
    return chooseVoice (scanVoices (sound, midiChannel, midiNoteNumber, sameNoteKeep), sound, midiNoteNumber, stealIfNoneAvailable);
}

TavrinSynth::VoiceScan TavrinSynth::scanVoices (juce::SynthesiserSound* sound, int midiChannel, int midiNoteNumber,
                                                SameNote sameNote) const noexcept
{
    // One pass over the voices finds what the choice needs: how many sound and are not on
    // their way out, the victim (a released voice before a held one, an older one before a
    // newer one), the oldest voice already fading and the first two free voices. A voice on
    // the note is faded and released first when asked, which changes only that voice, so
    // each voice is looked at as a pass after those would see it.
    VoiceScan scan;
    const auto synthVoicesPlay = SynthVoice::playsSound (sound);

    for (auto* voice : voices)
    {
        auto* candidate = asSynthVoice (voice);

        if (sameNote != sameNoteKeep && voice->getCurrentlyPlayingNote() == midiNoteNumber && voice->isPlayingChannel (midiChannel))
        {
            if (sameNote == sameNoteFadeAndStop && candidate != nullptr && voice->isVoiceActive())
                candidate->startFadeOut();
            voice->stopNote (1.0f, true);
        }

        const auto plays = candidate != nullptr ? synthVoicesPlay : voice->canPlaySound (sound);

        if (! (candidate != nullptr ? candidate->isVoiceActive() : voice->isVoiceActive()))
        {
            if (plays && scan.firstFree == nullptr)
                scan.firstFree = voice;
            else if (plays && scan.secondFree == nullptr)
                scan.secondFree = voice;
            continue;
        }

        const auto fading = candidate != nullptr && candidate->isFading();
        if (! fading)
            ++scan.sounding;

        if (candidate == nullptr || ! plays)
            continue;

        if (fading)
        {
            if (scan.oldestFading == nullptr || candidate->noteStamp < scan.oldestFading->noteStamp)
                scan.oldestFading = candidate;
            continue;
        }

        if (scan.victim == nullptr)
        {
            scan.victim = candidate;
            continue;
        }

        const auto candidateUp = ! candidate->isKeyDown();
        const auto victimUp = ! scan.victim->isKeyDown();

        if (candidateUp != victimUp ? candidateUp : candidate->noteStamp < scan.victim->noteStamp)
            scan.victim = candidate;
    }

    return scan;
}

juce::SynthesiserVoice* TavrinSynth::chooseVoice (const VoiceScan& scan, juce::SynthesiserSound* sound, int midiNoteNumber,
                                                  bool stealIfNoneAvailable) const noexcept
{
    const auto limit = juce::jlimit (1, juce::jmax (1, voices.size()), polyVoicesRef.index());

    if (scan.sounding < limit)
    {
        if (scan.firstFree != nullptr)
            return scan.firstFree;

        return stealIfNoneAvailable ? stealOldest (sound, midiNoteNumber) : nullptr;
    }

    if (! stealIfNoneAvailable)
        return nullptr;

    if (scan.victim == nullptr)
        return stealOldest (sound, midiNoteNumber);

    // Fading the victim changes neither the free voices nor the fading ones the pass found.
    scan.victim->startFadeOut();

    if (scan.firstFree != nullptr)
        return scan.firstFree;

    // Cutting a voice that is already on its way out is less audible than cutting the
    // victim, which is left to finish its fade.
    if (scan.oldestFading != nullptr)
        return scan.oldestFading;

    return scan.victim;
}

/*  The base class's choice of voice to steal, made without its scratch list: the base
    clears that list on every call, which frees its storage, and refills it, which allocates
    again on the audio thread. The voice chosen is the same: the oldest voice on the note;
    else, sparing the lowest and highest held notes, the oldest released voice, the oldest
    voice without a key down, the oldest voice; else the highest, then the lowest note. */
juce::SynthesiserVoice* TavrinSynth::stealOldest (juce::SynthesiserSound* sound, int midiNoteNumber) const noexcept
{
    juce::SynthesiserVoice* low = nullptr;
    juce::SynthesiserVoice* top = nullptr;

    for (auto* voice : voices)
    {
        if (! voice->canPlaySound (sound) || voice->isPlayingButReleased())
            continue;

        const auto note = voice->getCurrentlyPlayingNote();

        if (low == nullptr || note < low->getCurrentlyPlayingNote())
            low = voice;

        if (top == nullptr || note > top->getCurrentlyPlayingNote())
            top = voice;
    }

    if (top == low)
        top = nullptr;

    const auto oldestWhere = [this, sound] (auto&& accept) -> juce::SynthesiserVoice*
    {
        juce::SynthesiserVoice* oldest = nullptr;

        for (auto* voice : voices)
            if (voice->canPlaySound (sound) && accept (*voice) && (oldest == nullptr || voice->wasStartedBefore (*oldest)))
                oldest = voice;

        return oldest;
    };

    const auto unprotected = [low, top] (const juce::SynthesiserVoice& v) { return &v != low && &v != top; };

    if (auto* v = oldestWhere ([midiNoteNumber] (const juce::SynthesiserVoice& voice) { return voice.getCurrentlyPlayingNote() == midiNoteNumber; }))
        return v;

    if (auto* v = oldestWhere ([&] (const juce::SynthesiserVoice& voice) { return unprotected (voice) && voice.isPlayingButReleased(); }))
        return v;

    if (auto* v = oldestWhere ([&] (const juce::SynthesiserVoice& voice) { return unprotected (voice) && ! voice.isKeyDown(); }))
        return v;

    if (auto* v = oldestWhere (unprotected))
        return v;

    return top != nullptr ? top : low;
}
