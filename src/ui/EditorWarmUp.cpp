#include "ui/EditorWarmUp.h"

#include "ui/look/EmbeddedResources.h"
#include "ui/look/FontShim.h"
#include "ui/look/HardwareSurfaces.h"
#include "ui/look/TavrinLookAndFeel.h"
#include "ui/look/Textures.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>
#include <cstdlib>

namespace EditorWarmUp
{
namespace
{
    /** Lives from the first prepareSoon until the GUI library shuts down, which also deletes
        the desktop and the font list; a plug-in whose last instance went away and came back
        prepares again. */
    class Marker : private juce::DeletedAtShutdown
    {
    public:
        Marker() { posted = true; }
        ~Marker() override
        {
            posted = false;
            prepared = false;
            skipped = false;
        }

        static inline std::atomic<bool> posted { false }, prepared { false }, skipped { false };
    };

    /** Loads the outlines (and kerning) of the characters the editor's labels use in the
        face of a style: FreeType reads each glyph once per face, on its first use. */
    void loadGlyphs (const juce::String& typefaceName, const juce::String& style)
    {
        juce::String text;
        for (juce::juce_wchar c = 32; c < 127; ++c)
            text << juce::String::charToString (c);
        text << juce::String (juce::CharPointer_UTF8 ("\xc2\xb0\xc3\x97\xc2\xb1\xe2\x80\xa6\xe2\x80\x93"));

        const auto options = typefaceName.isEmpty() ? juce::FontOptions().withStyle (style)
                                                    : juce::FontOptions (typefaceName, style, 12.0f);
        juce::GlyphArrangement glyphs;
        glyphs.addLineOfText (juce::Font (options), text, 0.0f, 0.0f);
    }

    bool haveDisplay()
    {
        const auto* display = std::getenv ("DISPLAY");
        return display != nullptr && *display != 0;
    }
} // namespace

void prepareSoon()
{
    if (Marker::posted.load() || ! haveDisplay() || juce::MessageManager::getInstanceWithoutCreating() == nullptr)
        return;
    new Marker();
    juce::MessageManager::callAsync ([] { prepare(); });
}

void editorMade() noexcept
{
    Marker::skipped = true;
}

void prepare()
{
    if (Marker::prepared.load() || Marker::skipped.load())
        return;
    if (! Marker::posted.load())
        new Marker();

    // The desktop: display list, scale and dark-mode settings (two helper processes where no
    // desktop settings service runs).
    juce::Desktop::getInstance();
    // The system font list, scanned on the first font use, and the face the themes ask for.
    juce::Font::findAllTypefaceNames();
    // The faces the labels use: the default one and, where it is installed, the hardware
    // themes' one, plain and bold.
    for (const auto* style : { "Regular", "Bold" })
    {
        loadGlyphs ({}, style);
        if (const auto hardware = TavrinLookAndFeel::hardwareTypefaceName(); hardware.isNotEmpty())
            loadGlyphs (hardware, style);
    }
    getLogoImage();
    getNoiseTexture();
    getFineNoiseTexture();
    getBrushedTexture();
    getGrainTexture();

    Marker::prepared = true;
}

bool isPrepared() noexcept
{
    return Marker::prepared.load();
}
} // namespace EditorWarmUp
