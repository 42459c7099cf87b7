#pragma once

#include <juce_data_structures/juce_data_structures.h>
#include <juce_events/juce_events.h>

#include <atomic>
#include <cstdint>

/**
    The user's preference switches: one process-wide copy shared by every instance of the
    plug-in in the host process, stored in the per-user settings file "Tavrin.settings" (the
    same file that keeps the editor's display settings "fps" and "theme").

    The file is read once per process, on the first get(). The processor's constructor makes
    that first call, so the read never falls on the audio thread. Changes go through save(),
    which writes the file and moves version() before it returns; the editors compare it in
    their frames. The audio thread reads only mpeBendXFlag.
*/
namespace GlobalPrefs
{
    /** The eleven switches; each field is named after its key in the settings file. */
    struct Values
    {
        bool prefHelpTips = true;     ///< help tooltips shown
        bool prefValueTips = true;    ///< value pop-up on knobs while hovering
        bool prefDblType2 = true;     ///< double-click on a knob types a value (false: resets it)
        bool prefWheel = true;        ///< the mouse wheel moves knobs
        bool prefShortcuts = false;   ///< the editor keeps the computer keyboard for its shortcuts
        bool prefDefault3D = false;   ///< wavetables open in 3D (false: 2D)
        bool prefWaveTrail = false;   ///< wave trail while the table position is modulated
        bool prefMpeDefault = false;  ///< default of the MPE switch of a new instance
        bool prefMpeBendX = true;     ///< MPE pitch bend also drives Expression X
        bool prefLockQuality = false; ///< preset loads keep the quality settings
        bool prefLockTuning = false;  ///< preset loads keep the reference pitch

        bool operator== (const Values&) const = default;
    };

    /** [any] The shared values, loaded from the settings file on the first call (the
        one-time load is safe against concurrent first calls). Only save() changes them. */
    const Values& get();

    /** [message] Sets the defaults and reads the settings file into the shared values; a
        missing or unreadable file leaves the defaults. The first get() calls it; calling it
        again re-reads the file (tests point the preferences folder elsewhere first). */
    void load();

    /** [message] Replaces the shared values, writes the eleven keys to the settings file at
        once when any differs from what the file held (other keys are kept), then moves
        version(). A failed write is not reported; the values in memory still change. */
    void save (Values newValues);

    /** [message] Replaces the shared values in memory only: no file, no move of version(). For tests
        that need given switches without touching a settings file. */
    void set (const Values& values);

    /** [any] The options of the settings file (application and folder "Tavrin", suffix
        ".settings", XML, 3000 ms save delay, case-sensitive keys). */
    juce::PropertiesFile::Options fileOptions();

    /** [any] The settings file itself: Tavrin/Tavrin.settings under the user's preferences
        folder (UserFolders::preferences). */
    juce::File settingsFile();

    /** [message] True when the settings file can be handed to JUCE's properties reader: a
        regular file of at most 4 MB holding a document within the XML depth limit. A
        special file or a damaged document is never parsed (readers then keep defaults, a
        writer replaces the file). */
    bool settingsFileIsSafe();

    /** [any] Moves with every save() (relaxed); an editor compares it in its frames and
        applies the preferences when it moved. */
    std::uint32_t version() noexcept;

    /** [any] Mirrors prefMpeBendX for the audio thread, which reads it once per block. */
    extern std::atomic<bool> mpeBendXFlag;
}
