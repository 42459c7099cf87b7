#pragma once

#include "plugin/state/PatchState.h"
#include "content/AcknowledgedTable.h"
#include "content/MtsClient.h"
#include "engine/EngineState.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>
#include <memory>

/** The tuning the voices play: a loaded AnaMark or Scala file, kept as its whole text in
    the patch and parsed into one of two tables, or an external microtuning master, which
    while enabled and present replaces that table block by block.

    The two tables are a double buffer: restore() parses into the half the block does not
    read, waits until the block has let go of it, and then switches to it.
*/
class TuningState
{
public:
    /** The state tree and its lock; the microtuning client (null means the standard one). */
    TuningState (juce::AudioProcessorValueTreeState& state, PatchState& sharedState,
                 std::unique_ptr<MtsClient> microtuningClient);

    /** [message] Writes a ".scl" (any case) or AnaMark tuning file's text into the state;
        "Could not read the tuning file: " + the file name when it gives no tuning, and then
        nothing changes. The caller then applies the global settings. Allocates. */
    juce::String loadFile (const juce::File& file);
    /** [message] The loaded tuning's name, empty while no tuning is active; read as the
        editor reads the tree (PatchState::getProperty: never waits for a restore). */
    juce::String getTuningName() const;
    /** [message] Removes the tuning from the state; the voices return to equal temperament. */
    void clear();
    /** [message] Parses the state's tuning into the table the voices read ("glbTuning"; none
        when empty or unreadable). */
    void restore();

    /** [message] Switches the microtuning client on or off and stores "glbMts". */
    void setMtsEnabled (bool enabled);
    /** [message] Stores the microtuning client's note-on-only switch ("glbMtsNoteOn"). */
    void setMtsNoteOnOnly (bool on);
    /** [message] Reads "glbMts" and "glbMtsNoteOn" from the state. */
    void applyGlobals();

    /** [any] True while the client is switched on (it was found when switched on). */
    bool isMtsEnabled() const noexcept { return glbMts.load(); }
    /** [any] The note-on-only switch. */
    bool isMtsNoteOnOnly() const noexcept { return glbMtsNoteOn.load(); }
    /** [any] True while the client is switched on and a master is present. */
    bool isMtsConnected() const noexcept { return glbMts.load() && mtsClient.hasMaster(); }
    /** [any] The microtuning client, for its library and master queries. */
    const MtsClient& getMtsClient() const noexcept { return mtsClient; }
    /** [any] The table of the loaded tuning, null while none is active. */
    const float* getActiveTable() const noexcept;

    /** [audio] Writes the block's tuning into what the voices read: the master's table
        from A4 = 440 Hz while enabled and present, else the loaded table (if any) from
        the engine's a4Hz; acknowledges the table half it takes. */
    void publish (EngineState& engine, double a4Hz) noexcept;

private:
    juce::AudioProcessorValueTreeState& apvts;
    PatchState& patchState;

    std::array<std::array<float, 128>, 2> tuningTables {};
    std::atomic<int> tuningTableIndex { -1 };
    ReaderAcknowledgement tuningReader;

    std::unique_ptr<MtsClient> ownedMtsClient;
    MtsClient& mtsClient;   ///< *ownedMtsClient, for the whole life of the owner
    std::atomic<bool> glbMts { false }, glbMtsNoteOn { false };
    std::array<float, 128> mtsTuning {};

    /** Lets a test put a table in place without a file. */
    friend struct TuningStateAccess;

    JUCE_DECLARE_NON_COPYABLE (TuningState)
};
