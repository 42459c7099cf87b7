#include "plugin/TavrinSynth.h"

#include "engine/EngineState.h"
#include "engine/VoicePath.h"
#include "engine/voice/SynthVoice.h"

#include <algorithm>
#include <typeinfo>

#if defined (__SSE2__) || defined (_M_X64)
 #include <emmintrin.h>
#endif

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
    voiceFactsHold = false;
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
    voiceFactsHold = false;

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

void TavrinSynth::renderNextBlock (juce::AudioBuffer<float>& buffer, const juce::MidiBuffer& midi, int startSample, int numSamples)
{
    insideBlock = true;
    voiceFactsHold = false;
    juce::Synthesiser::renderNextBlock (buffer, midi, startSample, numSamples);
    insideBlock = false;
    voiceFactsHold = false;
}

void TavrinSynth::handleMidiEvent (const juce::MidiMessage& message)
{
    if (! message.isNoteOn())
        voiceFactsHold = false;
    juce::Synthesiser::handleMidiEvent (message);
}

void TavrinSynth::renderVoices (juce::AudioBuffer<float>& buffer, int startSample, int numSamples)
{
    // Rendering ends notes and fades: the facts a chord's note-ons kept no longer hold.
    voiceFactsHold = false;

    // After note-ons, whose voices meet their render state cold, each voice asks the cache
    // for the render state of the active voice two places on while it renders (the first
    // two are asked for before the loop); held notes render as the base class does. The
    // note starts asked only for what they touch themselves, so this part of the chord's
    // memory traffic overlaps with the renders rather than with the note starts.
    const auto afterNoteOns = noteOnCounter != noteOnsRendered;
    noteOnsRendered = noteOnCounter;

    if (afterNoteOns)
        for (int i = 0; i < juce::jmin (2, voices.size()); ++i)
            if (const auto* v = asSynthVoice (voices.getUnchecked (i)); v != nullptr && v->isVoiceActive())
                v->prefetchFirstRender();

    for (int i = 0; i < voices.size(); ++i)
    {
        if (afterNoteOns && i + 2 < voices.size())
            if (const auto* next = asSynthVoice (voices.getUnchecked (i + 2)); next != nullptr && next->isVoiceActive())
                next->prefetchFirstRender();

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

        if (voice != nullptr)
        {
            refreshFacts (voice == scan.firstFree ? scan.firstFreeIndex : voices.indexOf (voice));
        }
        voiceFactsHold = insideBlock;

        // Starting a voice frees none, so the first free voice is now the first the pass
        // found, unless that one was just taken.
        prefetchedVoice = voice != nullptr && voice == scan.firstFree ? scan.secondFree : scan.firstFree;
        if (const auto* next = asSynthVoice (prefetchedVoice))
            next->prefetchNoteStart();
    }

    if (! faded)
    {
        voiceFactsHold = false;

        for (auto* voice : voices)
            if (voice->getCurrentlyPlayingNote() == midiNoteNumber && voice->isVoiceActive() && voice->isPlayingChannel (midiChannel))
                if (auto* synthVoice = asSynthVoice (voice))
                    synthVoice->startFadeOut();
    }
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

TavrinSynth::VoiceFacts TavrinSynth::readFacts (int index) const noexcept
{
    auto* voice = voices.getUnchecked (index);

    VoiceFacts f;
    f.note = voice->getCurrentlyPlayingNote();
    f.keyUp = ! voice->isKeyDown();

    if (const auto* candidate = asSynthVoice (voice))
    {
        f.engineVoice = true;
        f.active = candidate->isVoiceActive();
        f.fading = candidate->isFading();
        f.noteStamp = candidate->noteStamp;
    }
    else
    {
        f.active = voice->isVoiceActive();
    }

    return f;
}

void TavrinSynth::FactWord::store (int j, const VoiceFacts& f) noexcept
{
    const auto bit = uint64_t { 1 } << j;
    const auto put = [bit] (uint64_t& word, bool on) { word = on ? (word | bit) : (word & ~bit); };
    put (active, f.active);
    put (fading, f.fading);
    put (keyUp, f.keyUp);
    put (engine, f.engineVoice);
    notes[(size_t) j] = f.note;
    stamps[(size_t) j] = f.noteStamp;
}

void TavrinSynth::refreshFacts (int index) const noexcept
{
    if (index >= 0 && index < juce::jmin (voices.size(), maxKeptVoices))
        keptFacts[(size_t) (index / 64)].store (index % 64, readFacts (index));
}

TavrinSynth::FactWord& TavrinSynth::factsOf (int first, FactWord& fresh) const noexcept
{
    if (first < juce::jmin (voices.size(), maxKeptVoices))
        return keptFacts[(size_t) (first / 64)];

    const auto count = juce::jmin (64, voices.size() - first);
    for (int j = 0; j < count; ++j)
        fresh.store (j, readFacts (first + j));
    return fresh;
}

uint64_t TavrinSynth::playsMask (const FactWord& w, int first, juce::SynthesiserSound* sound, bool synthVoicesPlay) const noexcept
{
    const auto count = juce::jmin (64, voices.size() - first);
    const auto inWord = count == 64 ? ~uint64_t { 0 } : (uint64_t { 1 } << count) - 1;

    auto plays = synthVoicesPlay ? (w.engine & inWord) : 0;
    for (auto others = ~w.engine & inWord; others != 0; others &= others - 1)
        if (voices.getUnchecked (first + __builtin_ctzll (others))->canPlaySound (sound))
            plays |= others & (~others + 1);
    return plays;
}

namespace
{
    /** A bit per note of notes[0..count) (count <= 64) that equals `note`. */
    uint64_t notesEqual (const int* notes, int count, int note) noexcept
    {
        uint64_t mask = 0;
        int j = 0;
#if defined (__SSE2__) || defined (_M_X64)
        const auto wanted = _mm_set1_epi32 (note);
        for (; j + 4 <= count; j += 4)
        {
            const auto equal = _mm_cmpeq_epi32 (_mm_loadu_si128 (reinterpret_cast<const __m128i*> (notes + j)), wanted);
            mask |= (uint64_t) (unsigned) _mm_movemask_ps (_mm_castsi128_ps (equal)) << j;
        }
#endif
        for (; j < count; ++j)
            mask |= (uint64_t) (notes[j] == note) << j;
        return mask;
    }
}

TavrinSynth::VoiceScan TavrinSynth::scanVoices (juce::SynthesiserSound* sound, int midiChannel, int midiNoteNumber,
                                                SameNote sameNote) const noexcept
{
    // One pass over the voices finds how many sound and are not on their way out and the
    // first two free voices; the victim and the oldest fading voice are looked for only when
    // the choice needs them (findVictims). A voice on the note is faded and released first
    // when asked, which changes only that voice, so each voice is looked at as a pass after
    // those would see it. The pass goes 64 voices at a time over their facts: the kept ones
    // when they hold, else read afresh from every voice, and always afresh past the voices
    // kept.
    VoiceScan scan;
    scan.sound = sound;
    scan.synthVoicesPlay = SynthVoice::playsSound (sound);
    const auto numVoices = voices.size();

    // The plain path reads every voice's facts afresh for every note.
    if (! voiceFactsHold || VoicePath::plain)
        for (int i = 0; i < juce::jmin (numVoices, maxKeptVoices); ++i)
            keptFacts[(size_t) (i / 64)].store (i % 64, readFacts (i));

    FactWord fresh;

    for (int first = 0; first < numVoices; first += 64)
    {
        auto& w = factsOf (first, fresh);

        if (sameNote != sameNoteKeep)
        {
            for (auto onNote = notesEqual (w.notes.data(), juce::jmin (64, numVoices - first), midiNoteNumber); onNote != 0; onNote &= onNote - 1)
            {
                const auto j = __builtin_ctzll (onNote);
                auto* voice = voices.getUnchecked (first + j);

                if (! voice->isPlayingChannel (midiChannel))
                    continue;

                if (sameNote == sameNoteFadeAndStop && ((w.engine & w.active) >> j & 1u) != 0)
                    static_cast<SynthVoice*> (voice)->startFadeOut();
                voice->stopNote (1.0f, true);
                w.store (j, readFacts (first + j));
            }
        }

        const auto plays = playsMask (w, first, sound, scan.synthVoicesPlay);

        for (auto free = ~w.active & plays; free != 0 && scan.secondFree == nullptr; free &= free - 1)
        {
            const auto i = first + __builtin_ctzll (free);
            if (scan.firstFree == nullptr)
            {
                scan.firstFree = voices.getUnchecked (i);
                scan.firstFreeIndex = i;
            }
            else
            {
                scan.secondFree = voices.getUnchecked (i);
            }
        }

        const auto count = juce::jmin (64, numVoices - first);
        const auto inWord = count == 64 ? ~uint64_t { 0 } : (uint64_t { 1 } << count) - 1;
        scan.sounding += __builtin_popcountll (w.active & ~w.fading & inWord);
    }

    return scan;
}

TavrinSynth::Victims TavrinSynth::findVictims (const VoiceScan& scan, bool withOldestFading) const noexcept
{
    // Over the voices that play the sound and sound: the victim among those not fading (a
    // released voice before a held one, an older one before a newer one, the first of equals)
    // and, when asked, the oldest of those fading. Nothing changed since the pass, so the
    // facts it left still hold.
    std::array<FactWord, 1> fresh;

    // Voices first..first + 63 that play the sound and sound: the fading ones, or those not
    // fading (only those with the key up when `onlyUp`).
    const auto setOf = [this, &scan] (const FactWord& w, int first, bool ofFading, bool onlyUp)
    {
        const auto candidates = w.active & w.engine & playsMask (w, first, scan.sound, scan.synthVoicesPlay);
        return ofFading ? (candidates & w.fading) : (candidates & ~w.fading & (onlyUp ? w.keyUp : ~uint64_t { 0 }));
    };

    // The oldest of such a set over all the voices, the first of equal stamps.
    const auto oldest = [this, &fresh, &setOf] (bool ofFading, bool onlyUp, int& index)
    {
        SynthVoice* best = nullptr;
        int64_t bestStamp = 0;
        for (int first = 0; first < voices.size(); first += 64)
        {
            const auto& w = factsOf (first, fresh[0]);
            for (auto m = setOf (w, first, ofFading, onlyUp); m != 0; m &= m - 1)
            {
                const auto j = __builtin_ctzll (m);
                if (best == nullptr || w.stamps[(size_t) j] < bestStamp)
                {
                    best = static_cast<SynthVoice*> (voices.getUnchecked (first + j));
                    bestStamp = w.stamps[(size_t) j];
                    index = first + j;
                }
            }
        }
        return best;
    };

    auto anyUp = false;
    for (int first = 0; first < voices.size() && ! anyUp; first += 64)
        anyUp = setOf (factsOf (first, fresh[0]), first, false, true) != 0;

    Victims found;
    found.victim = oldest (false, anyUp, found.victimIndex);
    if (withOldestFading)
    {
        int unused = -1;
        found.oldestFading = oldest (true, false, unused);
    }
    return found;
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

    // The oldest fading voice is taken only when no voice is free.
    const auto found = findVictims (scan, scan.firstFree == nullptr);

    if (found.victim == nullptr)
        return stealOldest (sound, midiNoteNumber);

    // Fading the victim changes neither the free voices nor the fading ones the pass found.
    found.victim->startFadeOut();
    refreshFacts (found.victimIndex);

    if (scan.firstFree != nullptr)
        return scan.firstFree;

    // Cutting a voice that is already on its way out is less audible than cutting the
    // victim, which is left to finish its fade.
    if (found.oldestFading != nullptr)
        return found.oldestFading;

    return found.victim;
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
