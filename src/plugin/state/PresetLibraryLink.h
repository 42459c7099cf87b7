#pragma once

/** What the processor knows of the preset library attached to it: a host's state restore
    tells the library when it starts and when it is done, so that the restored sound counts
    as a load and its changes are not taken for edits.

    The library lives above the processor and attaches itself on first use (see
    TavrinAudioProcessor::attachPresetLibrary); the processor owns it from then on and
    destroys it with itself, before the parameters and the state tree it listens to.
*/
class PresetLibraryLink
{
public:
    virtual ~PresetLibraryLink() = default;

    /** [any] Called by a host state restore before its apply, under the processor's state
        lock. */
    virtual void hostRestoreStarted() noexcept = 0;

    /** [any] Called by a host state restore after its apply (its parameter values already
        flushed into the tree), under the processor's state lock. */
    virtual void hostRestoreFinished() noexcept = 0;

    /** [any] True while the current sound has edits since its last load, save or restore;
        a host save asks it, under the processor's state lock, to keep the mark. */
    virtual bool isModified() const noexcept = 0;

    /** The key of the host's saved state that keeps the edit mark (true, or absent): UI-only
        by its name, so presets, copies and undo steps never carry it, and a restore's apply
        leaves it in the live tree for the library to read. */
    static constexpr const char* editedKey = "uiEdited";
};
