#include "ui/look/EmbeddedResources.h"

#include <BinaryData.h>

const juce::Image& getLogoImage()
{
    // Decoded once and kept here (not in the image cache, whose timer belongs to the message
    // thread): the editor's warm-up decodes it on a worker thread.
    static const juce::Image logo = juce::ImageFileFormat::loadFrom (BinaryData::tavrin_logo_png,
                                                                     (size_t) BinaryData::tavrin_logo_pngSize);
    return logo;
}
