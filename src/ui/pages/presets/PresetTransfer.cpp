/*
 * Brings presets and packs into the user library and writes the current sound out to a file. The
 * choose functions open a chooser and return at once; its answer then calls the matching import or
 * export function, which can also be called directly with a file. Loose files, zips and folders
 * are first turned into a plan, then askBeforeReplacing gets consent if files would be replaced,
 * and only then is the plan carried out and the library rescanned. Pack archives take a separate
 * route in the background. What a later step needs travels in the lambdas, as nothing is stored
 * here.
 */
#include "ui/pages/presets/PresetTransfer.h"

#include "plugin/TavrinAudioProcessor.h"
#include "presets/PresetFile.h"
#include "platform/PresetFolders.h"
#include "presets/PresetImport.h"
#include "presets/PresetManager.h"
#include "presets/packs/PackImport.h"
#include "ui/Prompts.h"
#include "ui/packs/PackDialogs.h"
#include "ui/pages/presets/ProcessorGuard.h"

namespace PresetTransfer
{
    namespace
    {
        constexpr const char* packTitle = "Import Preset Pack";

        void tell (const juce::String& title, const juce::String& text)
        {
            Prompts::tell ({ juce::MessageBoxIconType::InfoIcon, title, text, nullptr, {} });
        }

        juce::String failureText (const PresetImport::Outcome& outcome)
        {
            return juce::String (outcome.failed) + " preset(s) could not be copied: " + outcome.failedNames.joinIntoString (", ");
        }

        /** Runs go at once, or after the user agreed to replace the plan's different files. */
        void askBeforeReplacing (const PresetImport::Plan& plan, const juce::String& title, std::function<void()> go)
        {
            // With nothing to replace, go runs before this function returns; otherwise it runs
            // from the answer, after the caller has finished. Callers therefore hand over a go
            // that owns copies of what it uses.
            const auto replaced = plan.replacements();
            if (replaced == 0)
            {
                go();
                return;
            }

            // Shown relative to the presets root and with forward slashes on every platform, the
            // way library folders are written elsewhere.
            const auto where = plan.destination.getRelativePathFrom (getPresetsRoot()).replaceCharacter ('\\', '/');
            // The question names the preset only when the plan holds that single item. One
            // replacement among ten items gets the counted wording, because the other nine are
            // copied as well.
            const auto text = replaced == 1 && plan.items.size() == 1
                                ? "A different preset \"" + plan.items.front().target.getFileName() + "\" is already in " + where
                                      + ". Replace it?"
                                : juce::String (replaced) + " different preset(s) in " + where + " would be replaced. Replace them?";
            Prompts::ask ({ juce::MessageBoxIconType::WarningIcon, title, text, "Replace", "Cancel", nullptr },
                          [go = std::move (go)] (bool yes)
                          {
                              // On "Cancel" go is dropped and the whole plan with it, including
                              // items that would have replaced nothing.
                              if (yes)
                                  go();
                          });
        }
    }

    //==============================================================================
    // Choosers and questions answer later, perhaps after the editor has closed: each
    // completion reaches the processor through a guard on the editor's component.

    void chooseFileToImport (TavrinAudioProcessor& processor, juce::Component* owner)
    {
        // The guard is made now, while the owner is known to exist, and is asked for the processor
        // only when the chooser answers.
        Prompts::choose ({ "Import preset", {}, "*.tavrin", Prompts::ChooserMode::openFile },
                         [guard = ProcessorGuard (processor, owner)] (const juce::File& file)
                         {
                             if (auto* p = guard.get())
                                 importPresetFileToUser (*p, file, guard.owner());
                         });
    }

    void importPresetFileToUser (TavrinAudioProcessor& processor, const juce::File& chosen, juce::Component* owner)
    {
        if (chosen == juce::File() || ! chosen.existsAsFile())
            return;

        // Planning comes before any copying, so the question can be put while the library is still
        // untouched.
        const auto plan = PresetImport::planFile (chosen);
        if (plan.items.empty())
            return;

        askBeforeReplacing (plan, "Import Preset", [guard = ProcessorGuard (processor, owner), plan]
                            {
                                auto* p = guard.get();
                                // Checked before carryOut: when the guard no longer yields a
                                // processor, no file is copied either.
                                if (p == nullptr)
                                    return;
                                auto& manager = PresetManager::of (*p);
                                const auto outcome = PresetImport::carryOut (plan);
                                // Rescans even after a failed copy, and before loading, so the
                                // manager's list matches the disk when the preset is opened.
                                manager.rescan();

                                if (outcome.failed > 0)
                                {
                                    tell ("Import Preset", "Could not copy the preset into User/Imported: " + plan.source.getFileName());
                                    return;
                                }
                                // Loads the copy in the library, not the file that was chosen.
                                // front() is valid because an empty plan was turned away earlier.
                                if (! manager.loadPreset (plan.items.front().target))
                                    tell ("Import Preset", "Could not read the preset: " + plan.source.getFileName());
                            });
    }

    //==============================================================================
    void choosePackToImport (TavrinAudioProcessor& processor, juce::Component* parent)
    {
        Prompts::choose ({ "Import preset pack (.TavrinPack, a .zip or a folder)", {},
                           juce::String ("*") + PresetPacks::packExtension + ";*.zip",
                           Prompts::ChooserMode::openFileOrFolder },
                         [guard = ProcessorGuard (processor, parent)] (const juce::File& file)
                         {
                             if (auto* p = guard.get())
                                 importPackArchiveOrFolder (*p, file, guard.owner());
                         });
    }

    void importPackArchiveOrFolder (TavrinAudioProcessor& processor, const juce::File& chosen, juce::Component* parent)
    {
        // Tests exists and not existsAsFile, because a folder is a valid choice here.
        if (chosen == juce::File() || ! chosen.exists())
            return;

        auto& manager = PresetManager::of (processor);

        // The extension alone picks the route, in any letter case; a .zip or a folder goes on to
        // the plan below.
        if (chosen.getFileExtension().equalsIgnoreCase (PresetPacks::packExtension))
        {
            // Off the message thread: a large pack must not freeze the editor. The parent
            // belongs to the editor, so while it exists the processor does too.
            const juce::Component::SafePointer<juce::Component> safeParent (parent);
            // A null safeParent can mean that no parent was given or that it has been deleted.
            // This flag tells the two apart, so an import started without a parent still finishes
            // with its rescan and dialog.
            const auto hadParent = parent != nullptr;
            PresetPacks::importPackInBackground (chosen, [&manager, safeParent, hadParent] (const PresetPacks::ImportResult& result)
            {
                if (! result.ok)
                {
                    // Reported ahead of the parent check, since the message uses neither the
                    // manager nor the parent.
                    tell (packTitle, result.message);
                    return;
                }
                if (hadParent && safeParent == nullptr)
                    return; // the editor closed meanwhile; the library rescans when it opens
                manager.rescan();
                PresetPacks::showDetailsDialog (result.info, result.folder, "Pack Imported",
                                                juce::String (result.presetCount) + " presets, " + juce::String (result.sampleCount) + " samples",
                                                safeParent.getComponent());
            });
            return;
        }

        const auto plan = PresetImport::planArchiveOrFolder (chosen);
        // Shared by both ways out below: called directly for an empty plan, or handed to
        // askBeforeReplacing. It holds copies of the guard and the plan, so it can outlive this
        // call.
        const auto run = [guard = ProcessorGuard (processor, parent), plan]
        {
            auto* p = guard.get();
            if (p == nullptr)
                return;
            const auto outcome = PresetImport::carryOut (plan);
            PresetManager::of (*p).rescan();

            auto text = importSummary (outcome.placed, plan.destination.getFileName());
            // A partly failed import reports both results in one message, with the failed names on
            // a second line.
            if (outcome.failed > 0)
                text << "\n" << failureText (outcome);
            tell (packTitle, text);
        };

        if (plan.items.empty())
        {
            // There is nothing to ask about, but the user still gets the message that no presets
            // were found.
            run();
            return;
        }
        askBeforeReplacing (plan, packTitle, run);
    }

    juce::String importSummary (int count, const juce::String& folderName)
    {
        if (count <= 0)
            return "No Tavrin presets (.tavrin) were found there.";
        return juce::String (count) + " presets imported into User/" + folderName;
    }

    //==============================================================================
    juce::File proposedExportFile (const juce::String& presetName)
    {
        auto name = juce::File::createLegalFileName (presetName.trim());
        if (name.isEmpty() || name.containsOnly ("."))
            name = "Untitled";
        // The export writes into the chosen file's folder, creating it when missing: a desktop
        // folder the user does not have would be made on their behalf.
        auto folder = juce::File::getSpecialLocation (juce::File::userDesktopDirectory);
        if (! folder.isDirectory())
            folder = juce::File::getSpecialLocation (juce::File::userHomeDirectory);
        return folder.getChildFile (name + ".tavrin");
    }

    void chooseExportTarget (TavrinAudioProcessor& processor, juce::Component* owner)
    {
        // Only the proposed name is fixed here. The sound itself is captured when the chooser
        // answers, so changes made while it is open are exported.
        const auto start = proposedExportFile (PresetManager::of (processor).getCurrentInfo().name);
        Prompts::choose ({ "Export preset", start, "*.tavrin", Prompts::ChooserMode::save },
                         [guard = ProcessorGuard (processor, owner)] (const juce::File& file)
                         {
                             // The returned bool can be ignored, because exportCurrentSound
                             // reports a failed write itself.
                             if (auto* p = guard.get())
                                 exportCurrentSound (*p, file);
                         });
    }

    bool exportCurrentSound (TavrinAudioProcessor& processor, const juce::File& chosen)
    {
        // An empty file means nothing was chosen, so this returns false without a message.
        if (chosen == juce::File())
            return false;

        // Adds or replaces the extension: "Lead" and "Lead.wav" both become "Lead.tavrin". The
        // file written can thus differ from the one chosen, which is why the failure text shows
        // target.
        const auto target = chosen.withFileExtension (".tavrin");
        auto state = processor.snapshotState();
        // Has to come before the write, so that the interface's properties stay out of the
        // exported file.
        stripUiProperties (state);

        if (writePresetFile (target, state, PresetManager::of (processor).getCurrentInfo()))
            return true;

        tell ("Export Preset", "Could not write the preset file: " + target.getFullPathName());
        return false;
    }
}
