#pragma once

/**
    Registers the editor with the processor (see EditorLink): what makes the editor and warms
    up the pieces it needs. The plug-in's entry point calls it, and so does every program that
    makes editors through a processor (the test host, the test binaries).
*/
namespace EditorRegistration
{
/** [any] Registers the editor's functions; calling it again changes nothing. */
void registerEditor() noexcept;
} // namespace EditorRegistration
