// ArpPanel: stepping and choosing the shape and range shape of the selected slot, and the
// bank and module entry points.

#include "ui/pages/arp/ArpPanel.h"

#include "plugin/TavrinAudioProcessor.h"
#include "ui/pages/arp/ArpMenuBox.h"

namespace
{
    constexpr int rangeShapes = 18;    // range shapes 0..17 (no Pattern)
}

void ArpPanel::stepShape (bool range, int direction)
{
    const auto& s = currentSlot();
    int value;
    if (range)
    {
        value = ((s.rshape + direction) % rangeShapes + rangeShapes) % rangeShapes;
    }
    else
    {
        // Menu order: Pattern first, then the classic modes.
        const int position = s.shape == ArpAdv::patternMode ? 0 : s.shape + 1;
        const int next = ((position + direction) % ArpAdv::numModes + ArpAdv::numModes) % ArpAdv::numModes;
        value = next == 0 ? ArpAdv::patternMode : next - 1;
    }

    applyToSlots ([range, value] (ArpAdv::SlotParams& slot)
                  {
                      if (range)
                          slot.rshape = value;
                      else
                          slot.shape = value;
                  });
}

void ArpPanel::showShapeMenu (bool range)
{
    const auto& s = currentSlot();
    const int current = range ? s.rshape : s.shape;
    const auto names = ArpAdv::modeNames();

    juce::PopupMenu menu;
    if (! range)
        menu.addItem (ArpAdv::patternMode + 1, names[ArpAdv::patternMode], true, current == ArpAdv::patternMode);
    for (int v = 0; v < rangeShapes; ++v)
    {
        if (v == ArpAdv::chordMode || v == ArpAdv::firstRandomMode)
            menu.addSeparator();
        menu.addItem (v + 1, names[v], true, current == v);
    }

    juce::Component* anchor = range ? rangeShapeBox.get() : shapeBox.get();
    menu.showMenuAsync (juce::PopupMenu::Options().withTargetComponent (anchor),
                        [safe = juce::Component::SafePointer<ArpPanel> (this), range] (int result)
                        {
                            if (safe == nullptr || result <= 0)
                                return;
                            const int value = result - 1;
                            safe->applyToSlots ([range, value] (ArpAdv::SlotParams& slot)
                                                {
                                                    if (range)
                                                        slot.rshape = value;
                                                    else
                                                        slot.shape = value;
                                                });
                        });
}

// The bank files, factory banks and the module menu are not built yet: these entry points are
// wired to their controls and do nothing for now.
void ArpPanel::showBankMenu() {}
void ArpPanel::stepBank (int) {}
void ArpPanel::showModuleMenu() {}
