#include "ui/look/EmbeddedResources.h"

#include <BinaryData.h>

const juce::Image& getLogoImage()
{
    static const juce::Image logo = juce::ImageCache::getFromMemory (BinaryData::tavrin_logo_png,
                                                                     BinaryData::tavrin_logo_pngSize);
    return logo;
}
