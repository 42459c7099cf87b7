#include "ui/look/EmbeddedResources.h"

#include <BinaryData.h>
#include <gtest/gtest.h>

TEST (EmbeddedResources, LogoDecodesOnce)
{
    const auto& logo = getLogoImage();
    ASSERT_TRUE (logo.isValid());
    EXPECT_EQ (logo.getWidth(), 1200);
    EXPECT_EQ (logo.getHeight(), 402);
    EXPECT_EQ (logo.getFormat(), juce::Image::ARGB);
    EXPECT_EQ (&logo, &getLogoImage());

    // The image cache hands back the already decoded pixels for the same bytes.
    const auto again = juce::ImageCache::getFromMemory (BinaryData::tavrin_logo_png, BinaryData::tavrin_logo_pngSize);
    EXPECT_EQ (again.getPixelData(), logo.getPixelData());

    // Transparent around the artwork, drawn in the middle.
    EXPECT_EQ (logo.getPixelAt (2, 2).getAlpha(), 0);
    EXPECT_EQ (logo.getPixelAt (200, 201).getAlpha(), 255);
}

TEST (EmbeddedResources, LogoBytesArePng)
{
    ASSERT_GT (BinaryData::tavrin_logo_pngSize, 8);
    const auto* bytes = reinterpret_cast<const unsigned char*> (BinaryData::tavrin_logo_png);
    EXPECT_EQ (bytes[1], 'P');
    EXPECT_EQ (bytes[2], 'N');
    EXPECT_EQ (bytes[3], 'G');
}
