#include "ui/pages/osc/WarpBox.h"

#include "engine/tables/WarpModeNames.h"
#include "plugin/TavrinAudioProcessor.h"
#include "plugin/params/ParamIds.h"
#include "ui/widgets/EditorModSources.h"

#include <algorithm>
#include <numeric>

WarpBox::WarpBox (TavrinAudioProcessor& p, int index, int warpSlot)
    : processor (p), oscIndex (index), slot (warpSlot)
{
}

void WarpBox::showPopup()
{
    DragComboBox::showPopup();
}

std::vector<int> WarpBox::stepOrder()
{
    std::vector<int> order ((size_t) numWarpModes);
    std::iota (order.begin(), order.end(), 0);
    return order;
}

juce::String WarpBox::parameterId() const
{
    return oscId (oscIndex, "Warp" + juce::String (slot) + "Mode");
}

void WarpBox::step (WarpBox& box, int delta)
{
    auto* parameter = box.processor.apvts.getParameter (box.parameterId());
    if (parameter == nullptr)
        return;

    const auto order = stepOrder();
    const auto n = (int) order.size();
    if (n == 0)
        return;

    const auto current = juce::roundToInt (getParameterValue (box.processor.apvts, box.parameterId()));
    const auto found = std::find (order.begin(), order.end(), current);
    const auto position = found == order.end() ? 0 : (int) std::distance (order.begin(), found);
    const auto next = order[(size_t) (((position + delta) % n + n) % n)];

    const auto& range = parameter->getNormalisableRange();
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (range.snapToLegalValue ((float) next)));
}
