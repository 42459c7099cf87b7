#pragma once

#include <dlfcn.h>

/*  A connection of a test's own to the X server, with Xlib loaded at run time as the GUI library
    loads it. A user loads the further functions it calls with load(), then open()s: the display
    opens only when every function was found, and X errors (a window the window manager has not
    mapped yet, one that just went away) are ignored while it is open. Message thread only.
*/
namespace GuiTest
{
    class XConnection
    {
    public:
        XConnection() : lib (dlopen ("libX11.so.6", RTLD_LAZY | RTLD_LOCAL))
        {
            load (openDisplay, "XOpenDisplay");
            load (closeDisplay, "XCloseDisplay");
            load (defaultRoot, "XDefaultRootWindow");
            load (setErrorHandler, "XSetErrorHandler");
        }

        ~XConnection() { close(); }

        XConnection (const XConnection&) = delete;
        XConnection& operator= (const XConnection&) = delete;

    protected:
        using ErrorHandler = int (*) (void*, void*);

        /** The function of that name, or nullptr when Xlib or the function is missing. */
        template <typename Function>
        bool load (Function& f, const char* name)
        {
            f = lib != nullptr ? (Function) dlsym (lib, name) : nullptr;
            loadedAll = loadedAll && f != nullptr;
            return f != nullptr;
        }

        /** Opens the display when every function asked for was found; false otherwise. */
        bool open()
        {
            if (display == nullptr && loadedAll && lib != nullptr)
                display = openDisplay (nullptr);
            if (display == nullptr)
                return false;
            previousHandler = setErrorHandler ([] (void*, void*) { return 0; });
            return true;
        }

        void close()
        {
            if (display == nullptr)
                return;
            setErrorHandler (previousHandler);
            closeDisplay (display);
            display = nullptr;
        }

        void* display = nullptr;
        unsigned long (*defaultRoot) (void*) = nullptr;

    private:
        void* lib = nullptr;
        bool loadedAll = true;
        ErrorHandler previousHandler = nullptr;
        void* (*openDisplay) (const char*) = nullptr;
        int (*closeDisplay) (void*) = nullptr;
        ErrorHandler (*setErrorHandler) (ErrorHandler) = nullptr;
    };
}
