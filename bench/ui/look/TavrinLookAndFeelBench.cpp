// Repainting a page's worth of stock controls (knobs, faders, bars, buttons, toggles and
// combo boxes) through the look-and-feel, per theme, into an image the size of the page.

#include "ui/look/TavrinLookAndFeel.h"
#include "ui/look/ThemeState.h"

#include <benchmark/benchmark.h>

namespace tavrinLookAndFeelBench
{

namespace
{
    // Cycles through six kinds of control by i % 6, so every full run of six holds a knob, a
    // fader, a bar, a button, a toggle and a combo box.
    struct StockPage : juce::Component
    {
        explicit StockPage (int count)
        {
            for (int i = 0; i < count; ++i)
            {
                // Cells are 80 by 86 pixels, twenty to a row: i = 27 falls in column 7 of row 1,
                // at x = 560, y = 86.
                const auto x = (i % 20) * 80, y = (i / 20) * 86;
                std::unique_ptr<juce::Component> c;

                switch (i % 6)
                {
                    case 0:
                    case 1:
                    {
                        auto s = std::make_unique<juce::Slider> (i % 6 == 0 ? juce::Slider::RotaryHorizontalVerticalDrag
                                                                             : juce::Slider::LinearVertical,
                                                                 juce::Slider::NoTextBox);
                        // With this range 0.3 lies at (0.3 + 1) / 2, or 65 percent of the travel.
                        s->setRange (-1.0, 1.0);
                        s->setValue (0.3);
                        c = std::move (s);
                        break;
                    }
                    case 2:
                    {
                        auto s = std::make_unique<juce::Slider> (juce::Slider::LinearBar, juce::Slider::NoTextBox);
                        s->setValue (0.6);
                        c = std::move (s);
                        break;
                    }
                    case 3: c = std::make_unique<juce::TextButton> ("PLAY"); break;
                    case 4: c = std::make_unique<juce::ToggleButton>(); break;
                    default:
                    {
                        auto box = std::make_unique<juce::ComboBox>();
                        box->addItem ("Sine", 1);
                        box->setSelectedId (1);
                        c = std::move (box);
                        break;
                    }
                }

                c->setBounds (x, y, 72, i % 6 >= 2 ? 24 : 80);
                addAndMakeVisible (*c);
                controls.push_back (std::move (c));
            }

            // Fits the 200 controls used below: the tenth row ends at 9 * 86 + 80 = 854. A higher
            // count would run past the bottom edge.
            setSize (1600, 864);
        }

        // addAndMakeVisible takes no ownership, so the controls are kept here. Members are
        // destroyed before the Component base, so each control leaves a parent that still exists.
        std::vector<std::unique_ptr<juce::Component>> controls;
    };

    void BM_RepaintStockControls (benchmark::State& state)
    {
        const juce::ScopedJuceInitialiser_GUI gui;
        selectThemePalette ((int) state.range (0));
        // Declared before the page so that it outlives it; the controls find it through their
        // parent.
        TavrinLookAndFeel lf;
        StockPage page (200);
        page.setLookAndFeel (&lf);
        juce::Image image (juce::Image::ARGB, page.getWidth(), page.getHeight(), true);

        for (auto _ : state)
        {
            juce::Graphics g (image);
            page.paintEntireComponent (g, false);
        }

        // Drops the page's reference while lf still exists.
        page.setLookAndFeel (nullptr);
    }
}

BENCHMARK (BM_RepaintStockControls)->DenseRange (0, 3)->Unit (benchmark::kMillisecond);

} // namespace tavrinLookAndFeelBench
