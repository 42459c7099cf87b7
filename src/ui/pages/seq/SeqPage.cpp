/*
 * Builds a page of three combo boxes, four knobs, a modulation chip and two buttons above a step
 * grid, and lays it out. The boxes reach their parameters through attachments, while the buttons'
 * actions write the sequencer's atomic step values directly, have the processor store them and
 * repaint the grid. paint relies on resized having run, since it takes its panels from topArea and
 * stepsArea and its captions from the boxes' bounds. When width runs short, items shrink towards
 * nothing instead of overlapping.
 */
#include "ui/pages/seq/SeqPage.h"

#include "engine/tables/TempoTables.h"
#include "params/ParamIds.h"
#include "plugin/TavrinAudioProcessor.h"
#include "sequencer/step/StepSequencer.h"
#include "ui/look/PanelPainters.h"
#include "ui/widgets/Knob.h"
#include "ui/widgets/ModSourceChip.h"
#include "ui/widgets/RowLayout.h"

namespace
{
    /** Writes one step's four values, each with one atomic exchange, clamped. */
    void writeStep (StepSequencer::Step& step, bool on, int pitch, float velocity, float mod)
    {
        // The four exchanges are separate, so a reader running at the same time may see a new
        // pitch with the old velocity. The limits hold for any caller: a pitch of 30 is stored as
        // 24.
        step.on.exchange (on ? 1 : 0);
        step.pitch.exchange (juce::jlimit (-24, 24, pitch));
        step.velocity.exchange (juce::jlimit (0.0f, 1.0f, velocity));
        step.modulation.exchange (juce::jlimit (0.0f, 1.0f, mod));
    }

    void fillBox (juce::ComboBox& box, const juce::StringArray& items)
    {
        // Ids start at 1 because a ComboBox reserves id 0 for no selection.
        box.addItemList (items, 1);
    }
}

SeqPage::SeqPage (TavrinAudioProcessor& p) : processor (p), grid (p)
{
    auto& state = processor.apvts;

    // The items go in before the attachments are made: an attachment sets its box to the
    // parameter's value at once and picks the item by its place among those present.
    fillBox (modeBox, { "Off", "Arpeggiator", "Sequencer" });
    fillBox (rateBox, syncDivisionNames());
    fillBox (directionBox, { "Up", "Down", "Up/Down", "Random", "As Played" });
    modeAttachment = std::make_unique<ComboAttachment> (state, ParamIds::seqMode.getParamID(), modeBox);
    rateAttachment = std::make_unique<ComboAttachment> (state, ParamIds::seqRate.getParamID(), rateBox);
    directionAttachment = std::make_unique<ComboAttachment> (state, ParamIds::arpDir.getParamID(), directionBox);

    modChip = std::make_unique<ModSourceChip> (&processor, seqModSource, false);

    const juce::String ids[] = { ParamIds::seqGate.getParamID(), ParamIds::seqSwing.getParamID(), ParamIds::seqSteps.getParamID(), ParamIds::arpOct.getParamID() };
    const char* labels[] = { "Gate", "Swing", "Steps", "Octaves" };
    for (int i = 0; i < 4; ++i)
        knobs.push_back (std::make_unique<Knob> (processor, ids[i], labels[i], juce::Colour (colour)));

    for (auto* c : std::initializer_list<juce::Component*> { &modeBox, &rateBox, &directionBox })
        addAndMakeVisible (c);
    for (auto& knob : knobs)
        addAndMakeVisible (*knob);
    addAndMakeVisible (*modChip);
    addAndMakeVisible (resetButton);
    addAndMakeVisible (randomizeButton);
    addAndMakeVisible (grid);

    resetButton.onClick = [this] { resetSteps(); };
    randomizeButton.onClick = [this] { randomizeSteps(); };
}

// Defined here, where Knob and ModSourceChip are complete types: the header only declares them,
// and unique_ptr needs the full type to delete them.
SeqPage::~SeqPage() = default;

//==============================================================================
void SeqPage::resetSteps()
{
    auto& steps = processor.getStepSequencer().steps;
    for (int i = 0; i < StepSequencer::numSteps; ++i)
    {
        // The mod lane becomes a rising ramp: step 0 gets 0, step 3 gets 0.2 and step 15 gets 1.
        writeStep (steps[(size_t) i], true, 0, 0.7f, juce::jlimit (0.0f, 1.0f, (float) i / 15.0f));
        processor.storeSeqSteps();
    }
    grid.repaint();
}

void SeqPage::randomizeSteps()
{
    // The draw below, nextInt (8), yields 0 to 7, so its argument must match the number of entries
    // here.
    static constexpr int pitches[] = { 0, 3, 5, 7, 10, 12, -2, -5 };
    juce::Random random;
    random.setSeedRandomly();
    for (auto& step : processor.getStepSequencer().steps)
    {
        const auto mod = random.nextFloat();
        const auto velocity = 0.5f + 0.5f * random.nextFloat();
        const auto pitch = pitches[random.nextInt (8)];
        const auto on = random.nextFloat() < 0.75f;
        writeStep (step, on, pitch, velocity, mod);
        processor.storeSeqSteps();
    }
    grid.repaint();
}

//==============================================================================
void SeqPage::resized()
{
    const auto W = getWidth(), H = getHeight();
    // At a height of 600 the top panel takes 150, the gap 10 and the steps 440; at 155 the gap
    // shrinks to 5 and the steps get nothing.
    const auto topHeight = juce::jmin (H, 150);
    topArea = { 0, 0, W, topHeight };
    const auto gap = juce::jmin (H - topHeight, 10);
    stepsArea = { 0, topHeight + gap, W, juce::jmax (H - topHeight - gap, 0) };

    const auto c = juce::jmax (W - 28, 0);
    // With the full top height of 150, e0 is 122, f is 30 and e is 72, which puts the boxes at y
    // 73.
    const auto e0 = juce::jmax (topHeight - 28, 0);
    const auto f = juce::jmin (e0, 30);
    const auto e = e0 - f - juce::jmin (e0 - f, 20);
    const auto boxY = f + 20 + (e - 26) / 2;

    // Left to right from x 14: each item centred in a slot that shrinks when space runs out.
    auto x = 14;
    auto left = c;
    const auto take = [&] (int wanted)
    {
        // A slot gets no more than what is left, so the items taken last are the first to be
        // squeezed.
        const auto w = juce::jlimit (0, juce::jmax (left, 0), wanted);
        const auto slotX = x;
        x += w;
        left -= w;
        return std::pair<int, int> { slotX, w };
    };
    const auto placeBox = [&] (juce::ComboBox& box, int slotWidth, int boxWidth)
    {
        const auto [sx, sw] = take (slotWidth);
        const auto bw = juce::jmin (boxWidth, sw);
        box.setBounds (sx + (sw - bw) / 2, boxY, bw, 26);
    };
    placeBox (modeBox, 150, 140);
    take (10);
    placeBox (rateBox, 120, 110);
    take (10);
    placeBox (directionBox, 130, 120);
    take (20);
    const auto [kx, kw] = take (336);
    std::vector<juce::Component*> row;
    for (auto& knob : knobs)
        row.push_back (knob.get());
    layoutRow (row, { kx, f + 14, kw, e }, 84);

    // The rest, after a gap, at most 360 wide and ending at W - 14, filled from the right.
    take (20);
    // The slots before this take 796 in all. A page 1200 wide leaves 376, cut to 360; at 1100 only
    // 276 remain, and Reset, placed last, shrinks to 26.
    const auto restWidth = juce::jmin (juce::jmax (left, 0), 360);
    auto right = W - 14;
    auto room = restWidth;
    const auto fromRight = [&] (int wanted)
    {
        const auto w = juce::jlimit (0, juce::jmax (room, 0), wanted);
        right -= w;
        room -= w;
        return std::pair<int, int> { right, w };
    };
    const auto [chipX, chipW] = fromRight (120);
    modChip->setBounds (chipX, f + 14 + (e - 30) / 2, chipW, 30);
    fromRight (10);
    const auto [randomX, randomW] = fromRight (110);
    randomizeButton.setBounds (randomX, f + 14 + (e - 28) / 2, randomW, 28);
    fromRight (10);
    const auto [resetX, resetW] = fromRight (90);
    resetButton.setBounds (resetX, f + 14 + (e - 28) / 2, resetW, 28);

    grid.setBounds (stepsArea.getX() + 16, stepsArea.getY() + 46, juce::jmax (stepsArea.getWidth() - 32, 0),
                    juce::jmax (stepsArea.getHeight() - 62, 0));
}

void SeqPage::paint (juce::Graphics& g)
{
    const auto accent = juce::Colour (colour);
    drawSectionPanel (g, topArea, accent, "ARPEGGIATOR / SEQUENCER", 12);
    drawSectionPanel (g, stepsArea, accent, "STEPS", 12);

    g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 115));
    g.setFont (juce::Font (11.5f));
    const std::pair<juce::Component*, const char*> captions[] = { { &modeBox, "MODE" }, { &rateBox, "RATE" },
                                                                   { &directionBox, "ARP DIRECTION" } };
    for (const auto& [box, text] : captions)
        if (box->getWidth() > 0)
            g.drawText (text, box->getX(), box->getY() - 16, box->getWidth(), 14, juce::Justification::centredLeft, true);

    // At a panel height of 150, a is 134 and the hint sits at y 124, 18 high, ending 8 above the
    // panel's bottom.
    const auto a = juce::jmax (topArea.getHeight() - 16, 0);
    g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 89));
    g.setFont (juce::Font (12.0f));
    g.drawText ("Arpeggiator: hold a chord.   Sequencer: hold one key, the steps play from it.   The MOD lane is the "
                "'Seq Mod' source: drag it onto any knob.",
                topArea.getX() + 14, topArea.getY() + a - juce::jmin (a, 18) + 8, juce::jmax (getWidth() - 28, 0),
                juce::jmin (a, 18), juce::Justification::centredLeft, true);
}
