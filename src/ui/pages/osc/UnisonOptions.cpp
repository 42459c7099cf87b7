/*
 * Builds and lays out a panel of unison settings for one oscillator. The constructor picks the
 * fields from the source type, hands each to the owning list through addField(), and records their
 * grouping in rows as plain pointers. It sets the size last, which triggers resized() to place the
 * two combo boxes and then the rows from top to bottom. paint() only adds captions, positioned
 * from the boxes' bounds.
 */
#include "ui/pages/osc/UnisonOptions.h"

#include "params/ParamIds.h"
#include "params/ParamSuffix.h"
#include "plugin/TavrinAudioProcessor.h"
#include "plugin/params/ParamChoices.h"
#include "ui/widgets/EditorModSources.h"

namespace
{
    // Gives the number without a percent sign: 0.25 reads "25".
    juce::String unisonOptionsPercent (double v) { return juce::String (juce::roundToInt (v * 100.0)); }
    juce::String twoDecimals (double v) { return juce::String (v, 2); }
    // Drops a decimal from 10 upwards: 9.5 reads "9.50" and 12 reads "12.0".
    juce::String rangeText (double v) { return juce::String (v, v < 10.0 ? 2 : 1); }
}

UnisonOptions::UnisonOptions (TavrinAudioProcessor& p, int index, juce::Colour c)
    : processor (p), oscIndex (juce::jlimit (0, 2, index)), colour (c)
{
    const auto type = (int) getParameterValue (processor.apvts, oscId (oscIndex, ParamSuffix::Osc::type));

    // The items must be in place before the attachments are made, because an attachment selects
    // the parameter's current item as it is constructed. Ids start at 1 since 0 means no selection
    // in a JUCE combo box.
    mode.addItemList (unisonModeChoices(), 1);
    stack.addItemList (unisonStackChoices(), 1);
    modeAttachment = std::make_unique<juce::AudioProcessorValueTreeState::ComboBoxAttachment> (processor.apvts, oscId (oscIndex, ParamSuffix::Osc::uniMode), mode);
    stackAttachment = std::make_unique<juce::AudioProcessorValueTreeState::ComboBoxAttachment> (processor.apvts, oscId (oscIndex, ParamSuffix::Osc::uniStack), stack);
    mode.setTooltip ("How the detuned voices are spread: Linear (even), Super (supersaw), Exp, Inv, Random");
    stack.setTooltip ("Stack octaves (or an octave + fifth) on the unison voices");
    addAndMakeVisible (mode);
    addAndMakeVisible (stack);

    rows.push_back ({ addField (ParamSuffix::Osc::uniDetune, "DETUNE", "How far the voices are detuned", twoDecimals),
                      addField (ParamSuffix::Osc::uniBlend, "BLEND", "Level of the outer voices against the centre voice", unisonOptionsPercent) });

    std::vector<ValueField*> second {
        addField (ParamSuffix::Osc::uniWidth, "WIDTH", "Stereo width of the unison voices", unisonOptionsPercent),
        addField (ParamSuffix::Osc::uniRange, "RANGE", "Detune range in semitones (Detune 100% spreads the outer voices over this range)", rangeText)
    };
    if (type == 3 || type == 4)
        second.push_back (addField (ParamSuffix::Osc::uniSpan, "SPAN",
                                    type == 3 ? "Each voice takes its grains from a different place in the sample"
                                              : "Each voice scans the sample at a slightly different speed",
                                    unisonOptionsPercent));
    rows.push_back (std::move (second));

    // No type collects more than three fields here: type 0 gets WT POS and both warps, types 1 and
    // 2 START and both warps, type 4 START alone. Type 3 gets none, and the check below then
    // avoids an empty row that would still add height.
    std::vector<ValueField*> third;
    if (type == 0)
        third.push_back (addField (ParamSuffix::Osc::uniWTPos, "WT POS", "Each voice reads a slightly different wavetable position", unisonOptionsPercent));
    if (type == 1 || type == 2 || type == 4)
        third.push_back (addField (ParamSuffix::Osc::uniStart, "START", "Each voice starts at a different point of the sample", unisonOptionsPercent));
    if (type >= 0 && type <= 2)
    {
        third.push_back (addField (ParamSuffix::Osc::uniWarp1, "WARP 1", "Each voice gets a slightly different Warp 1 amount", unisonOptionsPercent));
        third.push_back (addField (ParamSuffix::Osc::uniWarp2, "WARP 2", "Each voice gets a slightly different Warp 2 amount", unisonOptionsPercent));
    }
    if (! third.empty())
        rows.push_back (std::move (third));

    // Must follow the filling of rows, as it lays them out. The 36 is a 24 px box line with 6 px
    // above and below; each row adds a 6 px gap and 24 px of field, so three rows give 126.
    setSize (330, 36 + 30 * (int) rows.size());
}

// The attachments are declared after the combo boxes and so are destroyed first, while the boxes
// they listen to still exist.
UnisonOptions::~UnisonOptions() = default;

ValueField* UnisonOptions::addField (const juce::String& suffix, const juce::String& label, const juce::String& tooltip,
                                     std::function<juce::String (double)> valueText)
{
    // Each field is held by its own unique_ptr, so the raw pointers kept in rows stay valid when
    // this vector grows.
    auto& f = fields.emplace_back (std::make_unique<ValueField> (processor, oscId (oscIndex, suffix), label, colour, std::move (valueText)));
    f->setTooltip (tooltip);
    addAndMakeVisible (*f);
    return f.get();
}

ValueField* UnisonOptions::field (const juce::String& label) const
{
    // Needs an exact match; a label whose field was not built for this source type, such as "SPAN"
    // for type 0, gives null.
    for (const auto& f : fields)
        if (f->label == label)
            return f.get();
    return nullptr;
}

void UnisonOptions::resized()
{
    const auto c = juce::jmax (getWidth() - 16, 0);
    const auto e = juce::jmax (getHeight() - 12, 0);
    const auto half = c / 2;

    const auto firstHeight = juce::jmin (e, 24);
    // At a width of 330, c is 314 and half 157: 46 px are kept for the caption and the mode box
    // runs from 56 to 163. The stack box runs from 215 to 322.
    const auto m = juce::jmin (half - 4, 46);
    mode.setBounds (10 + m, 6, juce::jmax ((half - 4) - m, 0), firstHeight);
    const auto s = juce::jmin (c - half - 2, 48);
    stack.setBounds (8 + half + 2 + s, 6, juce::jmax ((c - half - 2) - s, 0), firstHeight);

    auto left = e - firstHeight;
    auto y = 6 + firstHeight;
    for (const auto& row : rows)
    {
        const auto gap = juce::jlimit (0, 6, left);
        y += gap;
        left -= gap;
        const auto count = (int) row.size();
        // Three fields fill the full width: at c = 314 they start at 11, 115 and 220, each 98
        // wide.
        if (count >= 3)
        {
            const auto height = juce::jlimit (0, 24, left);
            for (int k = 0; k < count; ++k)
                row[(size_t) k]->setBounds (11 + k * c / 3, y, juce::jmax (c / 3 - 6, 0), height);
            y += height;
            left -= height;
            continue;
        }
        // Shorter rows keep the same pitch of about a third of c and are centred: at c = 314 two
        // fields start at 63 and 167, a single one at 116.
        const auto rowWidth = (2 * c / 3) * count / 2;
        // When less than 24 px is left, the field keeps its height and is centred on the remaining
        // strip: with 10 left it moves up by 7.
        const auto top = left < 24 ? y - (24 - left) / 2 : y;
        const auto x = 11 + (c - rowWidth) / 2;
        for (int k = 0; k < count; ++k)
            row[(size_t) k]->setBounds (x + k * rowWidth / count, top, juce::jmax (rowWidth / count - 6, 0), 24);
        y += juce::jmin (24, juce::jmax (left, 0));
        left -= juce::jmin (24, juce::jmax (left, 0));
    }
}

void UnisonOptions::paint (juce::Graphics& g)
{
    g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 0x73));
    g.setFont (juce::Font (11.0f, juce::Font::bold));
    const auto m = mode.getBounds(), s = stack.getBounds();
    g.drawText ("MODE", juce::Rectangle<int> (m.getX() - 48, m.getY(), 44, m.getHeight()), juce::Justification::centredLeft, false);
    g.drawText ("STACK", juce::Rectangle<int> (s.getX() - 48, s.getY(), 46, s.getHeight()), juce::Justification::centredLeft, false);
}
