/*
 * Puts the cloner panel into one of four fixed states for snapshots. open() switches the panel on,
 * fixes its clock, loads a computed bell unless the view is the empty one, and writes the result
 * fields of a search directly for the score views.
 */
#include "snapshot/TavrinPanelFixtures.h"

#include <cmath>

namespace
{
    /** One and a half seconds of a struck bell at 44100 Hz: three inharmonic partials that
        die away. */
    std::shared_ptr<juce::AudioBuffer<float>> bellSound()
    {
        constexpr double rate = 44100.0;
        auto buffer = std::make_shared<juce::AudioBuffer<float>> (1, (int) (1.5 * rate));
        for (int i = 0; i < buffer->getNumSamples(); ++i)
        {
            const auto t = i / rate;
            // The partials lie at 440, 1214.4 and 2376 Hz. Their weights add up to 0.9, so the sum
            // stays within -1 to 1.
            const auto phase = juce::MathConstants<double>::twoPi * 440.0 * t;
            const auto v = std::exp (-2.5 * t) * (0.5 * std::sin (phase) + 0.25 * std::sin (2.76 * phase))
                         + 0.15 * std::exp (-8.0 * t) * std::sin (5.4 * phase);
            buffer->setSample (0, i, (float) v);
        }
        return buffer;
    }
}

bool TavrinPanelFixtures::isView (const juce::String& name)
{
    return name == "cloner-empty" || name == "cloner-sound" || name == "cloner-score50" || name == "cloner-score100";
}

void TavrinPanelFixtures::open (const juce::String& name, TavrinPanel& panel)
{
    if (! isView (name))
        return;

    if (! panel.onButton.getToggleState())
        panel.onButton.setToggleState (true, juce::sendNotificationSync);
    panel.clock = 1.2;

    if (name != "cloner-empty")
    {
        // A file name only: the sound is never read from it.
        panel.setSound (bellSound(), 44100.0,
                        juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("Bell.wav"));
        // Set after setSound(), so these values replace any that loading the sound has started.
        panel.appearTime = 3.0;
        panel.sparkles.clear();
    }

    if (name == "cloner-score50" || name == "cloner-score100")
    {
        panel.cloneStarted = true;
        panel.clone.tried = 1840;
        // Both scores get the same value, so the shown one has no distance left to cover.
        panel.rawScore = panel.shownScore = name == "cloner-score50" ? 0.5f : 1.0f;
    }
    panel.repaint();
}
