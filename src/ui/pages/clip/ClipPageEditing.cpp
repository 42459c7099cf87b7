// The clip page's note edit commands and its lane-add menu: the command logic lives in
// NoteEditCommands; here the page hands it its working copy and view state and writes back.

#include "ui/pages/clip/ClipPage.h"

#include "plugin/TavrinAudioProcessor.h"
#include "ui/Prompts.h"
#include "ui/pages/clip/NoteClipboard.h"
#include "ui/pages/clip/NoteEditCommands.h"

#include <algorithm>
#include <cmath>

namespace
{
    NoteEditCommands::Target targetOf (ClipPage& page)
    {
        NoteEditCommands::Target t { page.editClip, page.view.selectedIds, page.view.cursorBeat, page.view.rangeStart,
                                     page.view.rangeEnd, page.nextNoteId };
        t.gridStep = page.view.gridBeats();
        t.patternMode = page.patternMode;
        // Pattern mode passes 0 for scale type and key instead of asking the page for its scale.
        t.scaleType = page.patternMode ? 0 : page.scaleIndex();
        t.scaleKey = page.patternMode ? 0 : page.scaleRoot();
        return t;
    }
}

void ClipPage::runEditCommand (int command)
{
    if (command < 1 || command > NoteEditCommands::numCommands)
        return;
    // Tags first, so that every note the command sees can be selected and found again.
    numberNotes();
    auto target = targetOf (*this);
    const auto outcome = NoteEditCommands::run (command, target, NoteClipboard::shared());
    // Write-back must come before refresh, which re-reads the working copy and would otherwise
    // lose the uncommitted edit. Fitting follows both, so it works on the re-read notes.
    if (outcome.writeBack)
        commitEdit (true);
    if (outcome.refresh)
        refresh (true);
    if (outcome.fitView)
        pianoRoll.fitView();
    pianoRoll.repaint();
}

void ClipPage::copyNotes (bool cut) { runEditCommand (cut ? NoteEditCommands::cut : NoteEditCommands::copy); }
void ClipPage::pasteNotes() { runEditCommand (NoteEditCommands::paste); }
void ClipPage::duplicateNotes() { runEditCommand (NoteEditCommands::duplicate); }

//==============================================================================
float ClipPage::laneValueAt (int lane, double fraction) const
{
    const auto info = laneInfo (lane);
    const auto f = juce::jlimit (0.0, 1.0, fraction);
    // A stepped lane from 0 to 10 at fraction 0.26 gives 2.6, rounded to 3.
    const auto value = (double) info.minimum + f * (double) (info.maximum - info.minimum);
    return (float) (info.stepped ? std::round (value) : value);
}

double ClipPage::laneFraction (int lane, float value) const
{
    const auto info = laneInfo (lane);
    // The tiny floor avoids a division by zero when a lane's minimum equals its maximum.
    return (double) (value - info.minimum) / juce::jmax ((double) (info.maximum - info.minimum), 0.000001);
}

//==============================================================================
juce::PopupMenu ClipPage::buildLaneAddMenu() const
{
    // Pattern mode uses only the first two groups, so their order matters. A lane whose group text
    // matches none of the names in use gets no entry.
    static const char* groups[] = { "Note Attributes", "Expression", "Macro", "MIDI", "Global" };
    const auto groupCount = patternMode ? 2 : 5;
    juce::PopupMenu subMenus[5];
    // Starts at 1, so lane 0 is not offered here, though addLane accepts it.
    for (int lane = 1; lane < ClipAdv::numLaneRows; ++lane)
    {
        if (patternMode && (lane == 7 || lane >= ClipAdv::firstAutomationRow))
            continue;
        const auto& info = ClipAdv::laneInfo (lane);
        for (int k = 0; k < groupCount; ++k)
            if (juce::String (info.group) == groups[k])
            {
                const auto shown = std::find (editClip.lanes.begin(), editClip.lanes.end(), lane) != editClip.lanes.end();
                // The offset of 100 keeps ids apart from 0, which JUCE reports for a dismissed
                // menu: lane 1 becomes 101, and handleLaneAddResult turns it back into 1. Lanes
                // already shown stay selectable, as choosing one makes it current.
                subMenus[k].addItem (lane + 100, info.name, true, shown);
            }
    }
    juce::PopupMenu menu;
    for (int k = 0; k < groupCount; ++k)
        menu.addSubMenu (groups[k], subMenus[k]);
    return menu;
}

void ClipPage::showLaneAdd (juce::Component* target)
{
    auto options = juce::PopupMenu::Options();
    if (target != nullptr)
        options = options.withTargetComponent (target);
    // The page can be deleted while the menu is open; the SafePointer then reads as null and the
    // result is dropped.
    Prompts::showMenu (buildLaneAddMenu(), options, [safe = juce::Component::SafePointer<ClipPage> (this)] (int result)
    {
        if (safe != nullptr)
            safe->handleLaneAddResult (result);
    });
}

void ClipPage::handleLaneAddResult (int result)
{
    if (result >= 100)
        addLane (result - 100);
}

void ClipPage::addLane (int lane)
{
    if (lane < 0 || lane >= ClipAdv::numLaneRows)
        return;
    // The lane list belongs to the clip, so a new lane is written back like a note edit; one
    // already listed only becomes current, without a duplicate or a commit.
    if (std::find (editClip.lanes.begin(), editClip.lanes.end(), lane) == editClip.lanes.end())
    {
        editClip.lanes.push_back (lane);
        commitEdit (true);
    }
    view.currentLane = lane;
    pianoRoll.repaint();
    repaint();
}
