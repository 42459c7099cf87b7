#include "lab/TavrinClone.h"

#include "fx/FxRackLayout.h"
#include "lab/CloneGeneMaps.h"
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
        bool onlyChanges = true;

        /** A value in the parameter's own units, snapped to a legal value and converted to 0..1. */
        void value (const char* id, float v) const
        {
            if (auto* p = processor.apvts.getParameter (id))
                write (*p, p->convertTo0to1 (v));
        }

        /** The parameter's normalised 0..1 position itself. */
        void norm (const char* id, float v) const
        {
            if (auto* p = processor.apvts.getParameter (id))
                write (*p, v);
        }

        void flag (const char* id, bool on) const { value (id, on ? 1.0f : 0.0f); }

    private:
        void write (juce::RangedAudioParameter& p, float normalised) const
        {
            normalised = juce::jlimit (0.0f, 1.0f, normalised);
            if (! onlyChanges || std::abs (normalised - p.getValue()) > 1e-6f)
                p.setValueNotifyingHost (normalised);
        }
    };

    /** The target's classes as the genome table reads them. */
    struct Flags
    {
        explicit Flags (const CloneTarget& t)
            : P (t.percussive), Z (t.noisy), T (t.noisyTail), A (t.tableAvailable), H (t.sampleInOscC),
              PN (t.percussive && (t.noisy || t.noisyTail))
        {
        }

        bool P, Z, T, A, H, PN;
    };

    void writeOscillators (const ParameterWriter& w, const CloneGenome& g, const CloneTarget& t, const Flags& f)
    {
        static constexpr int octaves[] { -1, 0, 0, 0, 1 };
        static constexpr int semitones[] { 0, 0, 12, -12, 7, -5, 5 };

        w.flag ("osc1On", CloneGenes::on (g[67]) && (! f.Z || f.P));
        w.value ("osc1Type", 0.0f);
        w.value ("osc1Table", (float) CloneGenes::tableIndex (g[0]));
        w.norm ("osc1Pos", g[1]);
        const auto base = f.PN ? 0.02f : 0.1f;
        w.value ("osc1Level", base + (1.0f - base) * juce::jlimit (0.0f, 1.0f, g[2]));
        w.value ("osc1Oct", (float) CloneGenes::pick (g[3], octaves));
        w.value ("osc1UniVoices", f.P ? 1.0f : (float) CloneGenes::pick (g[4], CloneGenes::unisonVoices));
        w.value ("osc1UniDetune", CloneGenes::range (g[5], 0.0f, 0.6f));
        w.value ("osc1UniWidth", g[49]);
        w.value ("osc1Warp1Mode", (float) CloneGenes::pick (g[6], CloneGenes::warpModes()));
        w.value ("osc1Warp1Amt", g[7]);
        w.value ("osc1Fine", (g[43] - 0.5f) * 20.0f + t.fineCents);

        w.flag ("osc2On", CloneGenes::on (g[8]) && ! f.Z);
        w.value ("osc2Type", 0.0f);
        w.value ("osc2Table", (float) CloneGenes::tableIndex (g[9]));
        w.norm ("osc2Pos", g[10]);
        w.value ("osc2Level", g[11]);
        w.value ("osc2Semi", (float) CloneGenes::pick (g[12], semitones));
        w.value ("osc2Fine", (g[13] - 0.5f) * 50.0f + t.fineCents);

        w.flag ("osc3On", f.H ? CloneGenes::on (g[14]) : CloneGenes::on (g[14]) && f.A && ! f.P);
        if (f.H)
        {
            const auto sustained = g[15] > 0.7f;
            w.value ("osc3ZoneS", sustained ? 1.0f : 0.0f);
            w.value ("osc3ZoneD", sustained ? 0.6f : 0.01f + 0.49f * juce::jlimit (0.0f, 1.0f, g[15] / 0.7f));
            w.value ("osc3ZoneR", sustained ? CloneGenes::range (g[39], 0.02f, 1.0f) : 0.05f);
        }
        else
        {
            w.norm ("osc3Pos", g[15]);
        }
        w.value ("osc3Level", g[16]);
        if (! f.H)
            w.value ("osc3Fine", t.fineCents);
    }

    void writeSubAndNoise (const ParameterWriter& w, const CloneGenome& g, const Flags& f)
    {
        static constexpr int subShapes[] { 0, 1, 2, 3 };
        static constexpr int subOctaves[] { -2, -1, -1 };

        w.flag ("subOn", CloneGenes::on (g[17]) && ! f.Z);
        w.value ("subLevel", g[18]);
        w.value ("subShape", (float) CloneGenes::pick (g[19], subShapes));
        w.value ("subOct", (float) CloneGenes::pick (g[20], subOctaves));

        w.flag ("noiseOn", f.T || CloneGenes::on (g[21]));
        // With gene 72 on, the envelope 4 slot sets the noise level instead.
        w.value ("noiseLevel", CloneGenes::on (g[72]) ? 0.0f : g[22]);
        w.norm ("env4D", CloneGenes::range (g[73], 0.02f, 0.55f));
        w.value ("noiseType", (float) CloneGenes::pick (g[23], CloneGenes::noiseTypes()));
        w.norm ("noiseCutoff", CloneGenes::range (g[68], 0.25f, 1.0f));
        w.value ("noiseColor", g[69]);
        w.value ("noisePitch", CloneGenes::range (g[70], 0.2f, 0.8f));
    }

    void writeFiltersAndEnvelopes (const ParameterWriter& w, const CloneGenome& g, const Flags& f)
    {
        static constexpr int globalFilterTypes[] { 0, 0, 1, 2 };

        w.flag ("fltOn", CloneGenes::on (g[24]));
        w.value ("fltType", (float) CloneGenes::pick (g[25], globalFilterTypes));
        w.norm ("fltCutoff", g[26]);
        w.value ("fltReso", CloneGenes::range (g[27], 0.0f, 0.85f));
        w.value ("fltDrive", CloneGenes::range (g[28], 0.0f, 0.8f));
        w.norm ("fltEnvAmt", g[29]);
        w.value ("fltKeyTrack", g[30]);
        w.norm ("fltA", CloneGenes::range (g[31], 0.0f, 0.6f));
        w.norm ("fltD", CloneGenes::range (g[32], 0.0f, 0.8f));
        w.value ("fltS", g[33]);
        w.norm ("fltR", CloneGenes::range (g[34], 0.0f, 0.7f));

        w.norm ("env1A", CloneGenes::range (g[35], 0.0f, f.P ? 0.08f : 0.6f));
        w.norm ("env1H", CloneGenes::range (g[36], 0.0f, f.P ? 0.08f : 0.5f));
        w.norm ("env1D", CloneGenes::range (g[37], 0.0f, 0.8f));
        w.norm ("env1S", g[38]);
        w.norm ("env1R", CloneGenes::range (g[39], 0.0f, 0.75f));
        w.value ("env1DC", (g[71] - 0.5f) * 2.0f);

        const auto fm = f.P || f.Z || g[74] < 0.575f ? 0.0f : juce::jmin ((g[74] - 0.575f) / 0.425f * 0.6f, 0.6f);
        w.value ("fmAmount", fm);

        w.flag ("f1On", f.PN ? CloneGenes::on (g[75]) : CloneGenes::on (g[75]) && ! (f.P || f.Z));
        w.value ("f1Type", (float) CloneGenes::pick (g[76], f.PN ? CloneGenes::percussiveNoiseFilterTypes() : CloneGenes::filterTypes()));
        w.norm ("f1Cutoff", g[77]);
        w.value ("f1Res", CloneGenes::range (g[78], 0.0f, f.PN ? 0.6f : 0.9f));
        w.value ("f1Drive", f.PN ? 0.0f : CloneGenes::range (g[79], 0.0f, 0.8f));
        w.value ("f1Var", f.PN ? 0.0f : g[80]);
        w.value ("f1Mix", f.PN ? 1.0f : CloneGenes::range (g[81], 0.3f, 1.0f));
        w.value ("f1InA", f.PN ? 0.0f : 1.0f);
        w.flag ("f1InN", f.PN || CloneGenes::on (g[82]));

        w.norm ("env5D", CloneGenes::range (g[86], 0.05f, 0.7f));
        w.norm ("lfo2Rate", CloneGenes::range (g[83], 0.1f, 0.75f));
        w.norm ("env2A", CloneGenes::range (g[46], 0.25f, 0.85f));
        w.norm ("env3D", CloneGenes::range (g[48], 0.05f, 0.6f));
        w.norm ("lfo1Rate", CloneGenes::range (g[40], 0.1f, 0.75f));
    }

    void writeEffects (const ParameterWriter& w, const CloneGenome& g)
    {
        w.flag ("fxEqOn", CloneGenes::on (g[50]));
        w.value ("fxEqLowGain", (g[51] - 0.5f) * 24.0f);
        w.value ("fxEqHighGain", (g[52] - 0.5f) * 24.0f);
        w.flag ("fxDistOn", CloneGenes::on (g[53]));
        w.value ("fxDistDrive", CloneGenes::range (g[54], 0.0f, 0.8f));
        w.value ("fxDistMix", CloneGenes::range (g[55], 0.1f, 1.0f));
        w.flag ("fxChorOn", CloneGenes::on (g[56]));
        w.value ("fxChorMix", CloneGenes::range (g[57], 0.0f, 0.8f));
        w.value ("fxChorDepth", g[58]);
        w.flag ("fxDlyOn", CloneGenes::on (g[59]));
        w.value ("fxDlyMix", CloneGenes::range (g[60], 0.0f, 0.45f));
        w.value ("fxDlyFeedback", CloneGenes::range (g[61], 0.0f, 0.7f));
        w.norm ("fxDlyTime", CloneGenes::range (g[62], 0.2f, 0.8f));
        w.flag ("fxRevOn", CloneGenes::on (g[63]));
        w.value ("fxRevMix", CloneGenes::range (g[64], 0.0f, 0.6f));
        w.value ("fxRevSize", g[65]);
        w.norm ("fxRevDecay", CloneGenes::range (g[66], 0.1f, 0.7f));
    }

    //==============================================================================
    struct SlotWish
    {
        int source;
        const char* dest;
        float amount;
        bool bipolar;
    };

    /** The eleven slots a genome asks for, in table order; an amount of 0 means none. */
    std::array<SlotWish, 11> slotWishes (const CloneGenome& g, const Flags& f)
    {
        const auto pitchSweep = CloneGenes::dead (g[47], 0.12f) * 24.0f / 96.0f;
        const auto filterOne = ! (f.P || f.Z || g[75] < 0.5f);
        return { {
            { 0, "osc1Pos", f.P ? 0.0f : CloneGenes::amount (g[41]), true },
            { 0, "fltCutoff", f.P ? 0.0f : CloneGenes::amount (g[42]), true },
            { 18, "noiseLevel", CloneGenes::on (g[72]) ? g[22] : 0.0f, false },
            { 1, "f1Cutoff", filterOne ? CloneGenes::amount (g[84]) : 0.0f, true },
            { 1, "osc2Pos", f.P || g[8] < 0.5f ? 0.0f : CloneGenes::amount (g[85]), true },
            { 19, "f1Cutoff", filterOne ? CloneGenes::dead (g[87], 0.15f) * 0.7f : 0.0f, false },
            { 16, "osc3Pos", f.A && ! f.P && g[44] >= 0.12f ? g[44] : 0.0f, false },
            { 16, "osc1Pos", ! f.P && g[45] >= 0.12f ? g[45] : 0.0f, false },
            { 17, "osc1Coarse", pitchSweep, false },
            { 17, "osc2Coarse", pitchSweep, false },
            { 17, "osc3Coarse", pitchSweep, false },
        } };
    }

    void replaceSlots (TavrinAudioProcessor& p, const std::array<SlotWish, 11>& wishes)
    {
        std::vector<Mod::Slot> slots;
        slots.reserve (wishes.size());
        for (const auto& wish : wishes)
        {
            const auto dest = p.modMatrix().findDestination (wish.dest);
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

            auto index = p.modMatrix().findSlot (wish.source, dest);
            if (wish.amount == 0.0f)
            {
                if (index >= 0)
                    p.modMatrix().removeSlot (index);
                continue;
            }

            if (index < 0)
            {
                if (p.modMatrix().addSlot (wish.source, dest, wish.amount))
                    index = p.modMatrix().findSlot (wish.source, dest);
                if (index < 0)
                    continue;
            }

            auto slot = p.modMatrix().slots()[(size_t) index];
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
    if (fast)
        replaceSlots (processor, wishes);
    else
        editSlots (processor, wishes);

    // The candidate plays at once: the tables it picked are built before its first block.
    PlayedTables::prepare (processor);
}

bool TavrinClone::isDiscreteGene (int gene) noexcept
{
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

    for (auto i = (int) processor.modMatrix().slots().size(); --i >= 0;)
        processor.modMatrix().removeSlot (i);

    if (target.tableAvailable && ! frames.empty())
    {
        processor.oscillatorContent().installUserTable (2, frames, name, true);
        set.value ("osc3Type", 0.0f);
    }

    if (target.sampleInOscC)
    {
        // A failed load leaves oscillator 3 without the sample; the clone goes on without it.
        [[maybe_unused]] const auto error = processor.oscillatorContent().loadSampleWithType (2, target.file, 1);
        set.value ("osc3SmpLoopMode", 0.0f);
        set.value ("osc3SmpStart", 0.0f);
        set.value ("osc3SmpScan", 1.0f);
        // Tuned down by the played note, so the sample sounds at its own pitch.
        const auto d = 60 - target.note;
        set.value ("osc3Oct", (float) (d / 12));
        set.value ("osc3Semi", (float) (d % 12));
        set.value ("osc3ZoneOn", 1.0f);
        set.value ("osc3ZoneDelay", 0.0f);
        set.value ("osc3ZoneA", 0.0f);
        set.value ("osc3ZoneH", 0.0f);
    }

    for (const auto* id : { "osc1Rand", "osc2Rand", "osc3Rand" })
        set.value (id, 0.0f);

    set.value ("lfo1Sync", 0.0f);
    set.value ("lfo1Mode", 0.0f);
    processor.setEnvelopeCount (5);
    if (processor.getLfoCount() < 2)
        processor.setLfoCount (2);

    // The shapes of the cloner's modulation envelopes; the genome writes only their decays.
    static constexpr std::pair<const char*, float> shapes[] {
        { "env2H", 0.0f }, { "env2D", 1.0f }, { "env2S", 1.0f }, { "env2R", 0.5f },
        { "env3A", 0.0f }, { "env3H", 0.0f }, { "env3S", 0.0f }, { "env3R", 0.1f },
        { "env4A", 0.0f }, { "env4H", 0.0f }, { "env4S", 0.0f }, { "env4R", 0.05f }, { "env4DC", -0.6f },
        { "env5A", 0.0f }, { "env5H", 0.0f }, { "env5S", 0.0f }, { "env5R", 0.2f },
        { "lfo2Sync", 0.0f }, { "lfo2Mode", 0.0f },
    };
    for (const auto& [id, v] : shapes)
        set.value (id, v);

    processor.fxRackState().setFxRack (0, Fx::rackFromString ("Eq:0;Dist:0;Chor:0;Dly:0;Rev:0"));
    for (const auto* id : { "fxEqOn", "fxDistOn", "fxChorOn", "fxDlyOn", "fxRevOn", "fxDlySync" })
        set.value (id, 0.0f);
}
