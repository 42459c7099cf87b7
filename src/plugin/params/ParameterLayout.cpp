/*
 * Declares the plugin's parameters: their ids, names, ranges, defaults and value texts.
 * createParameterLayout makes one layout, one LayoutBuilder that writes into it and one
 * SharedLists, then hands the builder to a function per parameter family; makeParameterLayout
 * appends the effect parameters. The builder's prefix is state that carries over from one family
 * to the next, so a family sets it before adding anything. The order of the calls is the order of
 * the parameters in the processor.
 */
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
#include "params/ParamSuffix.h"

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
        // The centre must lie strictly between start and end, because JUCE derives the skew from
        // log 0.5 / log ((centre - start) / (end - start)). For 20 to 20000 with centre 1000 that
        // is log 0.5 / log 0.049, a skew of about 0.23, which gives the lowest 5 percent of the
        // hertz range half of the knob's travel.
        Range range (start, end);
        range.setSkewForCentre (centre);
        return range;
    }

    /** An index range over a list of `count` names; the float value is the index. */
    Range indexRange (int count) { return { 0.0f, (float) (count - 1), 1.0f }; }

    // Pairs with indexRange: the parameter stays a float whose whole-number steps are read and
    // typed as names. The list given here must be the one whose size went into indexRange,
    // otherwise the last steps have no name or some names cannot be reached.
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
        // Keeps a reference, so the layout has to outlive the builder.
        explicit LayoutBuilder (Layout& layoutToFill) : layout (layoutToFill) {}

        // Stays in force until the next call. It is joined to the label without a separator, so a
        // prefix that is not empty has to end in a space: "Osc A " + "Level" gives "Osc A Level".
        void setPrefix (const juce::String& newPrefix) { prefix = newPrefix; }

        void addFloat (const juce::String& id, const juce::String& label, Range range,
                       float defaultValue, const FloatAttributes& attributes = {})
        {
            // The layout takes ownership of the new parameter. paramId turns the plain string into
            // the id object JUCE expects, and since the other overload comes through here too, ids
            // are wrapped in one way.
            layout.add (std::make_unique<juce::AudioParameterFloat> (paramId (id), prefix + label, std::move (range),
                                                                     defaultValue, attributes));
        }

        // Takes the ready-made constants of ParamIds. The id is unwrapped to its string and
        // wrapped again by paramId, and the current prefix is still put before the name, which is
        // why the families using these constants clear it first.
        void addFloat (const juce::ParameterID& id, const juce::String& name, Range range,
                       float defaultValue, const FloatAttributes& attributes = {})
        {
            addFloat (id.getParamID(), name, std::move (range), defaultValue, attributes);
        }

        void addChoice (const juce::String& id, const juce::String& label,
                        const juce::StringArray& choices, int defaultIndex)
        {
            // The default is an index into choices, and the host sees index / (count - 1).
            // Lengthening a list therefore shifts recorded automation: with five oscillator types
            // the last one sits at 1.0, with a sixth it would sit at 0.8.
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
            // Both limits are inclusive, so -4 to 4 gives nine steps.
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
        // Not owned; see the constructor.
        Layout& layout;
        juce::String prefix;
    };

    /** The lists the families share, built once per layout. */
    struct SharedLists
    {
        // The lists are built by the member initialisers when the struct is created, and the
        // families read them by const reference. This matters for the long ones: the warp names
        // serve two parameters in each of three oscillators, six choices from one array.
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
        // Turns a suffix into the full id for oscillator n, so the rows below differ between
        // oscillators by n alone. The same pattern returns in the other numbered families.
        const auto id = [n] (const char* suffix) { return oscId (n, suffix); };
        namespace S = ParamSuffix::Osc;
        // Oscillator A gets its own defaults, so that a fresh patch has one oscillator switched
        // on.
        const auto first = n == 0;

        b.addBool (id (S::on), "On", first);
        b.addChoice (id (S::type), "Type", oscTypeChoices(), 0);
        b.addChoice (id (S::table), "Table", lists.wavetables, 0);
        // A starts at two thirds of the table, the other two at its beginning.
        b.addFloat (id (S::pos), "WT Position", linear (0, 1), first ? 0.6667f : 0.0f, Fmt::percent());
        b.addInt (id (S::oct), "Octave", -4, 4, 0);
        b.addInt (id (S::semi), "Semitone", -12, 12, 0);
        // Pitch is spread over four parameters with different units: whole octaves, whole
        // semitones, cents here, and fractional semitones in "Coarse Pitch".
        b.addFloat (id (S::fine), "Fine", linear (-100, 100), 0, Fmt::withSuffix (0, " ct"));
        b.addFloat (id (S::coarse), "Coarse Pitch", linear (-48, 48), 0, Fmt::withSuffix (2, " st"));
        // Three separate defaults: 0.8 for A, 0 for B and 0.75 for C. Switching B on in a fresh
        // patch therefore adds no level until this is raised.
        b.addFloat (id (S::level), "Level", linear (0, 1), n == 0 ? 0.8f : (n == 1 ? 0.0f : 0.75f), Fmt::percent());
        b.addFloat (id (S::pan), "Pan", linear (-1, 1), 0, Fmt::pan());
        b.addFloat (id (S::phase), "Phase", linear (0, 1), 0.5f, Fmt::percent());
        // A defaults to no phase randomness, B and C to the full amount.
        b.addFloat (id (S::rand), "Random Phase", linear (0, 1), first ? 0.0f : 1.0f, Fmt::percent());
        b.addInt (id (S::uniVoices), "Unison", 1, 16, 1);
        b.addFloat (id (S::uniDetune), "Detune", linear (0, 1), 0.25f, Fmt::percent());
        b.addFloat (id (S::uniBlend), "Blend", linear (0, 1), 0.75f, Fmt::percent());
        b.addFloat (id (S::uniWidth), "Width", linear (0, 1), 1, Fmt::percent());
        b.addChoice (id (S::uniMode), "Unison Mode", unisonModeChoices(), 0);
        b.addChoice (id (S::uniStack), "Unison Stack", unisonStackChoices(), 0);
        // The knob's middle is 4 semitones rather than 24, which leaves fine control over small
        // spreads. The default of 1 semitone sits at about 0.34 of the travel.
        b.addFloat (id (S::uniRange), "Unison Range", centred (0, 48, 4), 1, Fmt::withSuffix (2, " st"));
        b.addFloat (id (S::uniWTPos), "Unison WT Pos Spread", linear (0, 1), 0, Fmt::percent());
        b.addFloat (id (S::uniWarp1), "Unison Warp 1 Spread", linear (0, 1), 0, Fmt::percent());
        b.addFloat (id (S::uniWarp2), "Unison Warp 2 Spread", linear (0, 1), 0, Fmt::percent());
        b.addFloat (id (S::uniStart), "Unison Start Spread", linear (0, 1), 0, Fmt::percent());
        b.addFloat (id (S::uniSpan), "Unison Span", linear (0, 1), 0, Fmt::percent());
        // Both warp slots use the same list, so a mode has the same index in either of them.
        b.addChoice (id (S::warp1Mode), "Warp 1", lists.warpModes, 0);
        b.addFloat (id (S::warp1Amt), "Warp 1 Amount", linear (0, 1), 0, Fmt::percent());
        b.addChoice (id (S::warp2Mode), "Warp 2", lists.warpModes, 0);
        b.addFloat (id (S::warp2Amt), "Warp 2 Amount", linear (0, 1), 0, Fmt::percent());
        b.addChoice (id (S::warp1FM), "Warp 1 FM Mode", warpFmChoices(), 0);
        b.addChoice (id (S::warp2FM), "Warp 2 FM Mode", warpFmChoices(), 0);
    }

    void addOscillatorSampleAndZone (LayoutBuilder& b, int n)
    {
        const auto id = [n] (const char* suffix) { return oscId (n, suffix); };
        namespace S = ParamSuffix::Osc;

        b.addFloat (id (S::smpStart), "Sample Start", linear (0, 1), 0, Fmt::percent());
        // A signed factor: 0 is the middle of the knob and the default of 1x sits at 0.625 of its
        // travel.
        b.addFloat (id (S::smpScan), "Sample Scan", linear (-4, 4), 1, Fmt::withSuffix (2, "x"));
        // Index 1 is "Fwd Loop".
        b.addChoice (id (S::smpLoopMode), "Loop Mode", loopModeChoices(), 1);
        b.addBool (id (S::smpRelLoop), "Relative Loop", false);
        b.addBool (id (S::smpLinkLoop), "Link Loop Length", false);
        b.addBool (id (S::smpExitLoop), "Exit Loop on Release", false);
        b.addBool (id (S::smpManual), "Manual", false);
        b.addBool (id (S::grLoopGrains), "Loop Grains", false);
        b.addFloat (id (S::smpLoopStart), "Loop Start", linear (0, 1), 0.25f, Fmt::percent());
        // Start and end are independent parameters, so the layout puts no order between them; code
        // that reads them has to cope with an end before the start. By default the loop spans 0.25
        // to 0.9, which is 65 percent of the sample.
        b.addFloat (id (S::smpLoopEnd), "Loop End", linear (0, 1), 0.9f, Fmt::percent());
        b.addFloat (id (S::smpXFade), "Loop X-Fade", linear (0, 1), 0, Fmt::percent());
        b.addBool (id (S::zoneOn), "Envelope Override", false);
        // The times here begin at 0.001 s, not at 0 as in addEnvelopes, so a stage cannot be given
        // zero length. The lower limit doubles as the default for delay, attack and hold.
        b.addFloat (id (S::zoneDelay), "Env Delay", centred (0.001f, 50, 0.5f), 0.001f, Fmt::seconds());
        b.addFloat (id (S::zoneA), "Env Attack", centred (0.001f, 50, 0.3f), 0.001f, Fmt::seconds());
        b.addFloat (id (S::zoneH), "Env Hold", centred (0.001f, 50, 0.5f), 0.001f, Fmt::seconds());
        b.addFloat (id (S::zoneD), "Env Decay", centred (0.001f, 50, 0.5f), 0.6f, Fmt::seconds());
        b.addFloat (id (S::zoneS), "Env Sustain", linear (0, 1), 1, Fmt::percent());
        b.addFloat (id (S::zoneR), "Env Release", centred (0.001f, 50, 0.5f), 0.15f, Fmt::seconds());
        b.addBool (id (S::velTrkOn), "Velocity Track On", false);
        b.addFloat (id (S::velTrk), "Velocity Track", linear (0, 1), 1, Fmt::percent());
    }

    void addOscillatorGrainAndSpectral (LayoutBuilder& b, int n)
    {
        const auto id = [n] (const char* suffix) { return oscId (n, suffix); };
        namespace S = ParamSuffix::Osc;

        b.addFloat (id (S::grPos), "Grain Position", linear (0, 1), 0.3f, Fmt::percent());
        // The centre equals the default, so the knob starts in its middle; grain density below
        // does the same with 30.
        b.addFloat (id (S::grSize), "Grain Size", centred (0.005f, 0.5f, 0.08f), 0.08f, Fmt::seconds());
        b.addFloat (id (S::grDensity), "Grain Density", centred (1, 200, 30), 30, Fmt::withSuffix (0, " /s"));
        b.addFloat (id (S::grSpray), "Grain Spray", linear (0, 1), 0.1f, Fmt::percent());
        b.addFloat (id (S::grPitch), "Grain Pitch Rand", linear (0, 12), 0, Fmt::withSuffix (1, " st"));
        b.addFloat (id (S::grScan), "Grain Scan", linear (-4, 4), 0, Fmt::withSuffix (2, "x"));
        b.addChoice (id (S::grWinShape), "Grain Window", grainWindowChoices(), 0);
        b.addFloat (id (S::grWinAmt), "Grain Window Amount", linear (0, 1), 1, Fmt::percent());
        b.addFloat (id (S::grWinAmtRand), "Grain Window Amount Rand", linear (0, 1), 0, Fmt::percent());
        // The skew is signed and its random amount is not: the random parameter gives a size, with
        // 0 for none.
        b.addFloat (id (S::grWinSkew), "Grain Window Skew", linear (-1, 1), 0, Fmt::percent());
        b.addFloat (id (S::grWinSkewRand), "Grain Window Skew Rand", linear (0, 1), 0, Fmt::percent());
        b.addFloat (id (S::spPos), "Spectral Position", linear (0, 1), 0.2f, Fmt::percent());
        b.addFloat (id (S::spSpeed), "Spectral Scan", linear (-4, 4), 1, Fmt::withSuffix (2, "x"));
        // The two cuts default to opposite ends of one shared range, 20 Hz and 20000 Hz, so
        // together they leave the whole range open.
        b.addFloat (id (S::spLowCut), "Spectral Low Cut", centred (20, 20000, 1000), 20, Fmt::hertz());
        b.addFloat (id (S::spHighCut), "Spectral High Cut", centred (20, 20000, 1000), 20000, Fmt::hertz());
        b.addFloat (id (S::spTilt), "Spectral Tilt", linear (-1, 1), 0, Fmt::percent());
        b.addFloat (id (S::spShift), "Spectral Shift", linear (-2000, 2000), 0, Fmt::hertz());
        // The range is linear, so the default of 1x sits at one third of the travel: (1 - 0.5) /
        // 1.5.
        b.addFloat (id (S::spStretch), "Spectral Stretch", linear (0.5f, 2), 1, Fmt::withSuffix (2, "x"));
        b.addFloat (id (S::spCut), "Spectral Filter Cutoff", linear (0, 1), 0.5f, Fmt::percent());
        b.addFloat (id (S::spMix), "Spectral Filter Mix", linear (0, 1), 1, Fmt::percent());
    }

    void addOscillators (LayoutBuilder& b, const SharedLists& lists)
    {
        constexpr const char* letters[] = { "A", "B", "C" };
        // The loop below indexes letters with n, so a further oscillator without a letter has to
        // fail at compile time instead of reading past the array.
        static_assert (std::size (letters) == ParamFamilies::oscillators);

        for (int n = 0; n < ParamFamilies::oscillators; ++n)
        {
            // Set once per oscillator and shared by the three calls that follow; they rely on it
            // and set no prefix themselves.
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
        // Clears the "Osc C " left by the oscillators, which would otherwise be put before these
        // names.
        b.setPrefix ({});

        // The id constant does not say the direction, but this is B into A; fmAB is the reverse.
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
        // Defaults to the top of its range, where the low pass is fully open.
        b.addFloat (noiseCutoff, "Noise Low Pass", centred (20, 20000, 1000), 20000, Fmt::hertz());
        b.addBool (noiseKey, "Noise Key Track", false);
        b.addFloat (noiseStart, "Noise Start", linear (0, 1), 0, Fmt::percent());
        b.addFloat (noiseRand, "Noise Start Random", linear (0, 1), 0, Fmt::percent());
        b.addBool (noiseOneShot, "Noise One Shot", false);
        b.addFloat (noiseStereo, "Noise Stereo", linear (0, 1), 1, Fmt::percent());
        // A position from 0 to 1 shown as a percentage, not a number of semitones; the default is
        // the middle.
        b.addFloat (noisePitch, "Noise Pitch", linear (0, 1), 0.5f, Fmt::percent());
        b.addFloat (noiseFine, "Noise Fine", linear (-100, 100), 0, Fmt::withSuffix (0, " ct"));
        b.addFloat (noiseColor, "Noise Color", linear (0, 1), 1, Fmt::percent());
        b.addFloat (noiseLevel, "Noise Level", linear (0, 1), 0.3f, Fmt::percent());
        b.addFloat (noisePan, "Noise Pan", linear (-1, 1), 0, Fmt::pan());
        b.addBool (geigerOn, "Noise Geiger Mode", false);
        // The range covers more than four decades, from 0.5 to 12000 events per second, so the
        // middle is set to 60. The lambda exists to drop the maximum text length JUCE passes as
        // second argument. No function for the way back is given, so JUCE reads the number at the
        // start of a typed text.
        b.addFloat (geigerCount, "Geiger Count", centred (0.5f, 12000, 60), 12,
                    FloatAttributes().withStringFromValueFunction ([] (float v, int) { return geigerRateText (v); }));
        b.addFloat (geigerLevel, "Geiger Level", linear (0, 1), 0.5f, Fmt::percent());
        b.addFloat (geigerPan, "Geiger Pan", linear (-1, 1), 0, Fmt::pan());
        b.addFloat (geigerStereo, "Geiger Stereo", linear (0, 1), 0.5f, Fmt::percent());
        b.addFloat (ringLevel, "Ring A x B Level", linear (0, 1), 0, Fmt::percent());
        b.addFloat (ringPan, "Ring A x B Pan", linear (-1, 1), 0, Fmt::pan());
        // On by default, but its level default is 0, so a fresh patch gets nothing from it until
        // the level is raised.
        b.addBool (ringOn, "Ring A x B On", true);
    }

    void addSourceRouting (LayoutBuilder& b)
    {
        for (int s = 0; s < ParamFamilies::sources; ++s)
        {
            const auto id = [s] (const char* suffix) { return sourceId (s, suffix); };
            namespace S = ParamSuffix::Source;
            // The prefix comes from sourceDisplayName, so these names follow the source's shown
            // name while the ids depend on the index s.
            b.setPrefix (sourceDisplayName (s) + " ");

            b.addBool (id (S::mute), "Mute", false);
            b.addBool (id (S::solo), "Solo", false);
            // Index 0 of sourceRouteChoices is "Global Flt", so sources start out routed to the
            // global filter, which is itself off by default.
            b.addChoice (id (S::route), "Route", sourceRouteChoices(), 0);
            b.addFloat (id (S::send1), "Send Bus 1", linear (0, 1), 0, Fmt::percent());
            b.addFloat (id (S::send2), "Send Bus 2", linear (0, 1), 0, Fmt::percent());
            b.addBool (id (S::env), "Env 1", true);
        }
    }

    void addGlobalFilter (LayoutBuilder& b)
    {
        using namespace ParamIds;
        // Drops the prefix of the last source. The labels below carry their own "Filter" where
        // they need one.
        b.setPrefix ({});

        b.addChoice (fltType, "Filter Type", globalFilterTypeChoices(), 0);
        b.addBool (fltOn, "Global Filter On", false);
        b.addFloat (fltCutoff, "Cutoff", centred (20, 20000, 1000), 4000, Fmt::hertz());
        b.addFloat (fltReso, "Resonance", linear (0, 1), 0.2f, Fmt::percent());
        b.addFloat (fltDrive, "Drive", linear (0, 1), 0, Fmt::percent());
        b.addFloat (fltEnvAmt, "Env Amount", linear (-1, 1), 0, Fmt::percent());
        b.addFloat (fltKeyTrack, "Key Track", linear (0, 1), 0, Fmt::percent());
        // The global filter's own envelope again starts at 1 ms for attack, decay and release, and
        // its attack is skewed towards shorter times than the other two: middle at 0.3 s against
        // 0.5 s.
        b.addFloat (fltA, "Filter Attack", centred (0.001f, 50, 0.3f), 0.005f, Fmt::seconds());
        b.addFloat (fltD, "Filter Decay", centred (0.001f, 50, 0.5f), 0.4f, Fmt::seconds());
        b.addFloat (fltS, "Filter Sustain", linear (0, 1), 0.3f, Fmt::percent());
        b.addFloat (fltR, "Filter Release", centred (0.001f, 50, 0.5f), 0.3f, Fmt::seconds());
    }

    //==========================================================================
    void addEnvelopes (LayoutBuilder& b, const SharedLists& lists)
    {
        const auto& divisions = lists.beatDivisions;
        // The size of the list sets the top of the four index ranges below, so a longer list
        // widens them without further edits.
        const auto count = divisions.size();
        const auto beatText = namedIndex (divisions);

        for (int n = 0; n < ParamFamilies::envelopes; ++n)
        {
            const auto id = [n] (const char* suffix) { return envId (n, suffix); };
            namespace S = ParamSuffix::Env;
            // Envelope 0 is the amp envelope and needs defaults that let a held note sound:
            // sustain 1 and a short release of 15 ms. The others start with sustain 0 and decay to
            // nothing in 0.6 s.
            const auto amp = n == 0;
            b.setPrefix (amp ? juce::String ("Env 1 (Amp) ") : "Env " + juce::String (n + 1) + " ");

            // Zero is allowed here, since the skew needs the centre, not the start, to be above
            // the lower limit.
            b.addFloat (id (S::a), "Attack", centred (0, 50, 0.3f), 0, Fmt::seconds());
            b.addFloat (id (S::h), "Hold", centred (0, 50, 0.3f), amp ? 0.3f : 0.0f, Fmt::seconds());
            b.addFloat (id (S::d), "Decay", centred (0, 50, 0.5f), amp ? 0.3f : 0.6f, Fmt::seconds());
            // Stored as a linear level from 0 to 1; decibels are the displayed form only.
            b.addFloat (id (S::s), "Sustain", linear (0, 1), amp ? 1.0f : 0.0f, Fmt::decibels());
            b.addFloat (id (S::r), "Release", centred (0, 50, 0.5f), amp ? 0.015f : 0.1f, Fmt::seconds());
            b.addFloat (id (S::ac), "Attack Curve", linear (-1, 1), 0, Fmt::percent());
            b.addFloat (id (S::dc), "Decay Curve", linear (-1, 1), 0, Fmt::percent());
            b.addFloat (id (S::rc), "Release Curve", linear (-1, 1), 0, Fmt::percent());
            // Seconds and beat values are separate parameters with ids of their own, so flipping
            // this switch overwrites neither set.
            b.addBool (id (S::bpm), "BPM Mode", false);
            b.addFloat (id (S::ab), "Attack (BPM)", indexRange (count), 0, beatText);
            b.addFloat (id (S::hb), "Hold (BPM)", indexRange (count), 0, beatText);
            // The default is found by name, so it survives a reordered list. indexOf returns -1
            // for a missing name, which lies below the range, so "1/4" here and "1/64" and "1/8"
            // in the next row have to stay in the list.
            b.addFloat (id (S::db), "Decay (BPM)", indexRange (count), (float) divisions.indexOf ("1/4"), beatText);
            b.addFloat (id (S::rb), "Release (BPM)", indexRange (count),
                        (float) divisions.indexOf (amp ? "1/64" : "1/8"), beatText);
        }
    }

    void addLfoRows (LayoutBuilder& b, int n, const SharedLists& lists)
    {
        const auto id = [n] (const juce::String& suffix) { return lfoId (n, suffix); };
        namespace S = ParamSuffix::Lfo;
        const auto beatCount = lists.beatDivisions.size();
        // Shared by the rise and delay rows, which are indexed floats over the same list as the
        // envelope times.
        const auto beatText = namedIndex (lists.beatDivisions);

        b.addFloat (id (S::rate), "Rate", centred (0.01f, 40, 2), 2, Fmt::hertz());
        b.addBool (id (S::sync), "Sync", true);
        // The range and the text both come from syncRates, and the default index is looked up for
        // 1.0 beats rather than written as a number, so it follows the list when the list changes.
        b.addFloat (id (S::beat), "Rate (BPM)", indexRange (lists.syncRates.size()),
                    (float) syncRateIndexForBeats (1.0), namedIndex (lists.syncRates));
        b.addBool (id (S::host), "Host Sync", true);
        b.addBool (id (S::trip), "Triplets", false);
        b.addBool (id (S::dot), "Dotted", false);
        // A literal index into divisions, as is the 7 of "Seq Rate": an entry inserted before it
        // would silently change the default.
        b.addChoice (id (S::div), "Division", lists.divisions, 5);
        // Two parameters share the word mode: this one picks from lfoTriggerChoices, while "LFO
        // Mode" further down has the id suffix type and picks from lfoModeNames.
        b.addChoice (id (S::mode), "Mode", lfoTriggerChoices(), 0);
        b.addFloat (id (S::phase), "Phase", linear (0, 1), 0, Fmt::percent());
        // Skewed to put 0.5 s in the middle of 0 to 5 s; zero, the default, can still be reached.
        b.addFloat (id (S::rise), "Rise", centred (0, 5, 0.5f), 0, Fmt::seconds());
        b.addBool (id (S::seq), "Follow Sequencer", false);
        b.addBool (id (S::mono), "Mono", false);
        b.addFloat (id (S::delay), "Delay", centred (0, 5, 0.5f), 0, Fmt::seconds());
        b.addFloat (id (S::riseB), "Rise (BPM)", indexRange (beatCount), 0, beatText);
        b.addFloat (id (S::delayB), "Delay (BPM)", indexRange (beatCount), 0, beatText);
        b.addFloat (id (S::smooth), "Smooth", linear (0, 1), 0, Fmt::percent());
        b.addChoice (id (S::dir), "Direction", lfoDirectionChoices(), 0);
        b.addChoice (id (S::type), "LFO Mode", lfoModeNames(), 0);
        b.addFloat (id (S::chaos), "Chaos", linear (0, 1), 0.2f, Fmt::percent());
        // Index 1 is "Y".
        b.addChoice (id (S::axis), "Output Axis", chaosAxisChoices(), 1);
        b.addChoice (id (S::start), "Chaos Start", chaosStartChoices(), 0);

        // One signed amount per entry of S::buses, so the number of rows follows that array. Names
        // count from 1 while j counts from 0: the first one of LFO 1 is "LFO 1 Bus 1".
        for (size_t j = 0; j < S::buses.size(); ++j)
            b.addFloat (id (S::buses[j]), "Bus " + juce::String ((int) j + 1), linear (-1, 1), 0, Fmt::percent());
    }

    void addLfos (LayoutBuilder& b, const SharedLists& lists)
    {
        for (int n = 0; n < ParamFamilies::lfos; ++n)
        {
            // addLfoRows relies on this prefix and sets none itself.
            b.setPrefix ("LFO " + juce::String (n + 1) + " ");
            addLfoRows (b, n, lists);
        }
    }

    //==========================================================================
    void addMacrosAndSequencer (LayoutBuilder& b, const SharedLists& lists)
    {
        using namespace ParamIds;
        // Drops the prefix of the last LFO.
        b.setPrefix ({});

        // macros holds pointers to the id constants, hence the dereference. Names count from 1, so
        // index 0 is "Macro 1".
        for (size_t i = 0; i < macros.size(); ++i)
            b.addFloat (*macros[i], "Macro " + juce::String ((int) i + 1), linear (0, 1), 0, Fmt::percent());

        b.addChoice (seqMode, "Seq Mode", seqModeChoices(), 0);
        b.addChoice (seqRate, "Seq Rate", lists.divisions, 7);
        // The lower limit of 0.05 keeps a step from having no length at all.
        b.addFloat (seqGate, "Seq Gate", linear (0.05f, 1), 0.6f, Fmt::percent());
        b.addFloat (seqSwing, "Seq Swing", linear (0, 0.75f), 0, Fmt::percent());
        b.addBool (arpAdvOn, "ARP ADV On", false);
        b.addBool (clipOn, "Clip On", false);
        // The smallest length is one sixteenth of the full one, so the clip length cannot reach
        // zero.
        b.addFloat (clipLength, "Clip Length", linear (0.0625f, 1), 1, Fmt::percent());
        b.addInt (clipTranspose, "Clip Trans", -24, 24, 0);
        // The skew is given directly instead of through a centre: the third argument is the step
        // (0 for continuous), the fourth the skew. A value sits at the square root of its
        // proportion, so 1x lies at sqrt (0.75 / 3.75), about 0.45, and the middle of the knob is
        // about 1.19x.
        b.addFloat (clipSpeed, "Clip Rate", Range (0.25f, 4.0f, 0.0f, 0.5f), 1, Fmt::withSuffix (2, "x"));
        // An int parameter that shows names. Its upper limit has to equal the last index of
        // clipQuantNames, 13.
        b.addInt (clipQuant, "Clip Launch Quant", 0, 13, 0,
                  juce::AudioParameterIntAttributes().withStringFromValueFunction (
                      [] (int v, int) { return clipQuantText (v); }));

        // The thirteen arpeggiator amounts differ in id and name alone, so a table feeds one loop.
        // The row order is the parameter order; a new row belongs at the end if existing positions
        // are to stay.
        const std::pair<const juce::ParameterID*, const char*> arpMods[] = {
            { &arpModLatch, "ARP Latch" },     { &arpModThru, "ARP Thru" },
            { &arpModShape, "ARP Shape" },     { &arpModRate, "ARP Rate" },
            { &arpModRShape, "ARP Range Shape" }, { &arpModShift, "ARP Shift" },
            { &arpModRange, "ARP Range" },     { &arpModOffset, "ARP Offset" },
            { &arpModRepeats, "ARP Repeats" }, { &arpModGate, "ARP Gate" },
            { &arpModChance, "ARP Chance" },   { &arpModDecay, "ARP Vel Decay" },
            { &arpModTarget, "ARP Vel Target" }
        };

        // Signed amounts with the default in the middle, so at rest they contribute zero.
        for (const auto& [id, name] : arpMods)
            b.addFloat (*id, name, linear (-1, 1), 0, Fmt::percent());
    }

    void addPerformanceAndOutput (LayoutBuilder& b)
    {
        using namespace ParamIds;
        // Set again although the family before it also uses an empty prefix, so this function does
        // not depend on the order of calls.
        b.setPrefix ({});

        b.addInt (seqSteps, "Seq Steps", 1, 16, 16);
        b.addChoice (arpDir, "Arp Direction", arpDirectionChoices(), 0);
        b.addInt (arpOct, "Arp Octaves", 1, 4, 1);
        // A plain 0 to 1 range without boost, unlike the bus levels below, which use the fader law
        // and reach +12 dB.
        b.addFloat (mainVol, "Main Volume", linear (0, 1), 0.6f, Fmt::percent());
        // The middle is the neutral factor 1, shown as a percentage, with a tenth at one end and
        // ten times at the other; the LFO scale is built the same way.
        b.addFloat (envScale, "Env Scale", centred (0.1f, 10, 1), 1, Fmt::percent());
        b.addFloat (lfoScale, "LFO Scale", centred (0.1f, 10, 1), 1, Fmt::percent());
        b.addBool (limiter, "Limiter", true);
        b.addInt (pbUp, "Pitch Bend Up", 0, 48, 2);
        // The downward bend is stored as a positive number of semitones, so code that applies it
        // has to supply the sign.
        b.addInt (pbDown, "Pitch Bend Down", 0, 48, 2);
        b.addInt (transpose, "Transpose", -24, 24, 0);
        b.addChoice (scaleKey, "Scale Key", scaleKeyChoices(), 0);
        b.addChoice (scaleType, "Scale", scaleTypeChoices(), 0);
        // The lower limit of 1 keeps at least one voice available.
        b.addInt (polyVoices, "Polyphony", 1, 64, 32);
        b.addBool (voiceMono, "Mono", false);
        b.addBool (voiceLegato, "Legato", false);
        b.addFloat (portaTime, "Portamento", centred (0, 10, 0.5f), 0, Fmt::seconds());
        b.addFloat (portaCurve, "Portamento Curve", linear (-1, 1), 0, Fmt::percent());
        b.addBool (portaAlways, "Portamento Always", false);
        b.addBool (portaScaled, "Portamento Scaled", false);
        b.addFloat (veloCurve, "Velocity Curve", linear (-1, 1), 0, Fmt::percent());
        b.addBool (bus1On, "Bus 1 On", true);
        // The default is a gain, not a fader position: 0.8 is about -1.9 dB, which the law places
        // at about 0.58 of the travel.
        b.addFloat (bus1Level, "Bus 1 Level", FaderLaw::range(), 0.8f, Fmt::decibels());
        b.addFloat (bus1Pan, "Bus 1 Pan", linear (-1, 1), 0, Fmt::pan());
        // The buses have separate output lists because index 2 means the opposite bus in each.
        b.addChoice (bus1Out, "Bus 1 Output", bus1OutputChoices(), 0);
        b.addBool (bus2On, "Bus 2 On", true);
        b.addFloat (bus2Level, "Bus 2 Level", FaderLaw::range(), 0.8f, Fmt::decibels());
        b.addFloat (bus2Pan, "Bus 2 Pan", linear (-1, 1), 0, Fmt::pan());
        b.addChoice (bus2Out, "Bus 2 Output", bus2OutputChoices(), 0);
        // Linear and capped at 1, so the direct path has no boost range as the buses have.
        b.addFloat (directLevel, "Direct Level", linear (0, 1), 0.8f, Fmt::percent());
    }

    //==========================================================================
    void addVoiceFilters (LayoutBuilder& b, const SharedLists& lists)
    {
        for (int n = 0; n < ParamFamilies::filters; ++n)
        {
            const auto id = [n] (const char* suffix) { return filterId (n, suffix); };
            namespace S = ParamSuffix::Filter;
            // The filters differ in their default input and in their output list.
            const auto second = n == 1;
            b.setPrefix ("Filter " + juce::String (n + 1) + " ");

            b.addBool (id (S::on), "On", false);
            // Index 1 is the second name of the filter catalogue, so a change at the front of that
            // list would change the default type.
            b.addChoice (id (S::type), "Type", lists.filterTypes, 1);
            b.addFloat (id (S::cutoff), "Cutoff", centred (20, 20000, 1000), 2000, Fmt::hertz());
            b.addFloat (id (S::res), "Resonance", linear (0, 1), 0.2f, Fmt::percent());
            b.addFloat (id (S::drive), "Drive", linear (0, 1), 0, Fmt::percent());
            b.addFloat (id (S::var), "Var", linear (0, 1), 0, Fmt::percent());
            b.addFloat (id (S::pan), "Pan", linear (-1, 1), 0, Fmt::pan());
            b.addFloat (id (S::mix), "Mix", linear (0, 1), 1, Fmt::percent());
            // A gain of 1 is 0 dB, which the fader law puts at position 0.62.
            b.addFloat (id (S::level), "Level", FaderLaw::range(), 1, Fmt::decibels());
            b.addFloat (id (S::send1), "Send Bus 1", linear (0, 1), 0, Fmt::percent());
            b.addFloat (id (S::send2), "Send Bus 2", linear (0, 1), 0, Fmt::percent());
            b.addBool (id (S::key), "Key Track", false);
            b.addBool (id (S::inSub), "Input Sub", false);
            // The defaults feed oscillator A to filter 1 and oscillator B to filter 2. Since both
            // filters start switched off, this is a prepared wiring that shows once they are
            // turned on.
            b.addBool (id (S::inA), "Input Osc A", ! second);
            b.addBool (id (S::inB), "Input Osc B", second);
            b.addBool (id (S::inC), "Input Osc C", false);
            b.addBool (id (S::inN), "Input Noise", false);
            // Filter 1 has six outputs and filter 2 five, so a stored index means the same in both
            // but the host's normalised value does not: "Direct", index 4, is 0.8 for filter 1 and
            // 1.0 for filter 2.
            b.addChoice (id (S::out), "Output", routeChoices (second), 0);
        }
    }

    void addLabBranches (LayoutBuilder& b)
    {
        b.setPrefix ({});

        // Branches count from 1 in the ids as well as in the names, unlike the zero-based families
        // above. Both axes start in the middle, and without attributes JUCE formats the value
        // itself.
        for (int k = 1; k <= ParamFamilies::labBranches; ++k)
            for (const auto* axis : { "X", "Y" })
                b.addFloat (labBranchId (k, axis), "Branch " + juce::String (k) + " " + axis, linear (0, 1), 0.5f);
    }

    void addKeyMaps (LayoutBuilder& b)
    {
        for (int k = 0; k < ParamFamilies::keyMaps; ++k)
        {
            const auto id = [k] (const char* suffix) { return kmapId (k, suffix); };
            namespace S = ParamSuffix::Kmap;
            b.setPrefix ("Map " + kmapDisplayName (k) + " ");

            // The default limits cover the full MIDI key range, so a fresh map excludes no note.
            // Low and high are independent parameters; the layout does not keep them in order.
            b.addInt (id (S::lo), "Key Low", 0, 127, 0);
            b.addInt (id (S::hi), "Key High", 0, 127, 127);
            // Velocity starts at 1 because a MIDI note-on with velocity 0 counts as a note-off.
            b.addInt (id (S::velLo), "Velocity Low", 1, 127, 1);
            b.addInt (id (S::velHi), "Velocity High", 1, 127, 127);
            b.addBool (id (S::fold), "Fold", false);

            // The arpeggiator's key map has no warp switch.
            if (k != S::arpKeyMap)
                b.addBool (id (S::warp), "Warp", false);
        }
    }
}

//==============================================================================
juce::String clipQuantText (int v)
{
    // The clamp keeps the index inside the list: 20 reads "4 bars" and -3 reads "Clip's". The list
    // is rebuilt on every call, so this allocates.
    return clipQuantNames()[juce::jlimit (0, 13, v)];
}

juce::String geigerRateText (float eventsPerSecond)
{
    // Slow rates get one fixed decimal: 2.5 reads "2.5 /s". The choice is made before rounding, so
    // 9.96 reads "10.0 /s". From ten upwards, 0 is passed and JUCE picks the decimals.
    return juce::String (eventsPerSecond, eventsPerSecond < 10.0f ? 1 : 0) + " /s";
}

juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout()
{
    // Declared before the builder, which holds a reference to it.
    Layout layout;
    LayoutBuilder builder (layout);
    const SharedLists lists;

    // Reordering these calls changes the parameter indexes that a host may address parameters by;
    // a new family is least disruptive at the end.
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
    // Held in a local because the effects are added to the finished instrument layout in place.
    // They come after the instrument's parameters, and as Fx::addParameters receives the bare
    // layout, no builder prefix reaches their names.
    auto layout = createParameterLayout();
    Fx::addParameters (layout);
    return layout;
}
