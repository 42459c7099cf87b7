/*
 * Checks the data compiled into the binary: the logo decodes to one shared ARGB image of the
 * expected size, and the default patch survives a trip through a file on disk and the preset
 * parser. The patch test writes into a preset folder under its own content root, then reads it
 * back as any preset file would be.
 */
#include "presets/PresetFile.h"
#include "platform/PresetFolders.h"
#include "support/ScopedContentRoot.h"
#include "ui/look/EmbeddedResources.h"

#include <BinaryData.h>
#include <gtest/gtest.h>

namespace embeddedResourcesTest
{

TEST (EmbeddedResources, LogoDecodesOnce)
{
    const auto& logo = getLogoImage();
    ASSERT_TRUE (logo.isValid());
    EXPECT_EQ (logo.getWidth(), 1200);
    EXPECT_EQ (logo.getHeight(), 402);
    EXPECT_EQ (logo.getFormat(), juce::Image::ARGB);
    // Decoded once: every call hands back the same pixels.
    EXPECT_EQ (&logo, &getLogoImage());
    EXPECT_EQ (getLogoImage().getPixelData(), logo.getPixelData());

    // Transparent around the artwork, drawn in the middle.
    EXPECT_EQ (logo.getPixelAt (2, 2).getAlpha(), 0);
    EXPECT_EQ (logo.getPixelAt (200, 201).getAlpha(), 255);
}

TEST (EmbeddedResources, LogoBytesArePng)
{
    ASSERT_GT (BinaryData::tavrin_logo_pngSize, 8);
    // Read as unsigned because a PNG signature opens with the non-ASCII byte 0x89; the letters
    // follow at 1 to 3.
    const auto* bytes = reinterpret_cast<const unsigned char*> (BinaryData::tavrin_logo_png);
    EXPECT_EQ (bytes[1], 'P');
    EXPECT_EQ (bytes[2], 'N');
    EXPECT_EQ (bytes[3], 'G');
}

TEST (EmbeddedResources, DefaultPatchReadsAsFullyInSeq)
{
    const ScopedContentRoot content ("embedded", "fully");
    const auto root = getPresetsRoot();
    const auto file = root.getChildFile ("Factory/Sequences/Fully.tavrin");
    ASSERT_TRUE (file.getParentDirectory().createDirectory());
    ASSERT_TRUE (file.replaceWithData (BinaryData::Fully_tavrin, (size_t) BinaryData::Fully_tavrinSize));

    const auto text = file.loadFileAsString();
    EXPECT_TRUE (text.startsWith ("<?xml")) << "stored byte for byte";
    // Carriage returns still present show that no line-ending conversion took place on the way.
    EXPECT_TRUE (text.contains ("\r\n"));

    PresetEntry entry;
    std::unique_ptr<juce::XmlElement> state;
    ASSERT_TRUE (parsePresetFile (file, root, entry, &state));
    EXPECT_EQ (entry.name, "Fully");
    // The folder is called Sequences yet the category is Seq, so the parser does not hand on the
    // folder name as it stands.
    EXPECT_EQ (entry.category, "Seq");
    ASSERT_NE (state, nullptr);
    EXPECT_TRUE (state->hasTagName ("PARAMS"));
    EXPECT_GT (state->getNumChildElements(), 100) << "the whole patch, not a stub";
}

} // namespace embeddedResourcesTest
