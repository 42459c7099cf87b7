/*
 * Turns a list of gene values into a playable sound on the processor. prepareProcessor must run
 * first: it resets the sound, loads the target's table or sample into the third oscillator and
 * fixes the settings that genes do not reach. writeGenome can then run repeatedly over that state.
 * It reduces the target to a few flags, passes them with the genes through the four write
 * functions, and finally reconciles the modulation slots with the list from slotWishes. Gene
 * numbers are plain indexes shared between these functions and isDiscreteGene, so a gene's role
 * has to change in all of them together.
 */
#include "lab/TavrinClone.h"

#include "fx/FxRackLayout.h"
#include "lab/CloneGeneMaps.h"
#include "fx/FxParamNames.h"
#include "params/ParamIds.h"
#include "params/ParamSuffix.h"
#include "plugin/PlayedTables.h"
#include "plugin/TavrinAudioProcessor.h"
#include "plugin/content/OscContentState.h"
#include "plugin/mod/ModMatrixState.h"
#include "plugin/racks/FxRackState.h"

// Turning a genome into a patch: the parameter writes in a fixed order, the eleven
// modulation slots, and the starting state every genome is written over.

namespace
{
    /** Writes parameters by id, skipping ids the processor does not have. */
    struct ParameterWriter
    {
        TavrinAudioProcessor& processor;
        // On by default, so writing a genome leaves untouched parameters alone; prepareProcessor
        // passes false to write its starting values whatever the parameters hold.
        bool onlyChanges = true;

        /** A value in the parameter's own units, snapped to a legal value and converted to 0..1. */
        void value (const juce::String& id, float v) const
        {
            // An unknown id gives a null pointer here and the write is dropped silently, so a
            // misspelt id shows up only as a parameter that does not move.
            if (auto* p = processor.apvts.getParameter (id))
                write (*p, p->convertTo0to1 (v));
        }

        /** The parameter's normalised 0..1 position itself. */
        void norm (const juce::String& id, float v) const
        {
            if (auto* p = processor.apvts.getParameter (id))
                write (*p, v);
        }

        void flag (const juce::String& id, bool on) const { value (id, on ? 1.0f : 0.0f); }

    private:
        void write (juce::RangedAudioParameter& p, float normalised) const
        {
            // Clamping comes before the comparison, so an out-of-range gene that clamps to the
            // current position counts as unchanged.
            normalised = juce::jlimit (0.0f, 1.0f, normalised);
            if (! onlyChanges || std::abs (normalised - p.getValue()) > 1e-6f)
                p.setValueNotifyingHost (normalised);
        }
    };

    /** The target's classes as the genome table reads them. */
    struct Flags
    {
        // PN needs the percussive flag plus at least one of the two noise flags. A percussive
        // target with only a noisy tail therefore sets PN while Z stays false.
        explicit Flags (const CloneTarget& t)
            : P (t.percussive), Z (t.noisy), T (t.noisyTail), A (t.tableAvailable), H (t.sampleInOscC),
              PN (t.percussive && (t.noisy || t.noisyTail))
        {
        }

        bool P, Z, T, A, H, PN;
    };

    // Writes the three oscillators, indexes 0 to 2. Values are written even for an oscillator that
    // is switched off, so the on flags alone decide what is heard. Both the flags and some ranges
    // depend on the target's classes, so the same genome gives different patches for different
    // targets.
    void writeOscillators (const ParameterWriter& w, const CloneGenome& g, const CloneTarget& t, const Flags& f)
    {
        // Repeated entries take up more positions in the list: 0 fills three of the five, so the
        // octave mostly stays put.
        static constexpr int octaves[] { -1, 0, 0, 0, 1 };
        static constexpr int semitones[] { 0, 0, 12, -12, 7, -5, 5 };

        // A noisy target keeps this oscillator off unless it is also percussive; the second
        // oscillator below has no such exception.
        w.flag (oscId (0, ParamSuffix::Osc::on), CloneGenes::on (g[67]) && (! f.Z || f.P));
        w.value (oscId (0, ParamSuffix::Osc::type), 0.0f);
        w.value (oscId (0, ParamSuffix::Osc::table), (float) CloneGenes::tableIndex (g[0]));
        w.norm (oscId (0, ParamSuffix::Osc::pos), g[1]);
        // The level starts at a floor, so this oscillator cannot be faded out by its level gene. A
        // gene of 0.5 gives 0.1 + 0.9 * 0.5 = 0.55, or 0.02 + 0.98 * 0.5 = 0.51 for percussive
        // noise.
        const auto base = f.PN ? 0.02f : 0.1f;
        w.value (oscId (0, ParamSuffix::Osc::level), base + (1.0f - base) * juce::jlimit (0.0f, 1.0f, g[2]));
        w.value (oscId (0, ParamSuffix::Osc::oct), (float) CloneGenes::pick (g[3], octaves));
        w.value (oscId (0, ParamSuffix::Osc::uniVoices), f.P ? 1.0f : (float) CloneGenes::pick (g[4], CloneGenes::unisonVoices));
        w.value (oscId (0, ParamSuffix::Osc::uniDetune), CloneGenes::range (g[5], 0.0f, 0.6f));
        w.value (oscId (0, ParamSuffix::Osc::uniWidth), g[49]);
        w.value (oscId (0, ParamSuffix::Osc::warp1Mode), (float) CloneGenes::pick (g[6], CloneGenes::warpModes()));
        w.value (oscId (0, ParamSuffix::Osc::warp1Amt), g[7]);
        // Gene 43 moves the tuning up to 10 either side of the target's own offset: 0.75 adds 5 to
        // fineCents, and 0.5 adds nothing.
        w.value (oscId (0, ParamSuffix::Osc::fine), (g[43] - 0.5f) * 20.0f + t.fineCents);

        w.flag (oscId (1, ParamSuffix::Osc::on), CloneGenes::on (g[8]) && ! f.Z);
        w.value (oscId (1, ParamSuffix::Osc::type), 0.0f);
        w.value (oscId (1, ParamSuffix::Osc::table), (float) CloneGenes::tableIndex (g[9]));
        w.norm (oscId (1, ParamSuffix::Osc::pos), g[10]);
        w.value (oscId (1, ParamSuffix::Osc::level), g[11]);
        w.value (oscId (1, ParamSuffix::Osc::semi), (float) CloneGenes::pick (g[12], semitones));
        w.value (oscId (1, ParamSuffix::Osc::fine), (g[13] - 0.5f) * 50.0f + t.fineCents);

        // With the sample loaded the gene alone decides. Otherwise the oscillator also needs an
        // available table and a target that is not percussive.
        w.flag (oscId (2, ParamSuffix::Osc::on), f.H ? CloneGenes::on (g[14]) : CloneGenes::on (g[14]) && f.A && ! f.P);
        if (f.H)
        {
            // Gene 15 has two jobs: with the sample it shapes the zone envelope, without it the
            // table position. Above 0.7 the zone sustains fully. Up to 0.7 it only decays, and the
            // decay grows with the gene: 0.35 gives 0.01 + 0.49 * 0.5 = 0.255.
            const auto sustained = g[15] > 0.7f;
            w.value (oscId (2, ParamSuffix::Osc::zoneS), sustained ? 1.0f : 0.0f);
            w.value (oscId (2, ParamSuffix::Osc::zoneD), sustained ? 0.6f : 0.01f + 0.49f * juce::jlimit (0.0f, 1.0f, g[15] / 0.7f));
            // The sustained release reads gene 39, which also drives the release of envelope index
            // 0, so the two move together.
            w.value (oscId (2, ParamSuffix::Osc::zoneR), sustained ? CloneGenes::range (g[39], 0.02f, 1.0f) : 0.05f);
        }
        else
        {
            w.norm (oscId (2, ParamSuffix::Osc::pos), g[15]);
        }
        w.value (oscId (2, ParamSuffix::Osc::level), g[16]);
        // The sample's tuning comes from the octave and semitone that prepareProcessor sets, so
        // the target's fine offset is written only for the table.
        if (! f.H)
            w.value (oscId (2, ParamSuffix::Osc::fine), t.fineCents);
    }

    void writeSubAndNoise (const ParameterWriter& w, const CloneGenome& g, const Flags& f)
    {
        static constexpr int subShapes[] { 0, 1, 2, 3 };
        static constexpr int subOctaves[] { -2, -1, -1 };

        // Any noisy target loses the sub, percussive or not.
        w.flag (ParamIds::subOn.getParamID(), CloneGenes::on (g[17]) && ! f.Z);
        w.value (ParamIds::subLevel.getParamID(), g[18]);
        w.value (ParamIds::subShape.getParamID(), (float) CloneGenes::pick (g[19], subShapes));
        w.value (ParamIds::subOct.getParamID(), (float) CloneGenes::pick (g[20], subOctaves));

        // A noisy tail forces the noise on whatever gene 21 says.
        w.flag (ParamIds::noiseOn.getParamID(), f.T || CloneGenes::on (g[21]));
        // With gene 72 on, the envelope 4 slot sets the noise level instead.
        w.value (ParamIds::noiseLevel.getParamID(), CloneGenes::on (g[72]) ? 0.0f : g[22]);
        // This decay belongs to the envelope that takes over the noise level when gene 72 is on;
        // its other stages were fixed by prepareProcessor.
        w.norm (envId (3, ParamSuffix::Env::d), CloneGenes::range (g[73], 0.02f, 0.55f));
        w.value (ParamIds::noiseType.getParamID(), (float) CloneGenes::pick (g[23], CloneGenes::noiseTypes()));
        w.norm (ParamIds::noiseCutoff.getParamID(), CloneGenes::range (g[68], 0.25f, 1.0f));
        w.value (ParamIds::noiseColor.getParamID(), g[69]);
        w.value (ParamIds::noisePitch.getParamID(), CloneGenes::range (g[70], 0.2f, 0.8f));
    }

    // Writes the global filter, the first rack filter, the main envelope, and the rates and times
    // of the modulation sources. Percussive targets get much narrower attack and hold ranges, so
    // the search cannot drift into slow onsets.
    void writeFiltersAndEnvelopes (const ParameterWriter& w, const CloneGenome& g, const Flags& f)
    {
        static constexpr int globalFilterTypes[] { 0, 0, 1, 2 };

        w.flag (ParamIds::fltOn.getParamID(), CloneGenes::on (g[24]));
        w.value (ParamIds::fltType.getParamID(), (float) CloneGenes::pick (g[25], globalFilterTypes));
        w.norm (ParamIds::fltCutoff.getParamID(), g[26]);
        w.value (ParamIds::fltReso.getParamID(), CloneGenes::range (g[27], 0.0f, 0.85f));
        w.value (ParamIds::fltDrive.getParamID(), CloneGenes::range (g[28], 0.0f, 0.8f));
        w.norm (ParamIds::fltEnvAmt.getParamID(), g[29]);
        w.value (ParamIds::fltKeyTrack.getParamID(), g[30]);
        w.norm (ParamIds::fltA.getParamID(), CloneGenes::range (g[31], 0.0f, 0.6f));
        w.norm (ParamIds::fltD.getParamID(), CloneGenes::range (g[32], 0.0f, 0.8f));
        w.value (ParamIds::fltS.getParamID(), g[33]);
        w.norm (ParamIds::fltR.getParamID(), CloneGenes::range (g[34], 0.0f, 0.7f));

        w.norm (envId (0, ParamSuffix::Env::a), CloneGenes::range (g[35], 0.0f, f.P ? 0.08f : 0.6f));
        w.norm (envId (0, ParamSuffix::Env::h), CloneGenes::range (g[36], 0.0f, f.P ? 0.08f : 0.5f));
        w.norm (envId (0, ParamSuffix::Env::d), CloneGenes::range (g[37], 0.0f, 0.8f));
        w.norm (envId (0, ParamSuffix::Env::s), g[38]);
        w.norm (envId (0, ParamSuffix::Env::r), CloneGenes::range (g[39], 0.0f, 0.75f));
        // Maps the gene to -1..1, with 0.5 as the neutral middle; 0.75 gives 0.5.
        w.value (envId (0, ParamSuffix::Env::dc), (g[71] - 0.5f) * 2.0f);

        // Below 0.575 the amount is exactly 0, so more than half of the gene's range means no FM.
        // The rest rises linearly to 0.6: a gene of 0.7875 gives 0.5 * 0.6 = 0.3. Percussive or
        // noisy targets get none.
        const auto fm = f.P || f.Z || g[74] < 0.575f ? 0.0f : juce::jmin ((g[74] - 0.575f) / 0.425f * 0.6f, 0.6f);
        w.value (ParamIds::fmAmount.getParamID(), fm);

        // Percussive noise may use this filter on the gene alone, while a target that is only
        // percussive or only noisy never gets it.
        w.flag (filterId (0, ParamSuffix::Filter::on), f.PN ? CloneGenes::on (g[75]) : CloneGenes::on (g[75]) && ! (f.P || f.Z));
        w.value (filterId (0, ParamSuffix::Filter::type), (float) CloneGenes::pick (g[76], f.PN ? CloneGenes::percussiveNoiseFilterTypes() : CloneGenes::filterTypes()));
        w.norm (filterId (0, ParamSuffix::Filter::cutoff), g[77]);
        // For percussive noise the filter is held to a plain setup: less resonance, no drive or
        // var, full mix, inA off and inN on regardless of gene 82. Genes 79 to 82 then have no
        // effect.
        w.value (filterId (0, ParamSuffix::Filter::res), CloneGenes::range (g[78], 0.0f, f.PN ? 0.6f : 0.9f));
        w.value (filterId (0, ParamSuffix::Filter::drive), f.PN ? 0.0f : CloneGenes::range (g[79], 0.0f, 0.8f));
        w.value (filterId (0, ParamSuffix::Filter::var), f.PN ? 0.0f : g[80]);
        w.value (filterId (0, ParamSuffix::Filter::mix), f.PN ? 1.0f : CloneGenes::range (g[81], 0.3f, 1.0f));
        w.value (filterId (0, ParamSuffix::Filter::inA), f.PN ? 0.0f : 1.0f);
        w.flag (filterId (0, ParamSuffix::Filter::inN), f.PN || CloneGenes::on (g[82]));

        // These are the moving parts of the modulation sources whose remaining stages
        // prepareProcessor fixes. Envelope index 1 gets an attack time here, indexes 2 and 4 a
        // decay.
        w.norm (envId (4, ParamSuffix::Env::d), CloneGenes::range (g[86], 0.05f, 0.7f));
        w.norm (lfoId (1, ParamSuffix::Lfo::rate), CloneGenes::range (g[83], 0.1f, 0.75f));
        w.norm (envId (1, ParamSuffix::Env::a), CloneGenes::range (g[46], 0.25f, 0.85f));
        w.norm (envId (2, ParamSuffix::Env::d), CloneGenes::range (g[48], 0.05f, 0.6f));
        w.norm (lfoId (0, ParamSuffix::Lfo::rate), CloneGenes::range (g[40], 0.1f, 0.75f));
    }

    // The effects take no target flags, so they are open to every class of target. Settings are
    // written even while an effect's switch is off. The gains span 12 either way: a gene of 0.75
    // gives 0.25 * 24 = 6.
    void writeEffects (const ParameterWriter& w, const CloneGenome& g)
    {
        w.flag (Fx::paramId<FxParam::Eq> (FxParam::Eq::onSwitch), CloneGenes::on (g[50]));
        w.value (Fx::paramId<FxParam::Eq> (FxParam::Eq::lowGain), (g[51] - 0.5f) * 24.0f);
        w.value (Fx::paramId<FxParam::Eq> (FxParam::Eq::highGain), (g[52] - 0.5f) * 24.0f);
        w.flag (Fx::paramId<FxParam::Distortion> (FxParam::Distortion::onSwitch), CloneGenes::on (g[53]));
        w.value (Fx::paramId<FxParam::Distortion> (FxParam::Distortion::drive), CloneGenes::range (g[54], 0.0f, 0.8f));
        w.value (Fx::paramId<FxParam::Distortion> (FxParam::Distortion::mix), CloneGenes::range (g[55], 0.1f, 1.0f));
        w.flag (Fx::paramId<FxParam::Chorus> (FxParam::Chorus::onSwitch), CloneGenes::on (g[56]));
        w.value (Fx::paramId<FxParam::Chorus> (FxParam::Chorus::mix), CloneGenes::range (g[57], 0.0f, 0.8f));
        w.value (Fx::paramId<FxParam::Chorus> (FxParam::Chorus::depth), g[58]);
        w.flag (Fx::paramId<FxParam::Delay> (FxParam::Delay::onSwitch), CloneGenes::on (g[59]));
        w.value (Fx::paramId<FxParam::Delay> (FxParam::Delay::mix), CloneGenes::range (g[60], 0.0f, 0.45f));
        w.value (Fx::paramId<FxParam::Delay> (FxParam::Delay::feedback), CloneGenes::range (g[61], 0.0f, 0.7f));
        w.norm (Fx::paramId<FxParam::Delay> (FxParam::Delay::time), CloneGenes::range (g[62], 0.2f, 0.8f));
        w.flag (Fx::paramId<FxParam::Reverb> (FxParam::Reverb::onSwitch), CloneGenes::on (g[63]));
        w.value (Fx::paramId<FxParam::Reverb> (FxParam::Reverb::mix), CloneGenes::range (g[64], 0.0f, 0.6f));
        w.value (Fx::paramId<FxParam::Reverb> (FxParam::Reverb::size), g[65]);
        w.norm (Fx::paramId<FxParam::Reverb> (FxParam::Reverb::decay), CloneGenes::range (g[66], 0.1f, 0.7f));
    }

    //==============================================================================
    struct SlotWish
    {
        int source;
        // A parameter id, resolved to a destination number only when the slot is applied; an id
        // the matrix does not know drops the wish.
        juce::String dest;
        float amount;
        bool bipolar;
    };

    /** The eleven slots a genome asks for, in table order; an amount of 0 means none. */
    std::array<SlotWish, 11> slotWishes (const CloneGenome& g, const Flags& f)
    {
        // One amount serves all three coarse destinations below, so the oscillators sweep
        // together. A result of 1 from dead becomes 24 / 96 = 0.25.
        const auto pitchSweep = CloneGenes::dead (g[47], 0.12f) * 24.0f / 96.0f;
        // Stricter than the filter's own switch: percussive noise can have the filter on but gets
        // no cutoff modulation. The 0.5 test on gene 75 leaves out modulation that would move a
        // filter the genome turned off.
        const auto filterOne = ! (f.P || f.Z || g[75] < 0.5f);
        // Each pair of source and destination appears once, and editSlots depends on that because
        // it finds slots by the pair; a second wish for the same pair would overwrite the first.
        // When gene 72 is on, gene 22 becomes the noise slot's amount, matching the 0 that
        // writeSubAndNoise puts in the level itself.
        return { {
            { 0, oscId (0, ParamSuffix::Osc::pos), f.P ? 0.0f : CloneGenes::amount (g[41]), true },
            { 0, ParamIds::fltCutoff.getParamID(), f.P ? 0.0f : CloneGenes::amount (g[42]), true },
            { 18, ParamIds::noiseLevel.getParamID(), CloneGenes::on (g[72]) ? g[22] : 0.0f, false },
            { 1, filterId (0, ParamSuffix::Filter::cutoff), filterOne ? CloneGenes::amount (g[84]) : 0.0f, true },
            { 1, oscId (1, ParamSuffix::Osc::pos), f.P || g[8] < 0.5f ? 0.0f : CloneGenes::amount (g[85]), true },
            { 19, filterId (0, ParamSuffix::Filter::cutoff), filterOne ? CloneGenes::dead (g[87], 0.15f) * 0.7f : 0.0f, false },
            { 16, oscId (2, ParamSuffix::Osc::pos), f.A && ! f.P && g[44] >= 0.12f ? g[44] : 0.0f, false },
            { 16, oscId (0, ParamSuffix::Osc::pos), ! f.P && g[45] >= 0.12f ? g[45] : 0.0f, false },
            { 17, oscId (0, ParamSuffix::Osc::coarse), pitchSweep, false },
            { 17, oscId (1, ParamSuffix::Osc::coarse), pitchSweep, false },
            { 17, oscId (2, ParamSuffix::Osc::coarse), pitchSweep, false },
        } };
    }

    // Builds the whole list anew and hands it over in one call, so slots not among the wishes
    // disappear. editSlots, by contrast, keeps them.
    void replaceSlots (TavrinAudioProcessor& p, const std::array<SlotWish, 11>& wishes)
    {
        std::vector<Mod::Slot> slots;
        slots.reserve (wishes.size());
        for (const auto& wish : wishes)
        {
            const auto dest = p.modMatrix().findDestination (wish.dest);
            // An amount of 0 and an unknown destination both mean no slot, so the list can be
            // shorter than eleven.
            if (wish.amount == 0.0f || dest < 0)
                continue;
            Mod::Slot slot;
            slot.source = wish.source;
            slot.dest = dest;
            slot.amount = wish.amount;
            slot.bipolar = wish.bipolar;
            slots.push_back (slot);
        }
        p.modMatrix().replaceSlotsQuietly (slots);
    }

    /** Brings the wished slots into the list one by one and leaves every other slot. */
    void editSlots (TavrinAudioProcessor& p, const std::array<SlotWish, 11>& wishes)
    {
        for (const auto& wish : wishes)
        {
            const auto dest = p.modMatrix().findDestination (wish.dest);
            if (dest < 0)
                continue;

            // Looked up afresh for each wish, because an earlier removal may have shifted the
            // positions in the list.
            auto index = p.modMatrix().findSlot (wish.source, dest);
            if (wish.amount == 0.0f)
            {
                if (index >= 0)
                    p.modMatrix().removeSlot (index);
                continue;
            }

            if (index < 0)
            {
                // The add can be refused, in which case the index stays negative and the wish is
                // skipped. The new index is searched for rather than assumed to be the last.
                if (p.modMatrix().addSlot (wish.source, dest, wish.amount))
                    index = p.modMatrix().findSlot (wish.source, dest);
                if (index < 0)
                    continue;
            }

            auto slot = p.modMatrix().slots()[(size_t) index];
            // A newly added slot passes through here too, since addSlot is given no polarity and a
            // bipolar wish may still have to set it. Amounts within 0.0001 count as equal and
            // cause no edit.
            if (std::abs (slot.amount - wish.amount) > 1e-4f || slot.bipolar != wish.bipolar)
            {
                slot.amount = wish.amount;
                slot.bipolar = wish.bipolar;
                p.modMatrix().setSlot (index, slot);
            }
        }
    }
}

//==============================================================================
void TavrinClone::writeGenome (TavrinAudioProcessor& processor, const CloneGenome& genome,
                               const CloneTarget& target, bool fast)
{
    const ParameterWriter writer { processor };
    const Flags flags (target);

    writeOscillators (writer, genome, target, flags);
    writeSubAndNoise (writer, genome, flags);
    writeFiltersAndEnvelopes (writer, genome, flags);
    writeEffects (writer, genome);

    const auto wishes = slotWishes (genome, flags);
    // Both branches bring in the same wishes; the difference is that the fast one discards every
    // other slot in one replacement, while the slow one edits the existing list step by step.
    if (fast)
        replaceSlots (processor, wishes);
    else
        editSlots (processor, wishes);

    // The candidate plays at once: the tables it picked are built before its first block.
    PlayedTables::prepare (processor);
}

bool TavrinClone::isDiscreteGene (int gene) noexcept
{
    // These are exactly the genes the write functions read through on, pick or tableIndex. Adding
    // another such gene means adding its number here. Genes 15, 44, 45 and 74 have a threshold but
    // also a continuous part, so they are not listed.
    static constexpr std::array<int, 25> discrete { 0, 3, 4, 6, 8, 9, 12, 14, 17, 19, 20, 21, 23,
                                                    24, 25, 50, 53, 56, 59, 63, 67, 72, 75, 76, 82 };
    return std::find (discrete.begin(), discrete.end(), gene) != discrete.end();
}

//==============================================================================
void TavrinClone::prepareProcessor (TavrinAudioProcessor& processor, const CloneTarget& target,
                                    const std::vector<std::vector<float>>& frames, const juce::String& name)
{
    const ParameterWriter set { processor, false };

    resetToInitSound (processor);

    // Goes from the last slot to the first, so a removal never shifts the index of a slot still to
    // be removed.
    for (auto i = (int) processor.modMatrix().slots().size(); --i >= 0;)
        processor.modMatrix().removeSlot (i);

    if (target.tableAvailable && ! frames.empty())
    {
        // Runs before the sample branch because both use oscillator index 2: the type of 0 written
        // here must not land after a sample has been loaded.
        processor.oscillatorContent().installUserTable (2, frames, name, true);
        set.value (oscId (2, ParamSuffix::Osc::type), 0.0f);
    }

    if (target.sampleInOscC)
    {
        // A failed load leaves oscillator 3 without the sample; the clone goes on without it.
        [[maybe_unused]] const auto error = processor.oscillatorContent().loadSampleWithType (2, target.file, 1);
        set.value (oscId (2, ParamSuffix::Osc::smpLoopMode), 0.0f);
        set.value (oscId (2, ParamSuffix::Osc::smpStart), 0.0f);
        set.value (oscId (2, ParamSuffix::Osc::smpScan), 1.0f);
        // Tuned down by the played note, so the sample sounds at its own pitch.
        const auto d = 60 - target.note;
        // Division and remainder both round toward zero, so octave and semitone share a sign and
        // add up to d. Note 81 gives d = -21, hence octave -1 and semitone -9; note 40 gives d =
        // 20, hence 1 and 8.
        set.value (oscId (2, ParamSuffix::Osc::oct), (float) (d / 12));
        set.value (oscId (2, ParamSuffix::Osc::semi), (float) (d % 12));
        // The zone envelope starts at once, without delay, attack or hold; writeOscillators later
        // supplies its decay, sustain and release.
        set.value (oscId (2, ParamSuffix::Osc::zoneOn), 1.0f);
        set.value (oscId (2, ParamSuffix::Osc::zoneDelay), 0.0f);
        set.value (oscId (2, ParamSuffix::Osc::zoneA), 0.0f);
        set.value (oscId (2, ParamSuffix::Osc::zoneH), 0.0f);
    }

    // No gene writes these, so the value set here holds for every candidate.
    for (const auto& id : { oscId (0, ParamSuffix::Osc::rand), oscId (1, ParamSuffix::Osc::rand), oscId (2, ParamSuffix::Osc::rand) })
        set.value (id, 0.0f);

    set.value (lfoId (0, ParamSuffix::Lfo::sync), 0.0f);
    set.value (lfoId (0, ParamSuffix::Lfo::mode), 0.0f);
    // The genome writes envelope indexes 0 to 4 and LFO indexes 0 and 1, so those must exist. The
    // LFO count is only ever raised, and a higher one stays.
    processor.setEnvelopeCount (5);
    if (processor.getLfoCount() < 2)
        processor.setLfoCount (2);

    // The shapes of the cloner's modulation envelopes; the genome writes only their decays.
    const std::pair<juce::String, float> shapes[] {
        { envId (1, ParamSuffix::Env::h), 0.0f }, { envId (1, ParamSuffix::Env::d), 1.0f }, { envId (1, ParamSuffix::Env::s), 1.0f }, { envId (1, ParamSuffix::Env::r), 0.5f },
        { envId (2, ParamSuffix::Env::a), 0.0f }, { envId (2, ParamSuffix::Env::h), 0.0f }, { envId (2, ParamSuffix::Env::s), 0.0f }, { envId (2, ParamSuffix::Env::r), 0.1f },
        { envId (3, ParamSuffix::Env::a), 0.0f }, { envId (3, ParamSuffix::Env::h), 0.0f }, { envId (3, ParamSuffix::Env::s), 0.0f }, { envId (3, ParamSuffix::Env::r), 0.05f }, { envId (3, ParamSuffix::Env::dc), -0.6f },
        { envId (4, ParamSuffix::Env::a), 0.0f }, { envId (4, ParamSuffix::Env::h), 0.0f }, { envId (4, ParamSuffix::Env::s), 0.0f }, { envId (4, ParamSuffix::Env::r), 0.2f },
        { lfoId (1, ParamSuffix::Lfo::sync), 0.0f }, { lfoId (1, ParamSuffix::Lfo::mode), 0.0f },
    };
    // With attack, hold and sustain at 0, envelopes 2 to 4 by index are plain falls as long as
    // their decay gene says. Index 1 sustains at 1, so it is a rise whose length is its attack
    // gene.
    for (const auto& [id, v] : shapes)
        set.value (id, v);

    // Lists the same five effects that writeEffects controls, so each of its switches has a unit
    // in the rack.
    processor.fxRackState().setFxRack (0, Fx::rackFromString ("Eq:0;Dist:0;Chor:0;Dly:0;Rev:0"));
    namespace P = FxParam;
    // The on switches are rewritten by each genome, but delay sync is not, so turning it off here
    // leaves the delay time to gene 62.
    for (const auto& id : { Fx::paramId<P::Eq> (P::Eq::onSwitch), Fx::paramId<P::Distortion> (P::Distortion::onSwitch),
                            Fx::paramId<P::Chorus> (P::Chorus::onSwitch), Fx::paramId<P::Delay> (P::Delay::onSwitch),
                            Fx::paramId<P::Reverb> (P::Reverb::onSwitch), Fx::paramId<P::Delay> (P::Delay::sync) })
        set.value (id, 0.0f);
}
