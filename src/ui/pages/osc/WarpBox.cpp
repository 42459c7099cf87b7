/*
 * Builds a grouped menu of warp modes, applies the choice to the oscillator's parameters, and
 * steps or swaps modes. The box keeps no mode of its own: the menu and step() read the parameters
 * when called. Both draw on the same mode lists, so a mode added to one grouping has to be
 * reflected in the other. Results travel as item ids, which applyMenuResult() turns back into a
 * mode, an FM mode or a swap.
 */
#include "ui/pages/osc/WarpBox.h"

#include "engine/tables/WarpModeNames.h"
#include "params/ParamIds.h"
#include "params/ParamSuffix.h"
#include "plugin/TavrinAudioProcessor.h"
#include "plugin/params/PlainValues.h"
#include "ui/Prompts.h"
#include "ui/widgets/ComboTextFit.h"
#include "ui/widgets/EditorModSources.h"

#include <algorithm>

namespace
{
constexpr int spectralType = 4;

/** The legacy single PD / AM / RM values stand for the first mode of their family. */
int canonicalMode (int mode)
{
    // Modes 12 to 14 appear in neither the menu nor the step order; mapping them lets a stored 12
    // tick mode 45 and step on from there.
    switch (mode)
    {
        case 12: return 45;
        case 13: return 52;
        case 14: return 58;
        default: return mode;
    }
}

// The order of these two lists is what the user sees, in the menu and when stepping, so it is
// deliberately not numeric.
const std::vector<int> altWarpModes { 3, 4, 5, 6, 7, 8, 22, 9, 10, 64, 23, 24, 25, 26, 11, 27 };
const std::vector<int> distortionModes { 28, 15, 29, 30, 31, 32, 17, 33, 34, 16, 35, 36, 37, 38 };

// Everything that follows the type-dependent part, 43 modes in all. It has to repeat the menu's
// order from Filter to RM, including 19 before 18.
std::vector<int> sharedTail()
{
    std::vector<int> order { 20, 21 };
    order.insert (order.end(), distortionModes.begin(), distortionModes.end());
    order.push_back (19);
    order.push_back (18);
    for (int m = 39; m <= 63; ++m)
        order.push_back (m);
    return order;
}

int currentValue (const juce::RangedAudioParameter& parameter)
{
    const auto& range = parameter.getNormalisableRange();
    // Converts the normalised value to plain units and snaps it to a legal step before rounding to
    // a mode number.
    return juce::roundToInt (range.snapToLegalValue (parameter.convertFrom0to1 (juce::jlimit (0.0f, 1.0f, parameter.getValue()))));
}
} // namespace

WarpBox::WarpBox (TavrinAudioProcessor& p, int index, int warpSlot)
    : processor (p), oscIndex (index), slot (warpSlot)
{
    ComboTextFit::hideStockText (*this);
}

void WarpBox::paintOverChildren (juce::Graphics& g)
{
    ComboTextFit::paint (g, *this, ComboTextFit::warpForms (getText()));
}

juce::String WarpBox::parameterId() const
{
    namespace S = ParamSuffix::Osc;
    // Any slot other than 2 addresses the first warp stage.
    return oscId (oscIndex, slot == 2 ? S::warp2Mode : S::warp1Mode);
}

juce::String WarpBox::fmParameterId() const
{
    namespace S = ParamSuffix::Osc;
    return oscId (oscIndex, slot == 2 ? S::warp2FM : S::warp1FM);
}

bool WarpBox::isSpectral() const
{
    // Read on each call, so a change of source type shows in the next menu or step.
    return (int) getParameterValue (processor.apvts, oscId (oscIndex, ParamSuffix::Osc::type)) == spectralType;
}

std::vector<int> WarpBox::stepOrder (bool spectral)
{
    // Without the spectral modes the order has 62 entries, 0 to 64 less 12, 13 and 14; the
    // spectral order has 78.
    std::vector<int> order { 0 };
    if (spectral)
    {
        for (int m = 65; m <= 98; ++m)
            order.push_back (m);
    }
    else
    {
        order.push_back (1);
        order.insert (order.end(), altWarpModes.begin(), altWarpModes.end());
        order.push_back (2);
    }
    const auto tail = sharedTail();
    order.insert (order.end(), tail.begin(), tail.end());
    return order;
}

juce::PopupMenu WarpBox::buildMenu() const
{
    juce::PopupMenu menu;
    auto* modeParameter = processor.apvts.getParameter (parameterId());
    if (modeParameter == nullptr)
        return menu;
    auto* fmParameter = processor.apvts.getParameter (fmParameterId());

    const auto n = currentValue (*modeParameter);
    const auto shown = canonicalMode (n);
    // Without an FM parameter the first FM item is shown as ticked.
    const auto fm = fmParameter != nullptr ? currentValue (*fmParameter) : 0;
    const auto names = warpModeNames (oscIndex);

    // Ids are shifted by one because a popup menu returns 0 when it is dismissed, and mode 0 needs
    // an id of its own.
    auto item = [&] (juce::PopupMenu& target, int mode)
    { target.addItem (mode + 1, names[mode], true, shown == mode); };
    auto range = [&] (juce::PopupMenu& target, int first, int last)
    {
        for (int m = first; m <= last; ++m)
            item (target, m);
    };
    auto list = [&] (juce::PopupMenu& target, const std::vector<int>& modes)
    {
        for (auto m : modes)
            item (target, m);
    };
    // Used to tick a submenu's own entry, so the path to the current mode is visible from the top
    // level.
    auto inRange = [shown] (int first, int last) { return shown >= first && shown <= last; };

    item (menu, 0);
    if (isSpectral())
    {
        juce::PopupMenu spectral, mask, vocode;
        range (spectral, 65, 86);
        range (mask, 87, 92);
        range (vocode, 93, 98);
        spectral.addSubMenu ("Mask", mask, true, nullptr, inRange (87, 92));
        spectral.addSubMenu ("Vocode", vocode, true, nullptr, inRange (93, 98));
        menu.addSubMenu ("Spectral", spectral, true, nullptr, inRange (65, 98));
    }
    else
    {
        item (menu, 1);
        juce::PopupMenu alt;
        list (alt, altWarpModes);
        alt.addSeparator();
        item (alt, 2);
        // The alt modes are not one contiguous range, so membership is looked up in the list.
        const auto altTicked = shown == 2 || std::find (altWarpModes.begin(), altWarpModes.end(), shown) != altWarpModes.end();
        menu.addSubMenu ("Alt Warp", alt, true, nullptr, altTicked);
    }

    juce::PopupMenu filter, distortion, fmMenu, pd, am, rm;
    range (filter, 20, 21);
    menu.addSubMenu ("Filter", filter, true, nullptr, inRange (20, 21));

    list (distortion, distortionModes);
    distortion.addSeparator();
    item (distortion, 19);
    item (distortion, 18);
    // The distortion modes occupy two separate number ranges, 15 to 19 and 28 to 38.
    menu.addSubMenu ("Distortion", distortion, true, nullptr, inRange (15, 19) || inRange (28, 38));

    range (fmMenu, 39, 44);
    fmMenu.addSeparator();
    // These three tick by the FM parameter, independently of the mode; the FM entry itself ticks
    // only for modes 39 to 44.
    fmMenu.addItem (fmItemId + 0, "Thru-Zero", true, fm == 0);
    fmMenu.addItem (fmItemId + 1, "Exp", true, fm == 1);
    fmMenu.addItem (fmItemId + 2, "Linear", true, fm == 2);
    menu.addSubMenu ("FM", fmMenu, true, nullptr, inRange (39, 44));

    range (pd, 45, 51);
    menu.addSubMenu ("PD", pd, true, nullptr, inRange (45, 51));
    range (am, 52, 57);
    menu.addSubMenu ("AM", am, true, nullptr, inRange (52, 57));
    range (rm, 58, 63);
    menu.addSubMenu ("RM", rm, true, nullptr, inRange (58, 63));

    menu.addSeparator();
    menu.addItem (swapItemId, "Swap Warps");
    return menu;
}

void WarpBox::showPopup()
{
    if (processor.apvts.getParameter (parameterId()) == nullptr)
        return;

    // The menu closes after this function has returned, so the callback holds a safe pointer
    // rather than this.
    juce::Component::SafePointer<WarpBox> safe (this);
    Prompts::showMenu (buildMenu(), juce::PopupMenu::Options().withTargetComponent (this).withMinimumWidth (getWidth()),
                       [safe] (int result)
                       {
                           if (safe != nullptr)
                               safe->applyMenuResult (result);
                       });
}

void WarpBox::applyMenuResult (int itemId)
{
    // Id 46 sets mode 45, and id 1002 sets FM mode 2.
    if (itemId >= 1 && itemId <= numWarpModes)
    {
        if (auto* mode = processor.apvts.getParameter (parameterId()))
            PlainValues::set (*mode, (float) (itemId - 1));
    }
    else if (itemId >= fmItemId && itemId <= fmItemId + 2)
    {
        if (auto* fm = processor.apvts.getParameter (fmParameterId()))
            PlainValues::set (*fm, (float) (itemId - fmItemId));
    }
    else if (itemId == swapItemId)
    {
        swapWarps (processor, oscIndex);
    }
}

void WarpBox::swapWarps (TavrinAudioProcessor& processor, int oscIndex)
{
    namespace S = ParamSuffix::Osc;
    const std::pair<const char*, const char*> pairs[] { { S::warp1Mode, S::warp2Mode }, { S::warp1Amt, S::warp2Amt }, { S::warp1FM, S::warp2FM } };
    for (const auto& [firstSuffix, secondSuffix] : pairs)
    {
        auto* first = processor.apvts.getParameter (oscId (oscIndex, firstSuffix));
        auto* second = processor.apvts.getParameter (oscId (oscIndex, secondSuffix));
        if (first == nullptr || second == nullptr)
            continue;
        // Both values are read before either is written; otherwise the second parameter would get
        // its own value back. They are exchanged in normalised form, which keeps the plain values
        // only if both parameters of a pair share a range.
        const auto a = first->getValue();
        const auto b = second->getValue();
        first->setValueNotifyingHost (b);
        second->setValueNotifyingHost (a);
    }
}

void WarpBox::step (WarpBox& box, int delta)
{
    auto* parameter = box.processor.apvts.getParameter (box.parameterId());
    if (parameter == nullptr)
        return;

    const auto order = stepOrder (box.isSpectral());
    const auto n = (int) order.size();
    const auto current = canonicalMode (currentValue (*parameter));
    const auto found = std::find (order.begin(), order.end(), current);
    // A spectral mode such as 70 left on a non-spectral oscillator is not found, so one step up
    // from it gives mode 1.
    const auto position = found == order.end() ? 0 : (int) std::distance (order.begin(), found);
    // The remainder can be negative in C++, so n is added before the second one: from position 0
    // of 62, a delta of -1 gives 61, which is mode 63.
    const auto next = order[(size_t) (((position + delta) % n + n) % n)];

    // The gesture brackets the change so that the host sees it as one complete user edit.
    parameter->beginChangeGesture();
    PlainValues::set (*parameter, (float) next);
    parameter->endChangeGesture();
}
