#include "ui/EditorWarmUp.h"

#include "ui/look/EmbeddedResources.h"
#include "ui/look/FontShim.h"
#include "ui/look/HardwareSurfaces.h"
#include "ui/look/TavrinLookAndFeel.h"
#include "ui/look/Textures.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>
#include <cstdlib>
#include <mutex>
#include <thread>

namespace EditorWarmUp
{
namespace
{
    std::atomic<bool> started { false }, prepared { false }, dropped { false };
    std::mutex workerLock;
    std::thread worker;

    /** Lives from the first prepareSoon until the GUI library shuts down, which also deletes
        the desktop and the font list; a plug-in whose last instance went away and came back
        prepares again. */
    class Marker : private juce::DeletedAtShutdown
    {
    public:
        ~Marker() override { forget(); }
    };

    /** Loads the outlines (and kerning) of the characters the labels use in the face of a
        style: FreeType reads each glyph once per face, on its first use. */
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

    /** [message] The desktop: display list, scale and dark-mode settings (two helper processes
        where no desktop settings service runs). */
    void makeDesktop()
    {
        if (! dropped)
            juce::Desktop::getInstance();
    }

    /** [message] The faces the labels use: the default one and, where it is installed, the
        hardware themes' one, plain and bold. Needs the desktop (its default look) and the
        font list. */
    void makeGlyphs()
    {
        if (dropped)
            return;
        for (const auto* style : { "Regular", "Bold" })
        {
            loadGlyphs ({}, style);
            if (const auto hardware = TavrinLookAndFeel::hardwareTypefaceName(); hardware.isNotEmpty())
                loadGlyphs (hardware, style);
        }
        prepared = true;
    }

    /** [worker] What needs no message thread; then the rest is posted to it. */
    void work()
    {
        // The list itself: the face's name below is kept from an earlier life of the GUI
        // library, the list is not.
        juce::Font::findAllTypefaceNames();
        TavrinLookAndFeel::hardwareTypefaceName();
        getLogoImage();
        getNoiseTexture();
        getFineNoiseTexture();
        getBrushedTexture();
        getGrainTexture();

        if (! dropped)
        {
            juce::MessageManager::callAsync (makeDesktop);
            juce::MessageManager::callAsync (makeGlyphs);
        }
    }

    bool haveDisplay()
    {
        const auto* display = std::getenv ("DISPLAY");
        return display != nullptr && *display != 0;
    }
} // namespace

void prepareSoon()
{
    if (! haveDisplay() || juce::MessageManager::getInstanceWithoutCreating() == nullptr)
        return;

    // Under the lock editorMade waits on: once an editor is made (on whatever thread), no
    // worker starts to build the font list beside it.
    const std::scoped_lock lock (workerLock);
    if (started || dropped)
        return;
    started = true;
    new Marker();
    worker = std::thread (work);
}

void editorMade()
{
    dropped = true;
    waitForWorker();
}

void waitForWorker()
{
    const std::scoped_lock lock (workerLock);
    if (worker.joinable())
        worker.join();
}

void forget()
{
    waitForWorker();
    started = false;
    prepared = false;
    dropped = false;
}

bool isPrepared() noexcept
{
    return prepared;
}
} // namespace EditorWarmUp
