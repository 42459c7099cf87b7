// The piano roll's pop-up menus. Builders make the menus from the roll's state, handlers
// apply a result; the show functions join them, each handler holding the roll through a
// safe pointer so that a menu outliving its roll does nothing.

#include "ui/pages/clip/PianoRoll.h"

#include "ui/Prompts.h"
#include "ui/pages/clip/ClipPage.h"
#include "ui/pages/clip/ClipPageActions.h"
#include "ui/pages/clip/NoteEditCommands.h"

namespace
{
    // The command number doubles as the item id, so the menu's result can be passed on as a
    // command unchanged. The shortcut text is only displayed; it binds no key.
    void addCommand (juce::PopupMenu& menu, int command)
    {
        juce::PopupMenu::Item item (NoteEditCommands::menuText (command));
        item.itemID = command;
        item.shortcutKeyDescription = NoteEditCommands::shortcutText (command);
        menu.addItem (std::move (item));
    }
}

//==============================================================================
juce::PopupMenu PianoRoll::buildNoteMenu() const
{
    juce::PopupMenu menu;
    // Commands count from 1, which leaves 0 free for the result JUCE gives when a menu is
    // dismissed.
    for (int command = 1; command <= NoteEditCommands::numCommands; ++command)
    {
        addCommand (menu, command);
        if (command == NoteEditCommands::remove || command == NoteEditCommands::scaleTimeDouble)
            menu.addSeparator();
    }
    return menu;
}

juce::PopupMenu PianoRoll::buildEmptyMenu() const
{
    juce::PopupMenu menu;
    // Relies on the command numbers from doubleClip to selectAll being consecutive; a command
    // inserted between them also appears in this menu.
    for (int command = NoteEditCommands::doubleClip; command <= NoteEditCommands::selectAll; ++command)
        addCommand (menu, command);
    return menu;
}

juce::PopupMenu PianoRoll::buildGridMenu() const
{
    juce::PopupMenu menu;
    // Without a page, -1 matches no index and no entry is ticked.
    const auto current = page != nullptr ? page->view.gridIndex : -1;
    for (int index = 0; index < 12; ++index)
        menu.addItem (index + 1, gridName (index), true, index == current);
    return menu;
}

juce::PopupMenu PianoRoll::buildMarkerMenu() const
{
    juce::PopupMenu menu;
    menu.addItem (1, "Wrap Clip to Begin Here");
    juce::PopupMenu quantize;
    const auto current = page != nullptr ? page->editClip.offQ : -1;
    const auto& names = ClipPageActions::launchQuantNames();
    // The offset of 100 keeps these ids apart from the wrap item's 1: entry 3 has id 103. The name
    // at index 0 is not offered, so no entry is ticked while offQ is 0.
    for (int index = 1; index < names.size(); ++index)
        quantize.addItem (index + 100, names[index], true, index == current);
    menu.addSubMenu ("Quantize", quantize, true);
    return menu;
}

juce::PopupMenu PianoRoll::buildNodeMenu()
{
    juce::PopupMenu menu;
    menu.addItem (1, "Delete");
    menu.addItem (2, "Reset");
    return menu;
}

//==============================================================================
void PianoRoll::handleCommandMenuResult (int result)
{
    // A result of 0 means the menu was closed without a choice.
    if (page != nullptr && result > 0)
        page->runEditCommand (result);
}

void PianoRoll::handleGridMenuResult (int result)
{
    if (page == nullptr || result < 1 || result > 12)
        return;
    // The grid belongs to the view and not to the clip, so a repaint is enough and no edit is
    // committed.
    page->view.gridIndex = result - 1;
    repaint();
}

void PianoRoll::handleMarkerMenuResult (int result)
{
    if (page == nullptr || result <= 0)
        return;
    // The bound follows the name list: with five names, the ids 101 to 104 are accepted and stored
    // as 1 to 4.
    if (result > 100 && result < 100 + ClipPageActions::launchQuantNames().size())
        page->editClip.offQ = result - 100;
    else if (result == 1)
        NoteEditCommands::wrapToOffset (page->editClip);
    else
        return;
    page->commitEdit (true);
    repaint();
}

// Works on the note alone, without page or repaint, and leaves committing to the caller. An index
// outside the slide is never used for access.
void PianoRoll::applyNodeMenu (ClipAdv::Note& note, int result, int node)
{
    auto& slide = note.slide;
    const auto valid = node >= 0 && node < (int) slide.size();
    if (result == 1)
    {
        if (valid)
            slide.erase (slide.begin() + node);
        // Runs after the erase and so sees the new size. Deleting one of three nodes leaves two,
        // but deleting one of two leaves a single node, which is dropped too, so the slide ends up
        // empty. Node -1 clears the whole slide.
        if (node == -1 || slide.size() == 1)
            slide.clear();
    }
    else if (result == 2 && valid)
        slide[(size_t) node].value = 0.0f;
}

void PianoRoll::handleNodeMenuResult (int result, int noteId, int node)
{
    if (page == nullptr || (result != 1 && result != 2))
        return;
    // The note is looked up by id when the result arrives, since it may have gone while the menu
    // was open.
    if (auto* note = editNoteById (noteId))
        applyNodeMenu (*note, result, node);
    // A deletion shifts the indices of later nodes, so a remembered drag node could point at the
    // wrong one.
    dragNodeNoteId = 0;
    dragNodeIndex = -1;
    page->commitEdit (true);
    repaint();
}

//==============================================================================
void PianoRoll::showNoteMenu()
{
    Prompts::showMenu (buildNoteMenu(), juce::PopupMenu::Options().withTargetComponent (this).withMousePosition(),
                       [safe = juce::Component::SafePointer<PianoRoll> (this)] (int result)
                       {
                           if (safe != nullptr)
                               safe->handleCommandMenuResult (result);
                       });
}

void PianoRoll::showEmptyMenu()
{
    Prompts::showMenu (buildEmptyMenu(), juce::PopupMenu::Options().withTargetComponent (this).withMousePosition(),
                       [safe = juce::Component::SafePointer<PianoRoll> (this)] (int result)
                       {
                           if (safe != nullptr)
                               safe->handleCommandMenuResult (result);
                       });
}

void PianoRoll::showGridMenu()
{
    // Anchored to a small area in the top left corner, where the ruler meets the keyboard strip,
    // instead of to the mouse. The area is in local coordinates and must be converted to screen
    // ones.
    Prompts::showMenu (buildGridMenu(), juce::PopupMenu::Options().withTargetScreenArea (localAreaToGlobal (juce::Rectangle<int> (2, 2, 44, 15))),
                       [safe = juce::Component::SafePointer<PianoRoll> (this)] (int result)
                       {
                           if (safe != nullptr)
                               safe->handleGridMenuResult (result);
                       });
}

void PianoRoll::showMarkerMenu()
{
    Prompts::showMenu (buildMarkerMenu(), juce::PopupMenu::Options().withTargetComponent (this).withMousePosition(),
                       [safe = juce::Component::SafePointer<PianoRoll> (this)] (int result)
                       {
                           if (safe != nullptr)
                               safe->handleMarkerMenuResult (result);
                       });
}

void PianoRoll::showNodeMenu (int noteId, int node)
{
    // The id and the node index are copied into the handler, because this call's arguments are
    // gone by the time a choice is made. applyNodeMenu checks the index against the slide as it is
    // then.
    Prompts::showMenu (buildNodeMenu(), juce::PopupMenu::Options().withTargetComponent (this).withMousePosition(),
                       [safe = juce::Component::SafePointer<PianoRoll> (this), noteId, node] (int result)
                       {
                           if (safe != nullptr)
                               safe->handleNodeMenuResult (result, noteId, node);
                       });
}
