#pragma once

#include <juce_data_structures/juce_data_structures.h>

/** [any] The user's clip folder: getPresetsRoot() / "Clips" (not created here). */
juce::File clipsFolder();
/** [any] The user's pattern folder: getPresetsRoot() / "Arp Patterns" (not created here). */
juce::File patternsFolder();
/** [any] The user's clip bank folder: getPresetsRoot() / "Clip Banks" (not created here). */
juce::File clipBanksFolder();

/**
    The user's clip, pattern and clip bank files as the clip page's menus, arrows and Save
    dialogs see them: the files of one kind directly inside its folder, and the target file of
    a typed name.

    A typed name always gives a file directly inside the kind's folder: it is trimmed, made a
    legal file name (path separators and other illegal characters removed) and stripped of
    leading dots, so no ".." and no hidden file. Writing refuses a target that is a symbolic
    link or lies elsewhere. Message thread only; everything here allocates.
*/
namespace ClipUserFiles
{
    /** One kind of file: its folder and extension (with the dot). */
    struct Kind
    {
        juce::File (*folder)();
        const char* extension;
    };

    /** Clips (".tavrinclip" in "Clips"), patterns (".tavrinpattern" in "Arp Patterns") and
        clip banks (".tavrinclipbank" in "Clip Banks"). */
    Kind clips();
    Kind patterns();
    Kind banks();

    /** The files of the kind directly inside its folder (sub-folders not searched), sorted by
        full path ignoring case. Empty when the folder is missing. */
    juce::Array<juce::File> list (const Kind& kind);

    /** Each file's name without its extension. */
    juce::StringArray namesOf (const juce::Array<juce::File>& files);

    /** A typed name as a file name without extension: trimmed, illegal characters removed
        (" Bass: 1/2 " gives "Bass 12"), leading dots dropped; empty when nothing is left. */
    juce::String legalName (const juce::String& typed);

    /** The file of a legal name inside the kind's folder, or a default File when the name is
        empty or not legal. */
    juce::File fileFor (const Kind& kind, const juce::String& legal);

    /** True when file may be written for the kind: directly inside its folder and not a
        symbolic link. */
    bool isWritableTarget (const Kind& kind, const juce::File& file);

    /** A bank name without its trailing "*" marks. */
    juce::String withoutMark (const juce::String& bankName);
}
