/*
 * Builds the preset bar's menu from the processor's current state and turns the chosen id into an
 * action. show ties the two together: build fills the menu, and the answer, which comes later,
 * reaches handleResult only while the component the menu was opened from is alive. handleResult
 * first sorts out the ids computed from a base number, then switches over the fixed ones. MIDI map
 * and tuning choosers answer later still, so their completions look the processor up again through
 * a ProcessorGuard. Entry and action are linked by ItemId alone: an entry added to build needs its
 * branch in handleResult.
 */
#include "ui/pages/presets/MainMenu.h"

#include "plugin/TavrinAudioProcessor.h"
#include "platform/PresetFolders.h"
#include "plugin/settings/EngineSettings.h"
#include "plugin/settings/MidiMapState.h"
#include "plugin/settings/TuningState.h"
#include "presets/PresetManager.h"
#include "ui/Prompts.h"
#include "ui/pages/presets/PresetBar.h"
#include "ui/pages/presets/ProcessorGuard.h"
#include "ui/pages/presets/PresetTransfer.h"

namespace MainMenu
{
    namespace
    {
        // A range of k semitones gets the menu id bendRangeBaseId + k, and handleResult accepts 1
        // to 96 above that base, so a value added here has to stay within 1 to 96.
        constexpr int bendRanges[] { 12, 24, 36, 48, 60, 72, 96 };
        const juce::StringArray mainMenuOscNames { "Osc A", "Osc B", "Osc C" };

        // An empty text opens no window. The callers hand over whatever the processor or the MIDI
        // map state returned, so an empty return ends silently.
        void tell (const juce::String& title, const juce::String& text)
        {
            if (text.isNotEmpty())
                Prompts::tell ({ juce::MessageBoxIconType::InfoIcon, title, text, nullptr, {} });
        }

        juce::File contentFolder (const juce::String& name)
        {
            return getPresetsRoot().getChildFile (name);
        }

        // The choosers answer later: their completions reach the processor through a guard
        // that lets go of it once the editor component that opened them has gone.
        void loadMidiMap (TavrinAudioProcessor& processor, juce::Component* owner)
        {
            Prompts::choose ({ "Load MIDI map", contentFolder ("MIDI Maps"), "*.xml", Prompts::ChooserMode::openFile },
                             [guard = ProcessorGuard (processor, owner)] (const juce::File& file)
                             {
                                 // A cancelled chooser answers with a default File, which does not
                                 // exist as a file, so this one test covers both cancelling and a
                                 // file that has gone meanwhile.
                                 if (auto* p = guard.get(); p != nullptr && file.existsAsFile())
                                     tell ("MIDI Map", p->getMidiMapState().importFile (file));
                             });
        }

        void saveMidiMap (TavrinAudioProcessor& processor, juce::Component* owner)
        {
            const auto folder = contentFolder ("MIDI Maps");
            // Created first so that the chooser has an existing folder to start in.
            folder.createDirectory();
            Prompts::choose ({ "Save MIDI map", folder.getChildFile ("My MIDI Map.xml"), "*.xml", Prompts::ChooserMode::save },
                             [guard = ProcessorGuard (processor, owner)] (const juce::File& file)
                             {
                                 // The file to write need not exist yet, so cancelling is
                                 // recognised by comparing with a default File instead of asking
                                 // whether the file exists.
                                 if (auto* p = guard.get(); p != nullptr && file != juce::File())
                                     tell ("MIDI Map", p->getMidiMapState().exportFile (midiMapTarget (file)));
                             });
        }

        void loadTuning (TavrinAudioProcessor& processor, juce::Component* owner)
        {
            const auto folder = contentFolder ("Tunings");
            folder.createDirectory();
            Prompts::choose ({ "Load tuning", folder, "*.tun;*.scl", Prompts::ChooserMode::openFile },
                             [guard = ProcessorGuard (processor, owner)] (const juce::File& file)
                             {
                                 if (auto* p = guard.get(); p != nullptr && file.existsAsFile())
                                     tell ("Tuning", p->loadTuningFile (file));
                             });
        }

        void paste (PresetManager& manager)
        {
            // The clipboard can hold anything; the manager decides whether the text is a preset,
            // and a refusal is told to the user.
            if (! manager.pasteFromText (juce::SystemClipboard::getTextFromClipboard()))
                tell ("Tavrin", "The clipboard does not hold a Tavrin preset.");
        }

        juce::PopupMenu oscillatorMenu (int firstId)
        {
            // The three entries get firstId, firstId + 1 and firstId + 2. handleResult tests for
            // exactly three ids and subtracts the base to get the oscillator index, so a fourth
            // name needs wider tests there.
            juce::PopupMenu menu;
            for (int i = 0; i < mainMenuOscNames.size(); ++i)
                menu.addItem (firstId + i, mainMenuOscNames[i]);
            return menu;
        }
    }

    juce::File midiMapTarget (const juce::File& chosen)
    {
        // Replaces an extension that is there and adds one that is not: "lead.map" and "lead" both
        // become "lead.xml".
        return chosen.withFileExtension ("xml");
    }

    //==============================================================================
    juce::PopupMenu build (TavrinAudioProcessor& processor)
    {
        // Everything the entries depend on is read here, once. The menu does not follow later
        // changes while it is open.
        auto& manager = PresetManager::of (processor);
        const auto mapped = processor.getMidiMapState().countMappedControllers();
        const auto tuningName = processor.getTuningState().getTuningName();
        const auto range = processor.getEngineSettings().getMpeBendRange();
        const auto routing = processor.getEngineSettings().getNoteExpressionMode();

        juce::PopupMenu menu;
        menu.addItem (initId, "Init Preset");
        // Without a preset file on disk there is nothing to revert to, so the entry is greyed out.
        menu.addItem (revertId, "Revert to Saved", manager.getCurrentPresetFile().existsAsFile());
        menu.addSeparator();
        menu.addItem (saveId, "Save");
        menu.addItem (saveAsId, "Save As...");
        menu.addSeparator();
        menu.addItem (importFileId, "Import Preset File...");
        menu.addItem (importPackId, "Import Preset Pack...");
        menu.addItem (exportFileId, "Export Preset File...");
        menu.addItem (copyId, "Copy Preset (clipboard)");
        menu.addItem (pasteId, "Paste Preset (clipboard)");
        menu.addSeparator();
        menu.addSubMenu ("Render OSC Warp", oscillatorMenu (renderWarpFirstId));
        menu.addSubMenu ("Resample to", oscillatorMenu (resampleFirstId));
        menu.addSeparator();
        menu.addItem (openFolderId, "Open Tavrin Presets Folder");
        menu.addItem (rescanId, "Rescan Folders on Disk");
        menu.addSeparator();
        menu.addItem (loadMidiMapId, "Load MIDI Map...");
        // Saving and clearing need at least one mapped controller; the next entry also shows the
        // count.
        menu.addItem (saveMidiMapId, "Save MIDI Map...", mapped > 0);
        menu.addItem (clearMidiMapId, "Clear MIDI Map (" + juce::String (mapped) + " CC)", mapped > 0);
        menu.addItem (loadTuningId, "Load Tuning (.tun / .scl)...");
        // With a tuning loaded the entry names it and resets it. Without one it turns into a
        // ticked, disabled line that just states the standard tuning.
        if (tuningName.isNotEmpty())
            menu.addItem (resetTuningId, "Reset Tuning  [" + tuningName + "]");
        else
            menu.addItem (resetTuningId, "Standard Tuning (12-TET)", false, true);
        menu.addSeparator();
        menu.addItem (mpeId, "MPE Enabled", true, processor.getEngineSettings().isMpeEnabled());

        juce::PopupMenu bend;
        // The id carries the value: 48 semitones becomes 120 + 48 = 168, and handleResult
        // subtracts 120 again. If the current range is not one of the listed values, no entry is
        // ticked, but the submenu's title still shows it.
        for (const auto k : bendRanges)
            bend.addItem (bendRangeBaseId + k, juce::String (k) + " semitones", true, k == range);
        menu.addSubMenu ("MPE Bend Range (" + juce::String (range) + ")", bend);

        // Modes 1, 2 and 3 tick the entries at noteExpFirstId, + 1 and + 2; mode 0 ticks none. The
        // labels hold bytes outside ASCII, so they go through CharPointer_UTF8 rather than the
        // plain String constructor, which expects ASCII.
        menu.addItem (noteExpFirstId, juce::String (juce::CharPointer_UTF8 ("Note Exp.: XYZ \xe2\x86\x92 Macro 1, 2, 3")), true, routing == 1);
        menu.addItem (noteExpFirstId + 1, juce::String (juce::CharPointer_UTF8 ("Note Exp.: YZ \xe2\x86\x92 Macro 1, 2")), true, routing == 2);
        menu.addItem (noteExpFirstId + 2, juce::String (juce::CharPointer_UTF8 ("Note Exp.: Y \xe2\x86\x92 Mod Wheel")), true, routing == 3);
        return menu;
    }

    //==============================================================================
    void handleResult (TavrinAudioProcessor& processor, int id, juce::Component* attachedTo)
    {
        auto& manager = PresetManager::of (processor);

        // The computed id ranges are tested before the switch, which knows only fixed ids. The
        // ranges must not overlap: rendering uses 100 to 102, resampling 110 to 112 and the bend
        // ranges start above 120.
        if (id >= renderWarpFirstId && id < renderWarpFirstId + 3)
            return tell ("Render OSC Warp", processor.renderWarpsToTable (id - renderWarpFirstId));
        if (id >= resampleFirstId && id < resampleFirstId + 3)
            return tell ("Resample", processor.resampleToWav (id - resampleFirstId));
        // The base itself is excluded because a range of 0 is not offered. Id 168 gives 168 - 120
        // = 48 semitones.
        if (id > bendRangeBaseId && id <= bendRangeBaseId + 96)
            return processor.getEngineSettings().setMpeBendRange (juce::jlimit (1, 96, id - bendRangeBaseId));
        if (id >= noteExpFirstId && id <= noteExpLastId)
        {
            // The ids map to modes 1 to 3. Choosing the mode that is already set switches the
            // routing off: with mode 2 active, noteExpFirstId + 1 gives mode 2 again and so sets
            // 0.
            const auto mode = id - noteExpFirstId + 1;
            return processor.getEngineSettings().setNoteExpressionMode (processor.getEngineSettings().getNoteExpressionMode() == mode ? 0 : mode);
        }

        switch (id)
        {
            case initId: manager.initSound (true); break;
            case revertId: manager.revertToSaved(); break;
            case saveId: PresetBar::saveInPlaceOrAsk (processor, attachedTo); break;
            case saveAsId: PresetBar::showSaveDialog (processor, attachedTo); break;
            case importFileId: PresetTransfer::chooseFileToImport (processor, attachedTo); break;
            case importPackId: PresetTransfer::choosePackToImport (processor, attachedTo); break;
            case exportFileId: PresetTransfer::chooseExportTarget (processor, attachedTo); break;
            case copyId: juce::SystemClipboard::copyTextToClipboard (manager.copyAsText()); break;
            case pasteId: paste (manager); break;
            case openFolderId:
                // The folder may not exist yet, and it has to before it can be opened.
                getPresetsRoot().createDirectory();
                Prompts::openFolder (getPresetsRoot());
                break;
            case rescanId: manager.rescan(); break;
            case loadMidiMapId: loadMidiMap (processor, attachedTo); break;
            case saveMidiMapId: saveMidiMap (processor, attachedTo); break;
            case clearMidiMapId: processor.getMidiMapState().clear(); break;
            case loadTuningId: loadTuning (processor, attachedTo); break;
            case resetTuningId: processor.getTuningState().clear(); break;
            // Flips the setting as it is at this moment, not as the tick showed it when the menu
            // was built.
            case mpeId: processor.getEngineSettings().setMpeEnabled (! processor.getEngineSettings().isMpeEnabled()); break;
            default: break;
        }
    }

    void show (TavrinAudioProcessor& processor, juce::Component& attachedTo)
    {
        // A menu answered after its editor closed acts on nothing: the processor may have
        // gone with the editor.
        Prompts::showMenu (build (processor), juce::PopupMenu::Options().withTargetComponent (&attachedTo),
                           [guard = ProcessorGuard (processor, &attachedTo)] (int id)
                           {
                               // A menu dismissed without a choice answers 0, which is filtered
                               // out here. The guard's owner is passed on so that the dialogs and
                               // choosers opened next are bound to the same component.
                               if (auto* p = guard.get(); p != nullptr && id > 0)
                                   handleResult (*p, id, guard.owner());
                           });
    }
}
