// Paints the modulation widgets in every theme and keeps the pictures beside the test binary
// (widget-snapshots/*.png) for looking at; the checks probe what must differ between states.

#include "engine/EngineMonitor.h"
#include "plugin/mod/ModMatrixState.h"
#include "plugin/settings/MidiMapState.h"
#include "ui/widgets/Knob.h"
#include "ui/widgets/ModDropSlider.h"
#include "ui/widgets/SourceStrip.h"
#include "ui/widgets/WidgetTestSupport.h"
#include "ui/look/TavrinLookAndFeel.h"
#include "ui/look/ThemeTestSupport.h"

namespace widgetSnapshotsTest
{

namespace
{
    /** One row of widgets: a plain, a modulated and a learning knob, a drop slider, a strip. */
    struct Board : juce::Component
    {
        explicit Board (TavrinAudioProcessor& p)
            : plain (p, "fltEnvAmt", "ENV AMT", juce::Colour (0xff5aa9ff)),
              modulated (p, "fltCutoff", "CUTOFF", juce::Colour (0xffff9f43)),
              bipolar (p, "fltReso", "RESO", juce::Colour (0xff7ee06b)),
              learning (p, "fltDrive", "DRIVE", juce::Colour (0xff7ee06b)),
              fader (p), bar (p), strip (p)
        {
            for (auto* k : { &plain, &modulated, &bipolar, &learning })
                addAndMakeVisible (k);
            plain.setBounds (10, 10, 80, 90);
            modulated.setBounds (100, 10, 80, 90);
            bipolar.setBounds (190, 10, 80, 90);
            learning.setBounds (280, 10, 80, 90);

            fader.setSliderStyle (juce::Slider::LinearVertical);
            fader.setTextBoxStyle (juce::Slider::NoTextBox, true, 0, 0);
            fader.setRange (0.0, 1.0);
            // The fader and the bar have no parameter attached, so their range and value are set
            // by hand, without notifying listeners. Only their destination ids link them to the
            // modulation slots the test adds.
            fader.setValue (0.5, juce::dontSendNotification);
            fader.setDestination ("fltReso");
            fader.setBounds (380, 10, 40, 90);
            addAndMakeVisible (fader);

            bar.setSliderStyle (juce::Slider::LinearBar);
            bar.setRange (0.0, 100.0, 1.0);
            bar.setValue (40.0, juce::dontSendNotification);
            bar.setDestination ("fltCutoff");
            bar.setBounds (430, 40, 120, 22);
            addAndMakeVisible (bar);

            strip.setBounds (10, 110, 680, 40);
            addAndMakeVisible (strip);
            // Scrolled to its end, where the LFO chips sit.
            strip.viewport.setViewPosition (strip.content.getWidth(), 0);
            // The children have fixed bounds and there is no resized() to lay them out. The size
            // just has to enclose them: the strip ends at x = 690 and y = 150.
            setSize (700, 160);
        }

        Knob plain, modulated, bipolar, learning;
        ModDropSlider fader, bar;
        SourceStrip strip;
    };

    juce::File snapshotFolder()
    {
        return juce::File::getSpecialLocation (juce::File::currentExecutableFile).getSiblingFile ("widget-snapshots");
    }
}

using WidgetSnapshots = WidgetFixture;

TEST_F (WidgetSnapshots, EveryThemePaintsTheModulationStates)
{
    processor->apvts.getParameter ("fltCutoff")->setValueNotifyingHost (0.45f);
    addSlot (0, "fltCutoff", 0.35f);
    addSlot (15, "fltReso", -0.4f);
    // The slot is copied, changed and written back, since editing the copy alone would not alter
    // the matrix. Index 1 relies on the matrix starting empty: the cutoff slot is 0 and the reso
    // slot added after it is 1.
    auto reso = processor->modMatrix().slots().back();
    reso.bipolar = true;
    processor->modMatrix().setSlot (1, reso);
    // The test processes no audio, so it writes the monitor values itself. They stand for a
    // running engine with a cutoff offset of 0.2 and the first LFO in use at 0.7.
    processor->getEngineMonitor().modulationActive.store (true);
    processor->getEngineMonitor().destinationValues[(size_t) dest ("fltCutoff")].store (0.2f);
    processor->getEngineMonitor().lfoInUse[0].store (true);
    processor->getEngineMonitor().lfoValue[0].store (0.7f);
    processor->getMidiMapState().setLearnTarget ("fltDrive");

    snapshotFolder().createDirectory();
    std::vector<juce::Image> shots;

    for (int t = 0; t < numThemes; ++t)
    {
        // The theme is set before the look and the board are built, so colours they read during
        // construction come from this theme too. Building both anew in each round keeps one
        // theme's colours out of the next picture.
        const ScopedTheme theme (t);
        TavrinLookAndFeel lf;
        Board board (*processor);
        board.setLookAndFeel (&lf);

        juce::Image image (juce::Image::ARGB, board.getWidth(), board.getHeight(), true);
        {
            // The inner scope ends the Graphics context before the image is stored, written and
            // probed, so drawing is finished by then. Painting into an image needs no window.
            juce::Graphics g (image);
            g.fillAll (currentPalette.background);
            board.paintEntireComponent (g, false);
        }
        shots.push_back (image);

        juce::PNGImageFormat png;
        const auto file = snapshotFolder().getChildFile ("widgets-theme" + juce::String (t) + ".png");
        // A FileOutputStream opens an existing file at its end. Without the delete, a second run
        // would append a new PNG after the old one.
        file.deleteFile();
        juce::FileOutputStream out (file);
        EXPECT_TRUE (out.openedOk() && png.writeImageToStream (image, out)) << file.getFullPathName();

        // The modulated knob draws a bar in the strip the plain one leaves empty.
        const auto barY = board.modulated.getY() + board.modulated.modBarArea.getCentreY();
        // Both knobs start at y = 10 with the same size, so one barY serves both. The probes are
        // at x = 160 in the modulated knob and x = 70 in the plain one, the same spot inside each.
        EXPECT_NE (image.getPixelAt (board.modulated.getX() + 60, barY),
                   image.getPixelAt (board.plain.getX() + 60, barY)) << "theme " << t;

        // Unset while the look still exists, so no component is left pointing at a look that is
        // about to go.
        board.setLookAndFeel (nullptr);
    }

    // Themes are compared with theme 0 only, so two later themes that looked alike would still
    // pass.
    for (int a = 1; a < numThemes; ++a)
        EXPECT_TRUE (differIn (shots[0], shots[(size_t) a], shots[0].getBounds())) << a;

    processor->getMidiMapState().setLearnTarget ({});
}

} // namespace widgetSnapshotsTest
