#pragma once

#include "factory/FactoryPass.h"
#include "factory/FactoryPassRunner.h"
#include "presets/FactoryFolderUpkeep.h"

#include <juce_core/juce_core.h>

#include <functional>
#include <memory>

class PresetManager;

/** Keeps a preset library's Factory folder written with the program's factory set (or
    another pass a test gives it).

    ensure writes the set when its marker is not current, or always with force (which first
    empties the Factory folder). The marker is written only when the writer wrote every
    file, so a set with a missing file is written again at the next start; within one process
    a failed set is not tried again by later checks (of any library) until a forced one, and
    its text waits for FactoryUpkeepFailures::takeReport.

    The set is written by a FactoryPassRunner: its first turn runs within ensure, the rest in
    short turns of the message thread after it returns. Meanwhile the library's list holds
    the files written so far and is marked for a new scan (moving its version) as more
    appear and when the set is complete; a check of any library in the process follows the
    running pass instead of starting another, and force stops it and starts over. The pass
    stops, without its marker, when the last library following it is destroyed.

    Owned by the library it is attached to (see of). [message] Every member.
*/
class FactoryPresetUpkeep final : public FactoryFolderUpkeep,
                                  private FactoryPassRunner::Listener
{
public:
    /** Writes the factory presets into the given folder in one call; returns true only
        when every file was written. */
    using FactoryWriter = std::function<bool (const juce::File& factoryFolder)>;

    /** Makes the pass that writes the factory presets into the given folder a part at a
        time (see FactoryPassRunner). */
    using FactoryPassMaker = std::function<std::unique_ptr<FactoryPass> (const juce::File& factoryFolder)>;

    /** The version the factory marker must hold. */
    static constexpr const char* factoryVersion = "4";

    /** The pass a new upkeep uses: the program's factory library, one preset per part. */
    static FactoryPassMaker defaultFactoryPass();

    /** The library's upkeep, attached with the default pass when it has none yet. */
    static FactoryPresetUpkeep& of (PresetManager& library);

    ~FactoryPresetUpkeep() override;

    /** A writer that writes the whole set in one call (run as a one-part pass); an empty
        one writes nothing. */
    void setFactoryWriter (FactoryWriter writer);
    /** The pass maker the factory check uses; an empty one writes nothing. */
    void setFactoryPass (FactoryPassMaker maker) { factoryPass = std::move (maker); }

    bool ensure (bool force) override;
    bool isWriting() const noexcept override { return runner != nullptr && ! runner->isFinished(); }

private:
    explicit FactoryPresetUpkeep (PresetManager& library);

    void factoryPassProgressed (bool finished) override;
    /** Listens to the runner (and lets go of the one it followed before). */
    void follow (std::shared_ptr<FactoryPassRunner> next);

    PresetManager& library;
    FactoryPassMaker factoryPass = defaultFactoryPass();
    std::shared_ptr<FactoryPassRunner> runner;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FactoryPresetUpkeep)
};
