#pragma once

#include "plugin/state/PatchPart.h"
#include "plugin/state/PatchState.h"
#include "engine/mod/ShapePoint.h"
#include "fx/ConvolutionLoader.h"
#include "fx/FxBusEngine.h"
#include "fx/FxChainPlan.h"
#include "fx/FxDisplayFeed.h"
#include "fx/FxParams.h"
#include "fx/FxUnit.h"
#include "plugin/rt/DoubleBufferedTable.h"
#include "plugin/rt/SpinFlag.h"

#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <vector>

/** The three effect racks of a processor: the editor-side racks and the plans the audio
    thread runs, the rack engines themselves with their convolution loader and display
    read-outs, the user impulse responses of the nine Convolve units and the X-Shaper
    curves of the nine Distortion units.

    Every rack edit goes through setFxRack or readFxRacks, which keep the editor-side rack,
    its text in the patch state and the published plan in step. Each publication moves
    version(), which the rack pages compare in their frames to rebuild. The audio thread takes a newer plan at the start of a rack's block when
    one try of the rack flag succeeds (processRack), and otherwise keeps its active plan.

    Constructed by the processor with its parameter state, its state lock and its audio
    format manager, all of which must outlive it. Its rack engines are constructed with it,
    so the constructor bakes the default shaper curves into their units.
*/
class FxRackState : public PatchPart
{
public:
    //==============================================================================
    // The part of the patch (PatchPart)
    void restorePart() override;
    /** The three empty rack layouts. */
    void defaultPart (juce::ValueTree& patch) const override;

    FxRackState (juce::AudioProcessorValueTreeState& apvts, PatchState& sharedState,
                 juce::AudioFormatManager& formatManager);

    //==============================================================================
    // Racks

    /** [message] Adds a unit of a type (0..16) to a rack (bus clamped to 0..2) with the
        type's lowest free instance: at the end of lane `lane` of the splitter at top-level
        position unitIndex when that names a splitter, the new type is no splitter and the
        lane exists, otherwise at the end of the rack. The unit's parameters are reset and
        it is switched on. Returns the new slot, or type -1 when refused (bad type, no free
        instance, 24 units, or 12 entries in the lane). */
    Fx::Slot addFxUnit (int bus, int type, int unitIndex, int lane);
    /** [message] Removes a unit (with everything in its lanes) or a lane entry. */
    void removeFxUnit (int bus, Fx::Slot slot);
    /** [message] Replaces a rack as a whole (reordering, rack presets): the rack is
        normalised through its layout text, units that left it are switched off, the text is
        stored and the rack is published. */
    void setFxRack (int bus, const Fx::Rack& units);
    /** [message] Sets one unit's parameters to their defaults and its "On" switch to on. */
    void resetFxUnitParameters (int bus, Fx::Slot slot);
    /** [message] Compiles a rack into its plan and hands it to the audio thread (taken at
        its next block), storing the layout text in the state first when writeText is set;
        then moves version(). */
    void publishFxRack (int bus, bool writeText);
    /** [message] The editor-side rack of a bus (clamped to 0..2). */
    const Fx::Rack& getFxRack (int bus) const noexcept;
    /** [message] Reads the three racks from the state and publishes them; an older state
        without layout text gets its rack from its order list and switched-on units, and
        the text is written from then on. */
    void readFxRacks();

    /** [any] The state keys of a bus's layout text ("fxLayout", "fxLayout1", "fxLayout2")
        and of its legacy order ("fxOrder", "fxOrder1", "fxOrder2"). */
    static juce::Identifier fxLayoutId (int bus);
    static juce::Identifier fxOrderId (int bus);

    /** [any] Moves after every publication of a rack (an edit or a restore, on any thread);
        the rack pages compare it in their frames to rebuild. */
    std::uint32_t version() const noexcept { return rackChanges.load (std::memory_order_relaxed); }

    //==============================================================================
    // Rack engines

    /** [message] Prepares the three rack engines (allocates) and bakes every shaper curve
        into its freshly prepared unit; a restore rebuilds the responses at this rate. A
        Convolve unit keeps the response it has where its signature still holds for this
        rate; a switched-on unit's that does not is dropped, for the updateConvolutionIrs
        that follows to make anew (each response is built once). */
    void prepare (double sampleRate, int maximumBlockSize);
    /** [message, audio stopped] Clears every unit's state (delay lines, tails, envelopes). */
    void resetEngines() noexcept;

    /** [audio] Runs one rack (0 main, 1 bus 1, 2 bus 2, clamped) over numSamples of the
        buffer: takes a newly published plan when it can, clears the rack's gain-reduction
        read-outs and returns when the plan is empty, and otherwise fills the three
        instances' parameters through fillParams (called as fillParams (params), with a
        std::array<Fx::Params, 3>&) and processes the plan. Never allocates or waits. */
    template <typename FillParams>
    void processRack (int rack, juce::AudioBuffer<float>& buffer, int numSamples, FillParams&& fillParams) noexcept
    {
        const auto r = (size_t) clampBus (rack);
        const auto& plan = takeRackPlan (r);
        auto* feeds = &fxDisplayFeeds[r * 3];

        if (plan.count == 0)
        {
            for (int i = 0; i < 3; ++i)
                feeds[i].clearGainReduction();
            return;
        }

        std::array<Fx::Params, 3> params;
        fillParams (params);
        fxBuses[r].process (buffer, numSamples, plan, params, feeds);
    }

    /** [message] A unit's bank (bus and instance clamped to 0..2), for drawing what the
        unit does (the X-Shaper curves it holds). */
    const FxUnitBank& unitBank (int bus, int instance) const noexcept;

    /** [any] The read-outs of one rack instance (bus and instance clamped to 0..2; a
        splitter uses instance 0), written by the audio thread. */
    FxDisplayFeed& displayFeed (int bus, int instance) noexcept;
    const FxDisplayFeed& displayFeed (int bus, int instance) const noexcept;

    //==============================================================================
    // Convolution files

    /** [any, not audio] Rebuilds, at the sample rate given, the impulse responses of the
        switched-on Convolve units whose settings changed (all of them when forced), under
        the state lock, and hands them to the audio thread, which plays them from its next
        block. Costs as much as building them: a restore, a prepare and a load do it; a
        change the host or the editor makes while blocks run is seen by the audio thread,
        which asks the loader's worker for the response (see FxConvolve). */
    void updateConvolutionIrs (bool force, double sampleRate);
    /** [any, not audio] The same at the rate the last prepare gave. */
    void updateConvolutionIrs (bool force);
    /** [message] Takes, under the state lock, the drawing copies of the responses the
        worker built since the last call, with their signatures. */
    void collectConvolutionResponses();
    /** [message] Loads an audio file (regular files only, the first 8 s, 1 or 2 channels)
        as the user impulse response of a Convolve unit (bus and instance clamped to 0..2):
        embeds it in the state as "fxConvIR<bus><inst>", names it, sets the unit's IR to
        "User IR" and rebuilds at the sample rate given. Returns false, changing nothing,
        when the file cannot be read or holds fewer than 2 samples. Allocates. */
    bool loadConvolutionFile (int bus, int instance, const juce::File& file, double sampleRate);
    /** [message] The same at the rate the last prepare gave. */
    bool loadConvolutionFile (int bus, int instance, const juce::File& file);
    /** [message] The current impulse response of a Convolve unit (empty when none). */
    const juce::AudioBuffer<float>& getConvolutionSlot (int bus, int instance) const noexcept;
    /** [message] The name of a Convolve unit's loaded file ("fxConvName<bus><inst>"), read
        as the editor reads the tree (PatchState::getProperty: never waits for a restore). */
    juce::String getConvolutionName (int bus, int instance) const;
    /** [any, not audio] Decodes the embedded user impulse responses of the state, under the
        state lock; a unit whose file changed is rebuilt by the next updateConvolutionIrs. */
    void restoreConvolutionFiles();

    //==============================================================================
    // Shaper curves

    /** [message] A Distortion unit's X-Shaper curve (bus, instance 0..2; curve 0 = A, 1 = B). */
    std::vector<Mod::ShapePoint> getShaperCurve (int bus, int instance, int curve) const;
    /** [message] Sets a shaper curve (indices clamped), normalised; stores it under its
        "fxShaper" key and bakes its table. Allocates. */
    void setShaperCurve (int bus, int instance, int curve, const std::vector<Mod::ShapePoint>& points);
    /** [message] Bakes one shaper curve (bus 0..2, instance 0..2, curve 0 = A, 1 = B) and
        hands it to its Distortion unit. */
    void bakeShaperTable (int bus, int instance, int curve);
    /** [message] Reads every shaper curve from the state (the default where none is
        stored) and bakes it. */
    void restoreShaperCurves();

private:
    static int clampBus (int bus) noexcept;

    /** A Convolve unit's response settings as its parameters give them; false, leaving
        response alone, when the unit is switched off. */
    bool switchedOnResponse (int bus, int instance, Fx::ConvolveResponse& response) const;

    /** The text of the inputs of a Convolve unit's response; state lock held. */
    juce::String convolutionSignature (int bus, int instance, const Fx::ConvolveResponse& settings, double rate) const;

    /** The rate the last prepare gave (the processor's own until its first prepare), at
        which a restore rebuilds the impulse responses. */
    double preparedSampleRate = 44100.0;

    /** [audio] The active plan of a rack, after taking a newer published one when one try
        of the rack flag succeeds. */
    const FxChainPlan& takeRackPlan (size_t rack) noexcept
    {
        const auto published = publishedRackVersions[rack].load (std::memory_order_acquire);
        if (published != appliedRackVersions[rack] && rackFlag.tryEnter())
        {
            activeRackPlans[rack] = publishedRackPlans[rack];
            appliedRackVersions[rack] = publishedRackVersions[rack].load (std::memory_order_relaxed);
            rackFlag.exit();
        }

        return activeRackPlans[rack];
    }

    juce::AudioProcessorValueTreeState& apvts;
    PatchState& patchState;
    juce::AudioFormatManager& formatManager;

    /** The editor-side racks (message thread) and their compiled plans: the published plan
        and version are written by publishFxRack under rackFlag; the audio thread copies a
        plan whose version it has not applied yet when one try of the flag succeeds, and
        otherwise keeps running its active plan. */
    std::array<Fx::Rack, 3> fxRacks;
    std::array<FxChainPlan, 3> publishedRackPlans {}, activeRackPlans {};
    std::array<std::atomic<int>, 3> publishedRackVersions {};
    std::array<int, 3> appliedRackVersions { -1, -1, -1 };
    SpinFlag rackFlag;
    std::atomic<std::uint32_t> rackChanges { 0 };

    std::array<FxDisplayFeed, 9> fxDisplayFeeds;
    /** One background loader for the convolution engines of all three racks (they run on
        the audio thread one after another), started by the first engine; declared first so
        that it outlives them. */
    ConvolutionLoader convolutionLoader;
    std::array<FxBusEngine, 3> fxBuses;

    std::array<std::array<std::vector<Mod::ShapePoint>, 2>, 9> shaperCurves;
    std::array<std::array<DoubleBufferedTable<float, 257>, 2>, 9> shaperTables;

    /** The user impulse responses embedded in the state, per Convolve unit (bus * 3 +
        instance): 1 or 2 channels, empty when none, and their sample rates. */
    std::array<juce::AudioBuffer<float>, 9> convolutionFiles;
    std::array<double, 9> convolutionFileRates {};

    /** Lets the tests see the plans, the flag, the curves and the engines. */
    friend struct FxRackStateAccess;

    JUCE_DECLARE_NON_COPYABLE (FxRackState)
};
