// ClipPage: the Save dialogs of clips, patterns and clip banks, writing the files, and the
// Rename dialogs of clips and patterns.

#include "ui/pages/clip/ClipPage.h"

#include "plugin/TavrinAudioProcessor.h"
#include "plugin/clips/ClipBank.h"
#include "sequencer/arp/ArpFiles.h"
#include "sequencer/clip/ClipFiles.h"
#include "ui/pages/arp/ArpPrompts.h"
#include "ui/pages/clip/ClipUserFiles.h"

namespace
{
    using SafePage = juce::Component::SafePointer<ClipPage>;

    // Holds plain pointers without owning them. textsOf fills them with string literals, which
    // live as long as the program.
    struct SaveTexts
    {
        const char* title;
        const char* message;
    };

    // Gives the dialog texts for a kind. The bank case leaves the switch and uses the final
    // return, so the function returns a value on every path. saveAs and writeSaved reuse the title
    // for their own prompts.
    SaveTexts textsOf (ClipPage::SaveKind kind)
    {
        switch (kind)
        {
            case ClipPage::SaveKind::clip:    return { "Save Clip", "Name of the clip:" };
            case ClipPage::SaveKind::pattern: return { "Save Pattern", "Name of the pattern:" };
            case ClipPage::SaveKind::bank:    break;
        }
        return { "Save Clip Bank", "Name of the bank (its 12 clips):" };
    }

    ClipUserFiles::Kind fileKindOf (ClipPage::SaveKind kind)
    {
        switch (kind)
        {
            case ClipPage::SaveKind::clip:    return ClipUserFiles::clips();
            case ClipPage::SaveKind::pattern: return ClipUserFiles::patterns();
            case ClipPage::SaveKind::bank:    break;
        }
        return ClipUserFiles::banks();
    }

    // Asks for a name and passes it to saveAs when the dialog answers 1; other results save
    // nothing. The kind is captured with the callback, so the answer is saved as what was asked
    // for even if the page has changed mode since.
    void askToSave (ClipPage& page, ClipPage::SaveKind kind)
    {
        const auto texts = textsOf (kind);
        ArpPrompts::askName ({ texts.title, texts.message, page.defaultSaveName (kind), "Save" }, &page,
                             [safe = SafePage (&page), kind] (int result, const juce::String& text)
                             {
                                 if (safe != nullptr && result == 1)
                                     safe->saveAs (kind, text);
                             });
    }
}

//==============================================================================
void ClipPage::saveClip() { askToSave (*this, SaveKind::clip); }
void ClipPage::savePattern() { askToSave (*this, SaveKind::pattern); }
void ClipPage::saveBank() { askToSave (*this, SaveKind::bank); }

// Proposes the current name, or a "My ..." name where there is none to keep. "Init" counts as
// unnamed for patterns and banks, so an untouched one is not offered under that name, while a clip
// called "Init" keeps it.
juce::String ClipPage::defaultSaveName (SaveKind kind) const
{
    switch (kind)
    {
        case SaveKind::clip:
            return editClip.name.isNotEmpty() ? editClip.name : juce::String ("My Clip");
        case SaveKind::pattern:
            return editClip.name.isNotEmpty() && editClip.name != "Init" ? editClip.name : juce::String ("My Pattern");
        case SaveKind::bank:
            break;
    }
    const auto current = ClipUserFiles::withoutMark (processor.clipBank().bankName());
    return current == "Init" ? juce::String ("My Clip Bank") : current;
}

// Turns the typed name into a target file and writes it, asking first if the file exists. The
// legalised name, not the typed one, goes on to writeSaved, so the file and the saved clip or
// pattern agree. An empty name or target ends the save.
void ClipPage::saveAs (SaveKind kind, const juce::String& typedName)
{
    const auto fileKind = fileKindOf (kind);
    const auto name = ClipUserFiles::legalName (typedName);
    const auto target = ClipUserFiles::fileFor (fileKind, name);
    if (name.isEmpty() || target == juce::File())
        return;

    if (! target.existsAsFile())
    {
        (void) writeSaved (kind, target, name);
        return;
    }

    ArpPrompts::confirm (textsOf (kind).title, "\"" + name + "\" already exists. Replace it?", "Replace",
                         [safe = SafePage (this), kind, target, name] (bool replace)
                         {
                             // The target and name are the ones shown in the question, captured by
                             // value, so the answer applies to exactly that file.
                             if (safe != nullptr && replace)
                                 (void) safe->writeSaved (kind, target, name);
                         });
}

// Writes the file first and changes the processor only after that succeeded. The renamed clip or
// pattern is therefore built in a local copy. Returns an empty string on success, otherwise the
// message that was also shown as a warning.
juce::String ClipPage::writeSaved (SaveKind kind, const juce::File& file, const juce::String& name)
{
    juce::String error;
    ClipAdv::Clip clip;
    ArpAdv::Pattern pattern;

    if (! ClipUserFiles::isWritableTarget (fileKindOf (kind), file))
    {
        // Any non-empty text would do, since it only selects the failure path below. The user sees
        // the general message with the file name.
        error = "refused";
    }
    else if (kind == SaveKind::clip)
    {
        clip = editClip;
        clip.name = name;
        error = ClipAdv::writeClipFile (file, clip);
    }
    else if (kind == SaveKind::pattern)
    {
        pattern = editPattern;
        // Assigning through the base reference replaces just the Clip part of the pattern with the
        // edited clip. The members that Pattern adds keep their values from editPattern.
        static_cast<ClipAdv::Clip&> (pattern) = editClip;
        pattern.name = name;
        error = ArpAdv::writePatternFile (file, pattern);
    }
    else
    {
        error = processor.clipBank().writeClipBankFile (file);
    }

    // A failed write leaves every name and change mark as it was.
    if (error.isNotEmpty())
    {
        const auto message = "Could not save " + file.getFileName();
        ArpPrompts::warn (textsOf (kind).title, message);
        return message;
    }

    if (kind == SaveKind::clip)
    {
        // Puts the clip back under its saved name, so the slot matches the file just written.
        processor.clipBank().setClip (processor.clipBank().selectedClipIndex(), clip, true);
        refresh (true);
    }
    else if (kind == SaveKind::pattern)
    {
        installPattern (std::move (pattern));
    }
    else
    {
        // The bank is loaded back from its own saved state, which keeps its contents and gives it
        // the name it was saved under.
        processor.clipBank().loadClipBank (processor.clipBank().saveClipBank(), name);
        refresh (true);
    }
    return {};
}

//==============================================================================
void ClipPage::renameClip (int slot)
{
    // The clamp comes before the callback captures the slot, so the question and the later rename
    // refer to the same clip. The text counts from 1: slot 0 is shown as clip 1.
    slot = juce::jlimit (0, ClipAdv::numClips - 1, slot);
    const ArpPrompts::NameRequest request { "Rename Clip", "Name of clip " + juce::String (slot + 1) + " (empty = its number):",
                                            processor.clipBank().clip (slot).name, "OK" };
    ArpPrompts::askName (request, this,
                         [safe = SafePage (this), slot] (int result, const juce::String& text)
                         {
                             if (safe != nullptr && result == 1)
                                 safe->applyClipRename (slot, text);
                         });
}

// Changes the name in a copy of the clip and stores the copy back. An empty name is accepted here,
// because the dialog offers it as the way to show the number again.
void ClipPage::applyClipRename (int slot, const juce::String& typed)
{
    slot = juce::jlimit (0, ClipAdv::numClips - 1, slot);
    auto clip = processor.clipBank().clip (slot);
    clip.name = typed.trim();
    processor.clipBank().setClip (slot, clip, true);
    refresh (true);
}

void ClipPage::renamePattern()
{
    const ArpPrompts::NameRequest request { "Rename Pattern", "Name of the pattern:", editClip.name, "OK" };
    ArpPrompts::askName (request, this,
                         [safe = SafePage (this)] (int result, const juce::String& text)
                         {
                             if (safe != nullptr && result == 1)
                                 safe->applyPatternRename (text);
                         });
}

// Unlike a clip, a pattern can't lose its name: blank input is ignored. The new name goes into the
// edited clip and commitEdit carries it on before the page is refreshed.
void ClipPage::applyPatternRename (const juce::String& typed)
{
    const auto name = typed.trim();
    if (name.isEmpty())
        return;
    editClip.name = name;
    commitEdit (true);
    refresh (true);
}
