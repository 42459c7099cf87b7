#pragma once

/** What keeps a preset library's Factory folder written: the library asks it before every
    scan and when the user asks for a rebuild, and it tells the library (through
    PresetManager::factoryFilesChanged) as files appear.

    The library owns it but knows nothing of how the set is made: the factory content
    attaches one (FactoryPresetUpkeep). A library without one writes no factory set.

    [message] Every member.
*/
class FactoryFolderUpkeep
{
public:
    virtual ~FactoryFolderUpkeep() = default;

    /** Writes the set when the folder's marker is not current, or always with force. True
        when it started writing, so that the library's list is out of date. */
    virtual bool ensure (bool force) = 0;

    /** True while a pass this library follows is writing. */
    virtual bool isWriting() const noexcept = 0;
};
