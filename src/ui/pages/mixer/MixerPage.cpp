/*
 * Builds the mixer page from two tables, one for the channel strips and one for the
 * cross-modulation knobs, and places the children by fixed proportions. The layout step stores the
 * two lower panel rectangles, and painting draws the panels and fits the legend into them, so both
 * have to agree on the margins. A strip's wish to open an effects rack is passed on through the
 * page's own callback.
 */
#include "ui/pages/mixer/MixerPage.h"

#include "params/ParamIds.h"
#include "plugin/TavrinAudioProcessor.h"
#include "ui/look/PanelPainters.h"
#include "ui/look/ThemeState.h"
#include "ui/look/UiColours.h"

namespace
{
    constexpr juce::uint32 crossModColour = UiColours::violet;
    constexpr juce::uint32 busOneColour = UiColours::busBlue;
    constexpr int stripGap = 4;
    constexpr int maxStripHeight = 380;
    constexpr int bottomBandMin = 104; // band height below the strips while they shrink
    constexpr int legendLineHeight = 15;
    constexpr int legendMinLineHeight = 10;
    constexpr int legendBottomMargin = 4; // keeps the last line off the panel's bottom edge

    struct CrossModSpec
    {
        const char* label;
        const juce::ParameterID* param;
        juce::uint32 colour;
    };

    // Each entry keeps the address of a ParameterID, and the id text is fetched when the knob is
    // built. The knob row in resized divides its width by four, so a new entry needs that divisor
    // changed too.
    constexpr CrossModSpec crossModTable[] {
        { "FM  B > A", &ParamIds::fmAmount, UiColours::violet },
        { "FM  A > B", &ParamIds::fmAB, UiColours::accent },
        { "AM  B > A", &ParamIds::amBA, UiColours::violet },
        { "Ring A x B", &ParamIds::ringLevel, UiColours::gold },
    };
}

std::array<MixerPage::StripSpec, 12> MixerPage::stripTable()
{
    using K = ChannelStrip::Kind;
    const auto busOne = juce::Colour (busOneColour);
    // The order here is the order on screen, while the index follows the engine's numbering: SUB
    // stands first but is source 2. Layout divides by twelve, and strip() finds entries by these
    // names, so they have to stay unique.
    return { {
        { K::Source, 2, "SUB", juce::Colour (UiColours::blue) },
        { K::Source, 0, "OSC A", juce::Colour (UiColours::accent) },
        { K::Source, 1, "OSC B", juce::Colour (UiColours::violet) },
        { K::Source, 5, "OSC C", juce::Colour (UiColours::pink) },
        { K::Source, 3, "NOISE", juce::Colour (UiColours::noiseGrey) },
        { K::Source, 4, "RING", juce::Colour (UiColours::gold) },
        { K::Filter, 0, "FILTER 1", juce::Colour (UiColours::filterOrange) },
        { K::Filter, 1, "FILTER 2", juce::Colour (UiColours::filterRose) },
        { K::Bus, 0, "BUS 1", busOne },
        { K::Bus, 1, "BUS 2", busOne.withRotatedHue (0.08f) },
        { K::Main, -1, "MAIN", juce::Colour (UiColours::macroPink) },
        { K::Direct, -1, "DIRECT", juce::Colour (UiColours::directGrey) },
    } };
}

const juce::StringArray& MixerPage::legendLines()
{
    static const juce::StringArray lines {
        "Channel  ->  GLOBAL FLT / MAIN / BUS 1 / BUS 2 / DIRECT   (+ BUS 1 / BUS 2 sends, the small knobs)",
        "FILTER 1 / 2  <-  channels ticked S A B N on the OSC page  ->  MAIN / GLOBAL FLT / BUS / DIRECT (F1 can feed F2)",
        "BUS 1 / BUS 2  ->  their own FX rack  ->  MAIN, DIRECT or the other bus  (FX button opens the rack)",
        "MAIN  ->  main FX rack  ->  Master + Limiter.      DIRECT  ->  output, without any effect",
        "Power: on / off (off = darker).   Envelope button (1): follow Env 1.",
    };
    return lines;
}

int MixerPage::legendLineStep (int room, int lines)
{
    // Five lines in 60 px get 12 px each; 100 px would give 20 and is cut to 15, and a negative
    // room ends at 10. The jmax keeps a count of zero from dividing by zero.
    return juce::jlimit (legendMinLineHeight, legendLineHeight, room / juce::jmax (1, lines));
}

//==============================================================================
MixerPage::MixerPage (TavrinAudioProcessor& p) : processor (p)
{
    for (const auto& spec : stripTable())
    {
        auto* s = strips.add (new ChannelStrip (processor, spec.kind, spec.index, spec.name, spec.colour));
        s->onOpenFxRack = [this] (int rack)
        {
            // Tested at the moment of the click, so onOpenRack may be set or replaced after the
            // page was built.
            if (onOpenRack)
                onOpenRack (rack);
        };
        addAndMakeVisible (s);
    }

    for (const auto& spec : crossModTable)
    {
        auto* knob = crossModKnobs.add (new Knob (processor, spec.param->getParamID(), spec.label, juce::Colour (spec.colour)));
        knob->makeCompact();
        addAndMakeVisible (knob);
    }
}

MixerPage::~MixerPage()
{
    // Deletes the children while all members of the page still exist, since each strip holds a
    // callback that captures the page.
    crossModKnobs.clear();
    strips.clear();
}

ChannelStrip* MixerPage::strip (const juce::String& stripName) const
{
    for (auto* s : strips)
        if (s->name == stripName)
            return s;
    return nullptr;
}

//==============================================================================
void MixerPage::resized()
{
    const auto w = getWidth(), h = getHeight();
    // Reserves 112 px below the strips, 104 for the band and 8 for the gap. A page 400 px high
    // gives strips of 288; at 600 px the strips stop at 380 and the band grows to 212.
    const auto stripHeight = juce::jlimit (0, maxStripHeight, h - (bottomBandMin + 8));
    // Twelve strips have eleven gaps, so one gap is added back. A width of 1204 gives 1160 / 12 =
    // 96 px, and the last strip starts at 1100 and takes the remaining 104, which hides the
    // rounding loss.
    const auto stripWidth = juce::jmax (0, (w - 12 * stripGap + stripGap) / 12);

    for (int i = 0; i < strips.size(); ++i)
    {
        const auto x = i * (stripWidth + stripGap);
        const auto width = i == strips.size() - 1 ? juce::jmax (0, w - x) : stripWidth;
        strips[i]->setBounds (x, 0, width, stripHeight);
    }

    auto band = juce::Rectangle<int> (0, stripHeight + 8, juce::jmax (0, w), juce::jmax (0, h - stripHeight - 8));
    // The knobs' panel is served first, so a page 530 px wide or less leaves the legend no width.
    crossModArea = band.removeFromLeft (juce::jmin (w, 520));
    band.removeFromLeft (10);
    signalFlowArea = band;

    // Takes off a 12 px margin on both sides: a panel of 520 px would give 124 per knob, which is
    // capped at 120.
    const auto knobWidth = juce::jmax (0, juce::jmin (120, (crossModArea.getWidth() - 24) / 4));
    const auto knobTop = crossModArea.getY() + 30;
    const auto knobHeight = juce::jmax (0, crossModArea.getBottom() - 8 - knobTop);
    for (int i = 0; i < crossModKnobs.size(); ++i)
        crossModKnobs[i]->setBounds (crossModArea.getX() + 12 + i * knobWidth, knobTop, knobWidth, knobHeight);
}

void MixerPage::paint (juce::Graphics& g)
{
    drawSectionPanel (g, crossModArea, juce::Colour (crossModColour), "CROSS MODULATION", 12);
    drawSectionPanel (g, signalFlowArea, juce::Colours::white.withAlpha (0.6f), "SIGNAL FLOW", 12);

    // Theme 2's red panel needs the theme's own text colour for the legend to be read.
    g.setColour (currentTheme == Theme::retroRed ? findColour (juce::Label::textColourId) : juce::Colours::white.withAlpha (0.5f));
    const auto x = signalFlowArea.getX() + 14;
    const auto width = juce::jmax (0, signalFlowArea.getWidth() - 28);
    auto y = signalFlowArea.getY() + juce::jmin (signalFlowArea.getHeight() - 12, 24) + 6;
    const auto lines = legendLines();
    // At the smallest regular band of 104 px the text starts 30 px down, which leaves 70 px and a
    // step of 14. The font stays at 11 until the step falls below 13.
    const auto step = legendLineStep (signalFlowArea.getBottom() - legendBottomMargin - y, lines.size());
    g.setFont (juce::Font (juce::jmin (11.0f, (float) step - 2.0f)));
    for (const auto& line : lines)
    {
        g.drawText (line, juce::Rectangle<int> (x, y, width, step), juce::Justification::centredLeft, true);
        y += step;
    }
}
