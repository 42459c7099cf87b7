/*
 * Lightens a colour towards white: with f = 0.2 a channel of 100 becomes 255 - 155 × 0.8 = 131.
 */
#include "ui/pages/arp/ArpColours.h"

namespace ArpColours
{
    juce::Colour lighten (juce::Colour c, float f)
    {
        const auto channel = [f] (juce::uint8 v)
        {
            return (juce::uint8) juce::jlimit (0.0f, 255.0f, 255.0f - (255.0f - (float) v) * (1.0f - f));
        };
        return juce::Colour (channel (c.getRed()), channel (c.getGreen()), channel (c.getBlue()), c.getAlpha());
    }
}
