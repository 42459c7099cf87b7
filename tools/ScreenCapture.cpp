/*
 * Copies pixels out of the X root window through plain Xlib and judges whether such a copy shows
 * any drawing. The functions that need the display open a connection of their own and let a smart
 * pointer close it on every return path, so no state is shared between calls. A typical caller
 * grabs an area before a window appears, grabs it again afterwards and hands both images to the
 * blank test.
 */
#include "ScreenCapture.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <memory>

namespace ScreenCapture
{
    namespace
    {
        // A unique_ptr calls its deleter just for a non-null pointer, so a failed open needs no
        // check here.
        struct DisplayCloser
        {
            void operator() (Display* d) const { XCloseDisplay (d); }
        };

        using DisplayPtr = std::unique_ptr<Display, DisplayCloser>;

        // The null name makes Xlib take the display from $DISPLAY.
        DisplayPtr openDisplay() { return DisplayPtr (XOpenDisplay (nullptr)); }

        /** Shift that moves a channel mask's lowest bit to bit 0. */
        int shiftOf (unsigned long mask)
        {
            // For the mask 0xff0000 the loop runs 16 times and returns 16; a zero mask returns 0
            // instead of looping forever.
            int shift = 0;
            while (mask != 0 && (mask & 1u) == 0)
            {
                mask >>= 1;
                ++shift;
            }
            return shift;
        }
    }

    bool hasDisplay()
    {
        return openDisplay() != nullptr;
    }

    juce::Rectangle<int> screenArea()
    {
        const auto display = openDisplay();
        if (display == nullptr)
            return {};

        const auto screen = DefaultScreen (display.get());
        return { 0, 0, DisplayWidth (display.get(), screen), DisplayHeight (display.get(), screen) };
    }

    juce::Image grab (juce::Rectangle<int> area)
    {
        const auto display = openDisplay();
        if (display == nullptr || area.isEmpty())
            return {};

        const auto screen = DefaultScreen (display.get());
        const juce::Rectangle<int> whole (0, 0, DisplayWidth (display.get(), screen), DisplayHeight (display.get(), screen));
        // XGetImage raises an X error for a rectangle outside the root window, and Xlib's default
        // handler ends the process on one.
        if (! whole.contains (area))
            return {};

        // Every request made so far (maps, paints of other clients) is done before reading.
        XSync (display.get(), False);

        auto* xImage = XGetImage (display.get(), RootWindow (display.get(), screen), area.getX(), area.getY(),
                                  (unsigned) area.getWidth(), (unsigned) area.getHeight(), AllPlanes, ZPixmap);
        if (xImage == nullptr)
            return {};

        const auto redShift = shiftOf (xImage->red_mask), greenShift = shiftOf (xImage->green_mask),
                   blueShift = shiftOf (xImage->blue_mask);

        // Left uncleared, since the loops below write every pixel.
        juce::Image image (juce::Image::ARGB, area.getWidth(), area.getHeight(), false);
        {
            const juce::Image::BitmapData pixels (image, juce::Image::BitmapData::writeOnly);

            for (int y = 0; y < area.getHeight(); ++y)
            {
                auto* row = reinterpret_cast<juce::PixelARGB*> (pixels.getLinePointer (y));

                for (int x = 0; x < area.getWidth(); ++x)
                {
                    const auto p = XGetPixel (xImage, x, y);
                    row[x].setARGB (0xff, (juce::uint8) ((p & xImage->red_mask) >> redShift),
                                    (juce::uint8) ((p & xImage->green_mask) >> greenShift),
                                    (juce::uint8) ((p & xImage->blue_mask) >> blueShift));
                }
            }
        }

        // Frees the XImage together with its pixel data.
        XDestroyImage (xImage);
        return image;
    }

    bool isBlank (const juce::Image& image, const juce::Image& before)
    {
        if (! image.isValid())
            return true;

        // With different sizes a pixel comparison has no meaning, so only the all-black test can
        // then report a blank.
        const auto sameAsBefore = before.getBounds() == image.getBounds();
        bool allBlack = true, allAsBefore = sameAsBefore;

        for (int y = 0; y < image.getHeight() && (allBlack || allAsBefore); ++y)
        {
            for (int x = 0; x < image.getWidth(); ++x)
            {
                const auto pixel = image.getPixelAt (x, y);
                // The mask drops alpha, which grab sets to 0xff even on black pixels.
                allBlack = allBlack && (pixel.getARGB() & 0xffffffu) == 0;
                allAsBefore = allAsBefore && pixel == before.getPixelAt (x, y);
            }
        }

        return allBlack || allAsBefore;
    }
}
