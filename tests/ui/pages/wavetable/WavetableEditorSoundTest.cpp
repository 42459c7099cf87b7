// End to end: an edit in the wavetable editor reaches the sound by itself and survives a
// state round trip.

#include "ui/pages/wavetable/WavetableEditorTestSupport.h"

#include "support/ProcessorRender.h"

#include <gtest/gtest.h>

#include <complex>

namespace
{
/** The level of the component at hz in x[from, end), Hann-windowed. */
double levelAt (const std::vector<float>& x, size_t from, double hz)
{
    const auto n = x.size() - from;
    std::complex<double> sum;
    double windowSum = 0.0;
    for (size_t i = 0; i < n; ++i)
    {
        const auto w = 0.5 - 0.5 * std::cos (juce::MathConstants<double>::twoPi * (double) i / (double) n);
        sum += w * x[from + i] * std::polar (1.0, -juce::MathConstants<double>::twoPi * hz * (double) i / ProcessorRender::rate);
        windowSum += w;
    }
    return 2.0 * std::abs (sum) / windowSum;
}

constexpr double c3Hz = 261.6255653005986;
constexpr int analogSaw = 20;

/** The loudest harmonic 2 … 12 of a rendered C3 relative to the fundamental, in dB. */
double worstHarmonicDb (ProcessorRender::Rig& rig)
{
    const auto out = rig.render (24000, ProcessorRender::noteOn (60));
    const auto fundamental = levelAt (out, 8000, c3Hz);
    EXPECT_GT (fundamental, 1.0e-3);
    double worst = -300.0;
    for (int k = 2; k <= 12; ++k)
        worst = std::max (worst, 20.0 * std::log10 (std::max (levelAt (out, 8000, c3Hz * k), 1.0e-12) / fundamental));
    return worst;
}

void playSawAtPositionZero (ProcessorRender::Rig& rig)
{
    auto* table = rig.p.apvts.getParameter ("osc1Table");
    table->setValueNotifyingHost (table->convertTo0to1 ((float) analogSaw));
    rig.set ("osc1Pos", 0.0f);
}
}

TEST (WavetableEditorSound, AnEditedFrameIsHeardAfterTheTimerAndRestoredWithTheState)
{
    {
        ProcessorRender::Rig saw;
        playSawAtPositionZero (saw);
        ASSERT_GT (worstHarmonicDb (saw), -20.0); // a saw: strong harmonics
    }

    ProcessorRender::Rig rig;
    playSawAtPositionZero (rig);

    juce::MemoryBlock chunk;
    {
        WavetableTest::PanelRig panelRig (rig.p);
        auto& panel = panelRig.panel;
        ASSERT_EQ (panel.tableName, "Analog Saw");
        panel.frames[0] = WavetableTest::sineFrame();
        panel.frameEdited (true);
        ASSERT_GE (WavetableTest::waitForApply (panel), 0.0);
    }

    EXPECT_LT (worstHarmonicDb (rig), -60.0);
    EXPECT_EQ (rig.p.getTableName (0), "Analog Saw (edited)");

    rig.p.getStateInformation (chunk);
    ProcessorRender::Rig restored;
    restored.p.setStateInformation (chunk.getData(), (int) chunk.getSize());
    EXPECT_EQ (restored.p.getTableName (0), "Analog Saw (edited)");
    restored.set ("osc1Pos", 0.0f); // set raw above, so not part of the chunk
    EXPECT_LT (worstHarmonicDb (restored), -60.0);
}

TEST (WavetableEditorSound, ASquareDrawnWithTheFlatBrushHasOddHarmonicsOnly)
{
    ProcessorRender::Rig rig;
    playSawAtPositionZero (rig);
    {
        WavetableTest::PanelRig panelRig (rig.p);
        auto& panel = panelRig.panel;
        auto& view = panel.waveDrawView;
        view.setSize (400, 216);
        panel.brushButtons[1]->setToggleState (true, juce::dontSendNotification);
        for (int cell = 0; cell < 8; ++cell)
        {
            const auto value = cell < 4 ? 1.0f : -1.0f;
            view.drawAt ({ 6.0f + ((float) cell + 0.5f) / 8.0f * 388.0f, 108.0f - value * 100.0f }, true);
        }
        panel.frameEdited (true);
        ASSERT_GE (WavetableTest::waitForApply (panel), 0.0);
    }

    const auto out = rig.render (24000, ProcessorRender::noteOn (60));
    const auto fundamental = levelAt (out, 8000, c3Hz);
    ASSERT_GT (fundamental, 1.0e-3);
    EXPECT_GT (levelAt (out, 8000, 3.0 * c3Hz), fundamental * 0.2); // a square's third: 1/3
    for (int k : { 2, 4, 6, 8 })
        EXPECT_LT (20.0 * std::log10 (levelAt (out, 8000, c3Hz * k) / fundamental), -40.0) << k;
}
