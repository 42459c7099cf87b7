#include "plugin/params/ParameterLayout.h"

#include "engine/mod/LfoModes.h"
#include "engine/tables/TempoTables.h"
#include "engine/tables/WarpModeNames.h"
#include "engine/tables/WavetableNames.h"
#include "fx/FxParameters.h"
#include "plugin/params/FaderLaw.h"
#include "plugin/params/ParamChoices.h"
#include "params/ParamFormat.h"
#include "params/ParamIds.h"

namespace
{
    using Layout = juce::AudioProcessorValueTreeState::ParameterLayout;
    using Range = juce::NormalisableRange<float>;
    using FloatAttributes = juce::AudioParameterFloatAttributes;
    namespace Fmt = ParamFormat;

    //==========================================================================
    Range linear (float start, float end) { return { start, end }; }

    /** A range whose normalised midpoint sits at `centre`. */
    Range centred (float start, float end, float centre)
    {
        Range range (start, end);
        range.setSkewForCentre (centre);
        return range;
    }

    /** An index range over a list of `count` names; the float value is the index. */
    Range indexRange (int count) { return { 0.0f, (float) (count - 1), 1.0f }; }

    FloatAttributes namedIndex (const juce::StringArray& names)
    {
        return FloatAttributes().withStringFromValueFunction (indexToNameText (names))
                                .withValueFromStringFunction (nameToIndexValue (names));
    }

    //==========================================================================
    /** Adds parameters to a layout, naming each one as the current group prefix plus its
        label. */
    class LayoutBuilder
    {
    public:
        explicit LayoutBuilder (Layout& layoutToFill) : layout (layoutToFill) {}

        void setPrefix (const juce::String& newPrefix) { prefix = newPrefix; }

        void addFloat (const juce::String& id, const juce::String& label, Range range,
                       float defaultValue, const FloatAttributes& attributes = {})
        {
            layout.add (std::make_unique<juce::AudioParameterFloat> (paramId (id), prefix + label, std::move (range),
                                                                     defaultValue, attributes));
        }

        void addFloat (const juce::ParameterID& id, const juce::String& name, Range range,
                       float defaultValue, const FloatAttributes& attributes = {})
        {
            addFloat (id.getParamID(), name, std::move (range), defaultValue, attributes);
        }

        void addChoice (const juce::String& id, const juce::String& label,
                        const juce::StringArray& choices, int defaultIndex)
        {
            layout.add (std::make_unique<juce::AudioParameterChoice> (paramId (id), prefix + label, choices,
                                                                      defaultIndex));
        }

        void addChoice (const juce::ParameterID& id, const juce::String& name,
                        const juce::StringArray& choices, int defaultIndex)
        {
            addChoice (id.getParamID(), name, choices, defaultIndex);
        }

        void addInt (const juce::String& id, const juce::String& label, int minimum, int maximum,
                     int defaultValue, const juce::AudioParameterIntAttributes& attributes = {})
        {
            layout.add (std::make_unique<juce::AudioParameterInt> (paramId (id), prefix + label, minimum,
                                                                   maximum, defaultValue, attributes));
        }

        void addInt (const juce::ParameterID& id, const juce::String& name, int minimum, int maximum,
                     int defaultValue, const juce::AudioParameterIntAttributes& attributes = {})
        {
            addInt (id.getParamID(), name, minimum, maximum, defaultValue, attributes);
        }

        void addBool (const juce::String& id, const juce::String& label, bool defaultValue)
        {
            layout.add (std::make_unique<juce::AudioParameterBool> (paramId (id), prefix + label, defaultValue));
        }

        void addBool (const juce::ParameterID& id, const juce::String& name, bool defaultValue)
        {
            addBool (id.getParamID(), name, defaultValue);
        }

    private:
        Layout& layout;
        juce::String prefix;
    };

    /** The lists the families share, built once per layout. */
    struct SharedLists
    {
        juce::StringArray wavetables = wavetableChoiceNames();
        juce::StringArray warpModes = warpModeNames (-1);
        juce::StringArray divisions = syncDivisionNames();
        juce::StringArray beatDivisions = noteDivisionNamesWithZero();
        juce::StringArray syncRates = syncRateNames();
        juce::StringArray filterTypes = filterTypeNames();
    };

    //==========================================================================
    void addOscillatorPitchAndUnison (LayoutBuilder& b, int n, const SharedLists& lists)
    {
        const auto id = [n] (const char* suffix) { return oscId (n, suffix); };
        const auto first = n == 0;

        b.addBool (id ("On"), "On", first);
        b.addChoice (id ("Type"), "Type", oscTypeChoices(), 0);
        b.addChoice (id ("Table"), "Table", lists.wavetables, 0);
        b.addFloat (id ("Pos"), "WT Position", linear (0, 1), first ? 0.6667f : 0.0f, Fmt::percent());
        b.addInt (id ("Oct"), "Octave", -4, 4, 0);
        b.addInt (id ("Semi"), "Semitone", -12, 12, 0);
        b.addFloat (id ("Fine"), "Fine", linear (-100, 100), 0, Fmt::withSuffix (0, " ct"));
        b.addFloat (id ("Coarse"), "Coarse Pitch", linear (-48, 48), 0, Fmt::withSuffix (2, " st"));
        b.addFloat (id ("Level"), "Level", linear (0, 1), n == 0 ? 0.8f : (n == 1 ? 0.0f : 0.75f), Fmt::percent());
        b.addFloat (id ("Pan"), "Pan", linear (-1, 1), 0, Fmt::pan());
        b.addFloat (id ("Phase"), "Phase", linear (0, 1), 0.5f, Fmt::percent());
        b.addFloat (id ("Rand"), "Random Phase", linear (0, 1), first ? 0.0f : 1.0f, Fmt::percent());
        b.addInt (id ("UniVoices"), "Unison", 1, 16, 1);
        b.addFloat (id ("UniDetune"), "Detune", linear (0, 1), 0.25f, Fmt::percent());
        b.addFloat (id ("UniBlend"), "Blend", linear (0, 1), 0.75f, Fmt::percent());
        b.addFloat (id ("UniWidth"), "Width", linear (0, 1), 1, Fmt::percent());
        b.addChoice (id ("UniMode"), "Unison Mode", unisonModeChoices(), 0);
        b.addChoice (id ("UniStack"), "Unison Stack", unisonStackChoices(), 0);
        b.addFloat (id ("UniRange"), "Unison Range", centred (0, 48, 4), 1, Fmt::withSuffix (2, " st"));
        b.addFloat (id ("UniWTPos"), "Unison WT Pos Spread", linear (0, 1), 0, Fmt::percent());
        b.addFloat (id ("UniWarp1"), "Unison Warp 1 Spread", linear (0, 1), 0, Fmt::percent());
        b.addFloat (id ("UniWarp2"), "Unison Warp 2 Spread", linear (0, 1), 0, Fmt::percent());
        b.addFloat (id ("UniStart"), "Unison Start Spread", linear (0, 1), 0, Fmt::percent());
        b.addFloat (id ("UniSpan"), "Unison Span", linear (0, 1), 0, Fmt::percent());
        b.addChoice (id ("Warp1Mode"), "Warp 1", lists.warpModes, 0);
        b.addFloat (id ("Warp1Amt"), "Warp 1 Amount", linear (0, 1), 0, Fmt::percent());
        b.addChoice (id ("Warp2Mode"), "Warp 2", lists.warpModes, 0);
        b.addFloat (id ("Warp2Amt"), "Warp 2 Amount", linear (0, 1), 0, Fmt::percent());
        b.addChoice (id ("Warp1FM"), "Warp 1 FM Mode", warpFmChoices(), 0);
        b.addChoice (id ("Warp2FM"), "Warp 2 FM Mode", warpFmChoices(), 0);
    }

    void addOscillatorSampleAndZone (LayoutBuilder& b, int n)
    {
        const auto id = [n] (const char* suffix) { return oscId (n, suffix); };

        b.addFloat (id ("SmpStart"), "Sample Start", linear (0, 1), 0, Fmt::percent());
        b.addFloat (id ("SmpScan"), "Sample Scan", linear (-4, 4), 1, Fmt::withSuffix (2, "x"));
        b.addChoice (id ("SmpLoopMode"), "Loop Mode", loopModeChoices(), 1);
        b.addBool (id ("SmpRelLoop"), "Relative Loop", false);
        b.addBool (id ("SmpLinkLoop"), "Link Loop Length", false);
        b.addBool (id ("SmpExitLoop"), "Exit Loop on Release", false);
        b.addBool (id ("SmpManual"), "Manual", false);
        b.addBool (id ("GrLoopGrains"), "Loop Grains", false);
        b.addFloat (id ("SmpLoopStart"), "Loop Start", linear (0, 1), 0.25f, Fmt::percent());
        b.addFloat (id ("SmpLoopEnd"), "Loop End", linear (0, 1), 0.9f, Fmt::percent());
        b.addFloat (id ("SmpXFade"), "Loop X-Fade", linear (0, 1), 0, Fmt::percent());
        b.addBool (id ("ZoneOn"), "Envelope Override", false);
        b.addFloat (id ("ZoneDelay"), "Env Delay", centred (0.001f, 50, 0.5f), 0.001f, Fmt::seconds());
        b.addFloat (id ("ZoneA"), "Env Attack", centred (0.001f, 50, 0.3f), 0.001f, Fmt::seconds());
        b.addFloat (id ("ZoneH"), "Env Hold", centred (0.001f, 50, 0.5f), 0.001f, Fmt::seconds());
        b.addFloat (id ("ZoneD"), "Env Decay", centred (0.001f, 50, 0.5f), 0.6f, Fmt::seconds());
        b.addFloat (id ("ZoneS"), "Env Sustain", linear (0, 1), 1, Fmt::percent());
        b.addFloat (id ("ZoneR"), "Env Release", centred (0.001f, 50, 0.5f), 0.15f, Fmt::seconds());
        b.addBool (id ("VelTrkOn"), "Velocity Track On", false);
        b.addFloat (id ("VelTrk"), "Velocity Track", linear (0, 1), 1, Fmt::percent());
    }

    void addOscillatorGrainAndSpectral (LayoutBuilder& b, int n)
    {
        const auto id = [n] (const char* suffix) { return oscId (n, suffix); };

        b.addFloat (id ("GrPos"), "Grain Position", linear (0, 1), 0.3f, Fmt::percent());
        b.addFloat (id ("GrSize"), "Grain Size", centred (0.005f, 0.5f, 0.08f), 0.08f, Fmt::seconds());
        b.addFloat (id ("GrDensity"), "Grain Density", centred (1, 200, 30), 30, Fmt::withSuffix (0, " /s"));
        b.addFloat (id ("GrSpray"), "Grain Spray", linear (0, 1), 0.1f, Fmt::percent());
        b.addFloat (id ("GrPitch"), "Grain Pitch Rand", linear (0, 12), 0, Fmt::withSuffix (1, " st"));
        b.addFloat (id ("GrScan"), "Grain Scan", linear (-4, 4), 0, Fmt::withSuffix (2, "x"));
        b.addChoice (id ("GrWinShape"), "Grain Window", grainWindowChoices(), 0);
        b.addFloat (id ("GrWinAmt"), "Grain Window Amount", linear (0, 1), 1, Fmt::percent());
        b.addFloat (id ("GrWinAmtRand"), "Grain Window Amount Rand", linear (0, 1), 0, Fmt::percent());
        b.addFloat (id ("GrWinSkew"), "Grain Window Skew", linear (-1, 1), 0, Fmt::percent());
        b.addFloat (id ("GrWinSkewRand"), "Grain Window Skew Rand", linear (0, 1), 0, Fmt::percent());
        b.addFloat (id ("SpPos"), "Spectral Position", linear (0, 1), 0.2f, Fmt::percent());
        b.addFloat (id ("SpSpeed"), "Spectral Scan", linear (-4, 4), 1, Fmt::withSuffix (2, "x"));
        b.addFloat (id ("SpLowCut"), "Spectral Low Cut", centred (20, 20000, 1000), 20, Fmt::hertz());
        b.addFloat (id ("SpHighCut"), "Spectral High Cut", centred (20, 20000, 1000), 20000, Fmt::hertz());
        b.addFloat (id ("SpTilt"), "Spectral Tilt", linear (-1, 1), 0, Fmt::percent());
        b.addFloat (id ("SpShift"), "Spectral Shift", linear (-2000, 2000), 0, Fmt::hertz());
        b.addFloat (id ("SpStretch"), "Spectral Stretch", linear (0.5f, 2), 1, Fmt::withSuffix (2, "x"));
        b.addFloat (id ("SpCut"), "Spectral Filter Cutoff", linear (0, 1), 0.5f, Fmt::percent());
        b.addFloat (id ("SpMix"), "Spectral Filter Mix", linear (0, 1), 1, Fmt::percent());
    }

    void addOscillators (LayoutBuilder& b, const SharedLists& lists)
    {
        constexpr const char* letters[] = { "A", "B", "C" };

        for (int n = 0; n < 3; ++n)
        {
            b.setPrefix ("Osc " + juce::String (letters[n]) + " ");
            addOscillatorPitchAndUnison (b, n, lists);
            addOscillatorSampleAndZone (b, n);
            addOscillatorGrainAndSpectral (b, n);
        }
    }

    //==========================================================================
    void addMixingSources (LayoutBuilder& b)
    {
        using namespace ParamIds;
        b.setPrefix ({});

        b.addFloat (fmAmount, "FM B>A", linear (0, 1), 0, Fmt::percent());
        b.addFloat (fmAB, "FM A>B", linear (0, 1), 0, Fmt::percent());
        b.addFloat (amBA, "AM B>A", linear (0, 1), 0, Fmt::percent());
        b.addBool (subOn, "Sub On", false);
        b.addChoice (subShape, "Sub Shape", subShapeChoices(), 0);
        b.addInt (subOct, "Sub Octave", -3, 1, -1);
        b.addFloat (subCoarse, "Sub Coarse", linear (-24, 24), 0, Fmt::withSuffix (2, " st"));
        b.addFloat (subLevel, "Sub Level", linear (0, 1), 0.7f, Fmt::percent());
        b.addFloat (subPan, "Sub Pan", linear (-1, 1), 0, Fmt::pan());
        b.addBool (noiseOn, "Noise On", false);
        b.addChoice (noiseType, "Noise Type", noiseTypeNames(), 0);
        b.addFloat (noiseCutoff, "Noise Low Pass", centred (20, 20000, 1000), 20000, Fmt::hertz());
        b.addBool (noiseKey, "Noise Key Track", false);
        b.addFloat (noiseStart, "Noise Start", linear (0, 1), 0, Fmt::percent());
        b.addFloat (noiseRand, "Noise Start Random", linear (0, 1), 0, Fmt::percent());
        b.addBool (noiseOneShot, "Noise One Shot", false);
        b.addFloat (noiseStereo, "Noise Stereo", linear (0, 1), 1, Fmt::percent());
        b.addFloat (noisePitch, "Noise Pitch", linear (0, 1), 0.5f, Fmt::percent());
        b.addFloat (noiseFine, "Noise Fine", linear (-100, 100), 0, Fmt::withSuffix (0, " ct"));
        b.addFloat (noiseColor, "Noise Color", linear (0, 1), 1, Fmt::percent());
        b.addFloat (noiseLevel, "Noise Level", linear (0, 1), 0.3f, Fmt::percent());
        b.addFloat (noisePan, "Noise Pan", linear (-1, 1), 0, Fmt::pan());
        b.addBool (geigerOn, "Noise Geiger Mode", false);
        b.addFloat (geigerCount, "Geiger Count", centred (0.5f, 12000, 60), 12,
                    FloatAttributes().withStringFromValueFunction ([] (float v, int) { return geigerRateText (v); }));
        b.addFloat (geigerLevel, "Geiger Level", linear (0, 1), 0.5f, Fmt::percent());
        b.addFloat (geigerPan, "Geiger Pan", linear (-1, 1), 0, Fmt::pan());
        b.addFloat (geigerStereo, "Geiger Stereo", linear (0, 1), 0.5f, Fmt::percent());
        b.addFloat (ringLevel, "Ring A x B Level", linear (0, 1), 0, Fmt::percent());
        b.addFloat (ringPan, "Ring A x B Pan", linear (-1, 1), 0, Fmt::pan());
        b.addBool (ringOn, "Ring A x B On", true);
    }

    void addSourceRouting (LayoutBuilder& b)
    {
        for (int s = 0; s < 6; ++s)
        {
            const auto id = [s] (const char* suffix) { return sourceId (s, suffix); };
            b.setPrefix (sourceDisplayName (s) + " ");

            b.addBool (id ("Mute"), "Mute", false);
            b.addBool (id ("Solo"), "Solo", false);
            b.addChoice (id ("Route"), "Route", sourceRouteChoices(), 0);
            b.addFloat (id ("Send1"), "Send Bus 1", linear (0, 1), 0, Fmt::percent());
            b.addFloat (id ("Send2"), "Send Bus 2", linear (0, 1), 0, Fmt::percent());
            b.addBool (id ("Env"), "Env 1", true);
        }
    }

    void addGlobalFilter (LayoutBuilder& b)
    {
        using namespace ParamIds;
        b.setPrefix ({});

        b.addChoice (fltType, "Filter Type", globalFilterTypeChoices(), 0);
        b.addBool (fltOn, "Global Filter On", false);
        b.addFloat (fltCutoff, "Cutoff", centred (20, 20000, 1000), 4000, Fmt::hertz());
        b.addFloat (fltReso, "Resonance", linear (0, 1), 0.2f, Fmt::percent());
        b.addFloat (fltDrive, "Drive", linear (0, 1), 0, Fmt::percent());
        b.addFloat (fltEnvAmt, "Env Amount", linear (-1, 1), 0, Fmt::percent());
        b.addFloat (fltKeyTrack, "Key Track", linear (0, 1), 0, Fmt::percent());
        b.addFloat (fltA, "Filter Attack", centred (0.001f, 50, 0.3f), 0.005f, Fmt::seconds());
        b.addFloat (fltD, "Filter Decay", centred (0.001f, 50, 0.5f), 0.4f, Fmt::seconds());
        b.addFloat (fltS, "Filter Sustain", linear (0, 1), 0.3f, Fmt::percent());
        b.addFloat (fltR, "Filter Release", centred (0.001f, 50, 0.5f), 0.3f, Fmt::seconds());
    }

    //==========================================================================
    void addEnvelopes (LayoutBuilder& b, const SharedLists& lists)
    {
        const auto& divisions = lists.beatDivisions;
        const auto count = divisions.size();
        const auto beatText = namedIndex (divisions);

        for (int n = 0; n < 15; ++n)
        {
            const auto id = [n] (const char* suffix) { return envId (n, suffix); };
            const auto amp = n == 0;
            b.setPrefix (amp ? juce::String ("Env 1 (Amp) ") : "Env " + juce::String (n + 1) + " ");

            b.addFloat (id ("A"), "Attack", centred (0, 50, 0.3f), 0, Fmt::seconds());
            b.addFloat (id ("H"), "Hold", centred (0, 50, 0.3f), amp ? 0.3f : 0.0f, Fmt::seconds());
            b.addFloat (id ("D"), "Decay", centred (0, 50, 0.5f), amp ? 0.3f : 0.6f, Fmt::seconds());
            b.addFloat (id ("S"), "Sustain", linear (0, 1), amp ? 1.0f : 0.0f, Fmt::decibels());
            b.addFloat (id ("R"), "Release", centred (0, 50, 0.5f), amp ? 0.015f : 0.1f, Fmt::seconds());
            b.addFloat (id ("AC"), "Attack Curve", linear (-1, 1), 0, Fmt::percent());
            b.addFloat (id ("DC"), "Decay Curve", linear (-1, 1), 0, Fmt::percent());
            b.addFloat (id ("RC"), "Release Curve", linear (-1, 1), 0, Fmt::percent());
            b.addBool (id ("Bpm"), "BPM Mode", false);
            b.addFloat (id ("AB"), "Attack (BPM)", indexRange (count), 0, beatText);
            b.addFloat (id ("HB"), "Hold (BPM)", indexRange (count), 0, beatText);
            b.addFloat (id ("DB"), "Decay (BPM)", indexRange (count), (float) divisions.indexOf ("1/4"), beatText);
            b.addFloat (id ("RB"), "Release (BPM)", indexRange (count),
                        (float) divisions.indexOf (amp ? "1/64" : "1/8"), beatText);
        }
    }

    void addLfoRows (LayoutBuilder& b, int n, const SharedLists& lists)
    {
        const auto id = [n] (const juce::String& suffix) { return lfoId (n, suffix); };
        const auto beatCount = lists.beatDivisions.size();
        const auto beatText = namedIndex (lists.beatDivisions);

        b.addFloat (id ("Rate"), "Rate", centred (0.01f, 40, 2), 2, Fmt::hertz());
        b.addBool (id ("Sync"), "Sync", true);
        b.addFloat (id ("Beat"), "Rate (BPM)", indexRange (lists.syncRates.size()),
                    (float) syncRateIndexForBeats (1.0), namedIndex (lists.syncRates));
        b.addBool (id ("Host"), "Host Sync", true);
        b.addBool (id ("Trip"), "Triplets", false);
        b.addBool (id ("Dot"), "Dotted", false);
        b.addChoice (id ("Div"), "Division", lists.divisions, 5);
        b.addChoice (id ("Mode"), "Mode", lfoTriggerChoices(), 0);
        b.addFloat (id ("Phase"), "Phase", linear (0, 1), 0, Fmt::percent());
        b.addFloat (id ("Rise"), "Rise", centred (0, 5, 0.5f), 0, Fmt::seconds());
        b.addBool (id ("Seq"), "Follow Sequencer", false);
        b.addBool (id ("Mono"), "Mono", false);
        b.addFloat (id ("Delay"), "Delay", centred (0, 5, 0.5f), 0, Fmt::seconds());
        b.addFloat (id ("RiseB"), "Rise (BPM)", indexRange (beatCount), 0, beatText);
        b.addFloat (id ("DelayB"), "Delay (BPM)", indexRange (beatCount), 0, beatText);
        b.addFloat (id ("Smooth"), "Smooth", linear (0, 1), 0, Fmt::percent());
        b.addChoice (id ("Dir"), "Direction", lfoDirectionChoices(), 0);
        b.addChoice (id ("Type"), "LFO Mode", lfoModeNames(), 0);
        b.addFloat (id ("Chaos"), "Chaos", linear (0, 1), 0.2f, Fmt::percent());
        b.addChoice (id ("Axis"), "Output Axis", chaosAxisChoices(), 1);
        b.addChoice (id ("Start"), "Chaos Start", chaosStartChoices(), 0);

        for (int j = 1; j <= 5; ++j)
            b.addFloat (id ("Bus" + juce::String (j)), "Bus " + juce::String (j), linear (-1, 1), 0, Fmt::percent());
    }

    void addLfos (LayoutBuilder& b, const SharedLists& lists)
    {
        for (int n = 0; n < 15; ++n)
        {
            b.setPrefix ("LFO " + juce::String (n + 1) + " ");
            addLfoRows (b, n, lists);
        }
    }

    //==========================================================================
    void addMacrosAndSequencer (LayoutBuilder& b, const SharedLists& lists)
    {
        using namespace ParamIds;
        b.setPrefix ({});

        const juce::ParameterID* macros[] = { &macro1, &macro2, &macro3, &macro4,
                                              &macro5, &macro6, &macro7, &macro8 };

        for (int i = 0; i < 8; ++i)
            b.addFloat (*macros[i], "Macro " + juce::String (i + 1), linear (0, 1), 0, Fmt::percent());

        b.addChoice (seqMode, "Seq Mode", seqModeChoices(), 0);
        b.addChoice (seqRate, "Seq Rate", lists.divisions, 7);
        b.addFloat (seqGate, "Seq Gate", linear (0.05f, 1), 0.6f, Fmt::percent());
        b.addFloat (seqSwing, "Seq Swing", linear (0, 0.75f), 0, Fmt::percent());
        b.addBool (arpAdvOn, "ARP ADV On", false);
        b.addBool (clipOn, "Clip On", false);
        b.addFloat (clipLength, "Clip Length", linear (0.0625f, 1), 1, Fmt::percent());
        b.addInt (clipTranspose, "Clip Trans", -24, 24, 0);
        b.addFloat (clipSpeed, "Clip Rate", Range (0.25f, 4.0f, 0.0f, 0.5f), 1, Fmt::withSuffix (2, "x"));
        b.addInt (clipQuant, "Clip Launch Quant", 0, 13, 0,
                  juce::AudioParameterIntAttributes().withStringFromValueFunction (
                      [] (int v, int) { return clipQuantText (v); }));

        const std::pair<const juce::ParameterID*, const char*> arpMods[] = {
            { &arpModLatch, "ARP Latch" },     { &arpModThru, "ARP Thru" },
            { &arpModShape, "ARP Shape" },     { &arpModRate, "ARP Rate" },
            { &arpModRShape, "ARP Range Shape" }, { &arpModShift, "ARP Shift" },
            { &arpModRange, "ARP Range" },     { &arpModOffset, "ARP Offset" },
            { &arpModRepeats, "ARP Repeats" }, { &arpModGate, "ARP Gate" },
            { &arpModChance, "ARP Chance" },   { &arpModDecay, "ARP Vel Decay" },
            { &arpModTarget, "ARP Vel Target" }
        };

        for (const auto& [id, name] : arpMods)
            b.addFloat (*id, name, linear (-1, 1), 0, Fmt::percent());
    }

    void addPerformanceAndOutput (LayoutBuilder& b)
    {
        using namespace ParamIds;
        b.setPrefix ({});

        b.addInt (seqSteps, "Seq Steps", 1, 16, 16);
        b.addChoice (arpDir, "Arp Direction", arpDirectionChoices(), 0);
        b.addInt (arpOct, "Arp Octaves", 1, 4, 1);
        b.addFloat (mainVol, "Main Volume", linear (0, 1), 0.6f, Fmt::percent());
        b.addFloat (envScale, "Env Scale", centred (0.1f, 10, 1), 1, Fmt::percent());
        b.addFloat (lfoScale, "LFO Scale", centred (0.1f, 10, 1), 1, Fmt::percent());
        b.addBool (limiter, "Limiter", true);
        b.addInt (pbUp, "Pitch Bend Up", 0, 48, 2);
        b.addInt (pbDown, "Pitch Bend Down", 0, 48, 2);
        b.addInt (transpose, "Transpose", -24, 24, 0);
        b.addChoice (scaleKey, "Scale Key", scaleKeyChoices(), 0);
        b.addChoice (scaleType, "Scale", scaleTypeChoices(), 0);
        b.addInt (polyVoices, "Polyphony", 1, 64, 32);
        b.addBool (voiceMono, "Mono", false);
        b.addBool (voiceLegato, "Legato", false);
        b.addFloat (portaTime, "Portamento", centred (0, 10, 0.5f), 0, Fmt::seconds());
        b.addFloat (portaCurve, "Portamento Curve", linear (-1, 1), 0, Fmt::percent());
        b.addBool (portaAlways, "Portamento Always", false);
        b.addBool (portaScaled, "Portamento Scaled", false);
        b.addFloat (veloCurve, "Velocity Curve", linear (-1, 1), 0, Fmt::percent());
        b.addBool (bus1On, "Bus 1 On", true);
        b.addFloat (bus1Level, "Bus 1 Level", FaderLaw::range(), 0.8f, Fmt::decibels());
        b.addFloat (bus1Pan, "Bus 1 Pan", linear (-1, 1), 0, Fmt::pan());
        b.addChoice (bus1Out, "Bus 1 Output", bus1OutputChoices(), 0);
        b.addBool (bus2On, "Bus 2 On", true);
        b.addFloat (bus2Level, "Bus 2 Level", FaderLaw::range(), 0.8f, Fmt::decibels());
        b.addFloat (bus2Pan, "Bus 2 Pan", linear (-1, 1), 0, Fmt::pan());
        b.addChoice (bus2Out, "Bus 2 Output", bus2OutputChoices(), 0);
        b.addFloat (directLevel, "Direct Level", linear (0, 1), 0.8f, Fmt::percent());
    }

    //==========================================================================
    void addVoiceFilters (LayoutBuilder& b, const SharedLists& lists)
    {
        for (int n = 0; n < 2; ++n)
        {
            const auto id = [n] (const char* suffix) { return filterId (n, suffix); };
            const auto second = n == 1;
            b.setPrefix ("Filter " + juce::String (n + 1) + " ");

            b.addBool (id ("On"), "On", false);
            b.addChoice (id ("Type"), "Type", lists.filterTypes, 1);
            b.addFloat (id ("Cutoff"), "Cutoff", centred (20, 20000, 1000), 2000, Fmt::hertz());
            b.addFloat (id ("Res"), "Resonance", linear (0, 1), 0.2f, Fmt::percent());
            b.addFloat (id ("Drive"), "Drive", linear (0, 1), 0, Fmt::percent());
            b.addFloat (id ("Var"), "Var", linear (0, 1), 0, Fmt::percent());
            b.addFloat (id ("Pan"), "Pan", linear (-1, 1), 0, Fmt::pan());
            b.addFloat (id ("Mix"), "Mix", linear (0, 1), 1, Fmt::percent());
            b.addFloat (id ("Level"), "Level", FaderLaw::range(), 1, Fmt::decibels());
            b.addFloat (id ("Send1"), "Send Bus 1", linear (0, 1), 0, Fmt::percent());
            b.addFloat (id ("Send2"), "Send Bus 2", linear (0, 1), 0, Fmt::percent());
            b.addBool (id ("Key"), "Key Track", false);
            b.addBool (id ("InSub"), "Input Sub", false);
            b.addBool (id ("InA"), "Input Osc A", ! second);
            b.addBool (id ("InB"), "Input Osc B", second);
            b.addBool (id ("InC"), "Input Osc C", false);
            b.addBool (id ("InN"), "Input Noise", false);
            b.addChoice (id ("Out"), "Output", routeChoices (second), 0);
        }
    }

    void addLabBranches (LayoutBuilder& b)
    {
        b.setPrefix ({});

        for (int k = 1; k <= 24; ++k)
            for (const auto* axis : { "X", "Y" })
                b.addFloat (labBranchId (k, axis), "Branch " + juce::String (k) + " " + axis, linear (0, 1), 0.5f);
    }

    void addKeyMaps (LayoutBuilder& b)
    {
        for (int k = 0; k < 6; ++k)
        {
            const auto id = [k] (const char* suffix) { return kmapId (k, suffix); };
            b.setPrefix ("Map " + kmapDisplayName (k) + " ");

            b.addInt (id ("Lo"), "Key Low", 0, 127, 0);
            b.addInt (id ("Hi"), "Key High", 0, 127, 127);
            b.addInt (id ("VLo"), "Velocity Low", 1, 127, 1);
            b.addInt (id ("VHi"), "Velocity High", 1, 127, 127);
            b.addBool (id ("Fold"), "Fold", false);

            // The arpeggiator's key map has no warp switch.
            if (k < 5)
                b.addBool (id ("Warp"), "Warp", false);
        }
    }
}

//==============================================================================
juce::String clipQuantText (int v)
{
    return clipQuantNames()[juce::jlimit (0, 13, v)];
}

juce::String geigerRateText (float eventsPerSecond)
{
    return juce::String (eventsPerSecond, eventsPerSecond < 10.0f ? 1 : 0) + " /s";
}

juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout()
{
    Layout layout;
    LayoutBuilder builder (layout);
    const SharedLists lists;

    addOscillators (builder, lists);
    addMixingSources (builder);
    addSourceRouting (builder);
    addGlobalFilter (builder);
    addEnvelopes (builder, lists);
    addLfos (builder, lists);
    addMacrosAndSequencer (builder, lists);
    addPerformanceAndOutput (builder);
    addVoiceFilters (builder, lists);
    addLabBranches (builder);
    addKeyMaps (builder);

    return layout;
}

juce::AudioProcessorValueTreeState::ParameterLayout makeParameterLayout()
{
    auto layout = createParameterLayout();
    Fx::addParameters (layout);
    return layout;
}
