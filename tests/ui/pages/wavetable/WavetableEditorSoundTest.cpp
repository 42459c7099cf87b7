// End to end: an edit in the wavetable editor reaches the sound by itself and survives a
// state round trip.

#include "plugin/content/OscContentState.h"
#include "ui/pages/wavetable/WavetableEditorTestSupport.h"

#include "engine/tables/FactoryWavetables.h"
#include "engine/tables/WavetableNames.h"
#include "support/ProcessorRender.h"
#include "support/ScopedContentRoot.h"
#include "support/TestFolders.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <complex>

namespace wavetableEditorSoundTest
{

namespace
{
/** The level of the component at hz in x[from, end), Hann-windowed. */
double levelAt (const std::vector<float>& x, size_t from, double hz)
{
    // The unsigned difference needs from to be below x.size(); the callers pass 8000 of 24000
    // samples, so 16000 are analysed.
    const auto n = x.size() - from;
    std::complex<double> sum;
    double windowSum = 0.0;
    for (size_t i = 0; i < n; ++i)
    {
        // The window rises from 0 at the first sample to 1 in the middle and falls back, which
        // keeps one strong harmonic from leaking into the weak ones measured beside it.
        const auto w = 0.5 - 0.5 * std::cos (juce::MathConstants<double>::twoPi * (double) i / (double) n);
        sum += w * x[from + i] * std::polar (1.0, -juce::MathConstants<double>::twoPi * hz * (double) i / ProcessorRender::rate);
        windowSum += w;
    }
    // A real sine of amplitude A shares its energy between +hz and -hz, so the sum comes to about
    // A / 2 times windowSum; doubling the quotient gives A back, whatever the phase.
    return 2.0 * std::abs (sum) / windowSum;
}

// MIDI note 60 in equal temperament: 440 * 2^((60 - 69) / 12).
constexpr double c3Hz = 261.6255653005986;
constexpr int analogSaw = 20;

/** The loudest harmonic 2 … 12 of a rendered C3 relative to the fundamental, in dB. */
double worstHarmonicDb (ProcessorRender::Rig& rig)
{
    // The analysis starts at sample 8000 so that the note's onset does not blur the harmonics.
    const auto out = rig.render (24000, ProcessorRender::noteOn (60));
    const auto fundamental = levelAt (out, 8000, c3Hz);
    // EXPECT rather than ASSERT, because a fatal assertion cannot be used in a function that
    // returns a value. A silent render would make the ratios below meaningless.
    EXPECT_GT (fundamental, 1.0e-3);
    double worst = -300.0;
    // The floor of 1.0e-12 keeps log10 away from zero when a harmonic is missing altogether.
    for (int k = 2; k <= 12; ++k)
        worst = std::max (worst, 20.0 * std::log10 (std::max (levelAt (out, 8000, c3Hz * k), 1.0e-12) / fundamental));
    return worst;
}

void playSawAtPositionZero (ProcessorRender::Rig& rig)
{
    auto* table = rig.p.apvts.getParameter ("osc1Table");
    // The parameter takes normalised values, so the table index is converted first.
    table->setValueNotifyingHost (table->convertTo0to1 ((float) analogSaw));
    rig.set ("osc1Pos", 0.0f);
}
}

TEST (WavetableEditorSound, AnEditedFrameIsHeardAfterTheTimerAndRestoredWithTheState)
{
    {
        // A control on its own processor: without strong harmonics here, their absence after the
        // edit would prove nothing.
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
        // Position 0 plays frame 0, so replacing this one frame is enough to change the sound.
        panel.frames[0] = WavetableTest::sineFrame();
        panel.frameEdited (true);
        // A timeout returns -1, which fails this check.
        ASSERT_GE (WavetableTest::waitForApply (panel), 0.0);
    }

    EXPECT_LT (worstHarmonicDb (rig), -60.0);
    EXPECT_EQ (rig.p.oscillatorContent().getTableName (0), "Analog Saw (edited)");

    rig.p.getStateInformation (chunk);
    // A fresh processor has never seen the edit, so the name and the sine can only come from the
    // chunk.
    ProcessorRender::Rig restored;
    restored.p.setStateInformation (chunk.getData(), (int) chunk.getSize());
    EXPECT_EQ (restored.p.oscillatorContent().getTableName (0), "Analog Saw (edited)");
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
            // Four cells up and four down make the second half the negative of the first, which
            // cancels the even harmonics.
            const auto value = cell < 4 ? 1.0f : -1.0f;
            // The drawing area is 388 wide inside margins of 6, with its zero line at y 108. Cell
            // 0 is hit at x = 6 + 0.5 / 8 * 388 = 30.25, y = 8; cell 7 at x = 369.75, y = 208.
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

namespace
{
/** Harmonics 1 … 12 of a rendered C3, in dB below the loudest of them. */
std::vector<double> harmonicProfile (ProcessorRender::Rig& rig)
{
    const auto out = rig.render (24000, ProcessorRender::noteOn (60));
    std::vector<double> levels;
    for (int k = 1; k <= 12; ++k)
        levels.push_back (levelAt (out, 8000, c3Hz * k));
    // Relative to the loudest harmonic, not the fundamental, since another harmonic may dominate.
    // The results run from 0 down to -120 dB, the floor set by top * 1.0e-6.
    const auto top = *std::max_element (levels.begin(), levels.end());
    EXPECT_GT (top, 1.0e-3);
    std::vector<double> db;
    for (auto level : levels)
        db.push_back (20.0 * std::log10 (std::max (level, top * 1.0e-6) / top));
    return db;
}

/** The harmonics audible in either profile agree within 1 dB; the rest stay quiet in both. */
void expectSameProfile (const std::vector<double>& a, const std::vector<double>& b)
{
    for (size_t k = 0; k < a.size(); ++k)
    {
        // Either side being audible is enough: -30 against -70 dB is compared and fails, while -55
        // against -90 is passed over.
        if (a[k] > -50.0 || b[k] > -50.0)
        {
            EXPECT_NEAR (a[k], b[k], 1.0) << "harmonic " << k + 1;
        }
    }
}

double largestDifference (const std::vector<double>& a, const std::vector<double>& b)
{
    double most = 0.0;
    // Clamping at -60 dB stops inaudible differences from counting: -70 against -100 gives 0, -10
    // against -90 gives 50.
    for (size_t k = 0; k < a.size(); ++k)
        most = std::max (most, std::abs (std::max (a[k], -60.0) - std::max (b[k], -60.0)));
    return most;
}

/** The first factory table of a category: far from a saw in sound. */
int firstFactoryTableOf (const char* category)
{
    // The index returned serves as the table parameter's value, as the offset in the table menu
    // and as the index into the choice names.
    const auto& catalogue = factoryWavetableCatalogue();
    for (size_t i = 0; i < catalogue.size(); ++i)
        if (juce::String (catalogue[i].category) == category)
            return (int) i;
    ADD_FAILURE() << category;
    return 0;
}

void playFactoryTable (ProcessorRender::Rig& rig, int osc, int index)
{
    // osc counts from 0 but the parameter names from 1, so osc 0 gives "osc1Table".
    const auto prefix = "osc" + juce::String (osc + 1);
    auto* table = rig.p.apvts.getParameter (prefix + "Table");
    table->setValueNotifyingHost (table->convertTo0to1 ((float) index));
    rig.set ((prefix + "Pos").toRawUTF8(), 0.0f);
}


/** Oscillator B alone (its level is 0 by default) at position 0. */
void playOnlyB (ProcessorRender::Rig& rig)
{
    // Oscillator A is switched off so that the measured harmonics are B's alone.
    for (const auto& [id, value] : { std::pair { "osc1On", 0.0f }, { "osc2On", 1.0f }, { "osc2Level", 0.8f } })
    {
        auto* parameter = rig.p.apvts.getParameter (id);
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
    }
    rig.set ("osc2Pos", 0.0f);
}
}

TEST (WavetableEditorSound, AFactoryTableChosenFromTheTableMenuPlaysAsTheEditedTable)
{
    const auto vowel = firstFactoryTableOf ("Vowel");

    ProcessorRender::Rig direct;
    playFactoryTable (direct, 0, vowel);
    const auto expected = harmonicProfile (direct);

    ProcessorRender::Rig rig;
    // Starting from the saw means a match with the vowel table can only come from the menu choice.
    playSawAtPositionZero (rig);
    {
        ProcessorRender::Rig saw;
        playSawAtPositionZero (saw);
        ASSERT_GT (largestDifference (harmonicProfile (saw), expected), 6.0); // the change is audible
    }

    WavetableTest::PanelRig panelRig (rig.p);
    auto& panel = panelRig.panel;
    // Menu ids of factory tables are the catalogue index plus 1000.
    panel.handleTableMenu (1000 + vowel);
    const auto waited = WavetableTest::waitForApply (panel);
    ASSERT_GE (waited, 40.0); // the factory load waits 50 ms before it applies …
    EXPECT_LT (waited, 1000.0); // … and no longer than a timer tick after that
    EXPECT_EQ (rig.p.oscillatorContent().getTableName (0), wavetableChoiceNames()[vowel] + " (edited)");
    expectSameProfile (harmonicProfile (rig), expected);
}

TEST (WavetableEditorSound, OscillatorAExportedAndImportedIntoBPlaysAsA)
{
    const ScopedContentRoot root ("wavetable", "exportAtoB");
    const auto file = TestFolders::root().getChildFile ("wavetable").getChildFile ("exportAtoB").getChildFile ("A.wav");
    const auto vowel = firstFactoryTableOf ("Vowel");

    ProcessorRender::Rig onlyA;
    playFactoryTable (onlyA, 0, vowel);
    const auto expected = harmonicProfile (onlyA);

    {
        // If B's default table already resembled the vowel, the final comparison would pass
        // without any import.
        ProcessorRender::Rig before;
        playOnlyB (before);
        ASSERT_GT (largestDifference (harmonicProfile (before), expected), 6.0); // B's own table sounds apart
    }

    ProcessorRender::Rig rig;
    playFactoryTable (rig, 0, vowel);
    {
        WavetableTest::PanelRig panelRig (rig.p);
        auto& panel = panelRig.panel;
        ASSERT_EQ (panel.tableName, wavetableChoiceNames()[vowel]);
        panel.exportTo (file);
        ASSERT_EQ (panel.getStatusText(), "Exported A.wav");
        // Selected before the import, which goes to the panel's current oscillator.
        panel.selectOscillator (1);
        panel.importFile (file);
        // The name is the file's without its extension. It is checked without running the message
        // loop, so the import has to take effect before importFile returns.
        ASSERT_EQ (rig.p.oscillatorContent().getTableName (1), "A");
    }

    playOnlyB (rig);
    expectSameProfile (harmonicProfile (rig), expected);
}

} // namespace wavetableEditorSoundTest
