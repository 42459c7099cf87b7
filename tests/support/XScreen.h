#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "support/XConnection.h"

/*  What the X server shows and where its keyboard focus is, asked over a connection of the
    test's own: the top-level windows of a process (by _NET_WM_PID) and their names, places and
    map states, the window with the input focus, the window manager's active window, and the
    colours of screen pixels. For the tests that drive another process's windows with real
    input (RealXInput). Xlib is loaded at run time; usable() is false without it or without a
    display. Message thread only.
*/
namespace GuiTest
{
    class XScreen : private XConnection
    {
    public:
        using Window = unsigned long;

        XScreen()
        {
            load (queryTree, "XQueryTree");
            load (xfree, "XFree");
            load (internAtom, "XInternAtom");
            load (getProperty, "XGetWindowProperty");
            load (getAttributes, "XGetWindowAttributes");
            load (translate, "XTranslateCoordinates");
            load (getInputFocus, "XGetInputFocus");
            load (getImage, "XGetImage");
            load (getPixel, "XGetPixel");
            load (destroyImage, "XDestroyImage");
            open();
        }

        bool usable() const noexcept { return display != nullptr; }

        /** The client window (it has WM_STATE, under the window manager's frame) of process pid
            whose name is name; 0 when there is none. */
        Window findWindow (int pid, const juce::String& name)
        {
            Window found = 0;
            forEachChild (defaultRoot (display), [&] (Window frame) {
                if (found == 0)
                    forEachClient (frame, [&] (Window w) {
                        if (found == 0 && cardinal (w, "_NET_WM_PID") == (long) pid && nameOf (w) == name)
                            found = w;
                    });
            });
            return found;
        }

        /** The window's title: _NET_WM_NAME, else WM_NAME, read as UTF-8 whatever their type (the
            GUI library writes WM_NAME as UTF8_STRING, which XFetchName does not read). */
        juce::String nameOf (Window w)
        {
            for (const auto* property : { "_NET_WM_NAME", "WM_NAME" })
            {
                unsigned long type = 0, count = 0, after = 0;
                int format = 0;
                unsigned char* data = nullptr;
                juce::String text;
                if (getProperty (display, w, internAtom (display, property, 0), 0, 256, 0, 0, &type, &format, &count, &after, &data) == 0
                    && data != nullptr && format == 8)
                    text = juce::String::fromUTF8 (reinterpret_cast<const char*> (data), (int) count);
                if (data != nullptr)
                    xfree (data);
                if (text.isNotEmpty())
                    return text;
            }
            return {};
        }

        /** The window's place on the screen; empty when it is gone. */
        juce::Rectangle<int> screenBounds (Window w)
        {
            Attributes a {};
            if (w == 0 || getAttributes (display, w, &a) == 0)
                return {};
            int x = 0, y = 0;
            Window child = 0;
            translate (display, w, defaultRoot (display), 0, 0, &x, &y, &child);
            return { x, y, a.width, a.height };
        }

        bool isViewable (Window w)
        {
            Attributes a {};
            return w != 0 && getAttributes (display, w, &a) != 0 && a.mapState == 2 /* IsViewable */;
        }

        /** The window that holds the input focus. */
        Window focusWindow()
        {
            Window w = 0;
            int revert = 0;
            getInputFocus (display, &w, &revert);
            return w;
        }

        /** The window manager's _NET_ACTIVE_WINDOW, 0 when none. */
        Window activeWindow() { return (Window) cardinal (defaultRoot (display), "_NET_ACTIVE_WINDOW"); }

        /** The colour of a screen pixel. */
        juce::Colour pixel (juce::Point<int> screen)
        {
            auto* image = getImage (display, defaultRoot (display), screen.x, screen.y, 1, 1, ~0ul, 2 /* ZPixmap */);
            if (image == nullptr)
                return {};
            const auto value = getPixel (image, 0, 0);
            destroyImage (image);
            return juce::Colour ((juce::uint8) ((value >> 16) & 0xff), (juce::uint8) ((value >> 8) & 0xff), (juce::uint8) (value & 0xff));
        }

        /** A screen area as an image. */
        juce::Image grab (juce::Rectangle<int> area)
        {
            juce::Image picture (juce::Image::RGB, juce::jmax (1, area.getWidth()), juce::jmax (1, area.getHeight()), true);
            auto* image = getImage (display, defaultRoot (display), area.getX(), area.getY(), (unsigned) area.getWidth(),
                                    (unsigned) area.getHeight(), ~0ul, 2);
            if (image == nullptr)
                return picture;
            for (int y = 0; y < area.getHeight(); ++y)
                for (int x = 0; x < area.getWidth(); ++x)
                {
                    const auto value = getPixel (image, x, y);
                    picture.setPixelAt (x, y, juce::Colour ((juce::uint8) ((value >> 16) & 0xff), (juce::uint8) ((value >> 8) & 0xff),
                                                            (juce::uint8) (value & 0xff)));
                }
            destroyImage (image);
            return picture;
        }

    private:
        /** XWindowAttributes, as far as the fields read here, then room for the rest. */
        struct Attributes
        {
            int x, y, width, height, borderWidth, depth;
            void* visual;
            Window root;
            int windowClass, bitGravity, winGravity, backingStore;
            unsigned long backingPlanes, backingPixel;
            int saveUnder;
            unsigned long colormap;
            int mapInstalled, mapState;
            long rest[16];
        };

        template <typename Each>
        void forEachChild (Window w, Each&& each)
        {
            Window rootReturn = 0, parent = 0, *children = nullptr;
            unsigned int count = 0;
            if (queryTree (display, w, &rootReturn, &parent, &children, &count) == 0)
                return;
            juce::Array<Window> list;
            for (unsigned int i = 0; i < count; ++i)
                list.add (children[i]);
            if (children != nullptr)
                xfree (children);
            for (auto child : list)
                each (child);
        }

        /** w and its descendants that carry WM_STATE, down to a few levels. */
        template <typename Each>
        void forEachClient (Window w, Each&& each, int depth = 0)
        {
            if (hasProperty (w, "WM_STATE"))
                each (w);
            if (depth < 3)
                forEachChild (w, [&] (Window child) { forEachClient (child, each, depth + 1); });
        }

        bool hasProperty (Window w, const char* name)
        {
            unsigned long type = 0, count = 0, after = 0;
            int format = 0;
            unsigned char* data = nullptr;
            const auto ok = getProperty (display, w, internAtom (display, name, 0), 0, 1, 0, 0, &type, &format, &count, &after, &data);
            if (data != nullptr)
                xfree (data);
            return ok == 0 && type != 0;
        }

        long cardinal (Window w, const char* name)
        {
            unsigned long type = 0, count = 0, after = 0;
            int format = 0;
            unsigned char* data = nullptr;
            long value = -1;
            if (getProperty (display, w, internAtom (display, name, 0), 0, 1, 0, 0, &type, &format, &count, &after, &data) == 0
                && data != nullptr && format == 32 && count > 0)
                value = *reinterpret_cast<long*> (data);
            if (data != nullptr)
                xfree (data);
            return value;
        }

        int (*queryTree) (void*, Window, Window*, Window*, Window**, unsigned int*) = nullptr;
        int (*xfree) (void*) = nullptr;
        unsigned long (*internAtom) (void*, const char*, int) = nullptr;
        int (*getProperty) (void*, Window, unsigned long, long, long, int, unsigned long, unsigned long*, int*, unsigned long*,
                            unsigned long*, unsigned char**) = nullptr;
        int (*getAttributes) (void*, Window, Attributes*) = nullptr;
        int (*translate) (void*, Window, Window, int, int, int*, int*, Window*) = nullptr;
        int (*getInputFocus) (void*, Window*, int*) = nullptr;
        void* (*getImage) (void*, Window, int, int, unsigned int, unsigned int, unsigned long, int) = nullptr;
        unsigned long (*getPixel) (void*, int, int) = nullptr;
        int (*destroyImage) (void*) = nullptr;

        JUCE_DECLARE_NON_COPYABLE (XScreen)
    };
}
