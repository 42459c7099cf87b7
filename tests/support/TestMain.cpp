#include "support/TestFolders.h"

#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#if TAVRIN_TESTS_MAKE_EDITORS
 #include "ui/EditorRegistration.h"
#endif

#if JUCE_LINUX
 #include <X11/Xlib.h>
 #include <cstdio>
 #include <dlfcn.h>
#endif

namespace
{
#if JUCE_LINUX
/** The test binary stands where a host does, and a host installs its own X error handler:
    Xlib's default one ends the process on any error, and JUCE puts its own in place only in
    a standalone application. A window test can ask for the focus just as the window manager
    destroys the window that had it (JUCE then queries a window that is gone): that error is
    reported here and the tests go on. libX11 is loaded at run time, as JUCE loads it, so the
    binaries without windows need no X library. */
void reportXErrorsInsteadOfExiting()
{
    auto* lib = dlopen ("libX11.so.6", RTLD_LAZY | RTLD_LOCAL);
    if (lib == nullptr)
        return;
    if (auto* setHandler = reinterpret_cast<XErrorHandler (*) (XErrorHandler)> (dlsym (lib, "XSetErrorHandler")))
        setHandler ([] (Display*, XErrorEvent* e) {
            std::fprintf (stderr, "X error reported, not fatal: error %d, request %d, resource 0x%lx\n",
                          (int) e->error_code, (int) e->request_code, (unsigned long) e->resourceid);
            return 0;
        });
}
#endif
} // namespace

// Every test binary runs with a message manager on the main thread, so timers and posted
// messages work, and with its own content folders so no test touches the real home. The
// binaries that link the editor register it, as the plug-in's entry point does.
int main (int argc, char** argv)
{
#if TAVRIN_TESTS_MAKE_EDITORS
    EditorRegistration::registerEditor();
#endif
    testing::InitGoogleTest (&argc, argv);
#if JUCE_LINUX
    reportXErrorsInsteadOfExiting();
#endif
    juce::ScopedJuceInitialiser_GUI juce;
    TestFolders::install();
    const auto result = RUN_ALL_TESTS();
    TestFolders::remove();
    return result;
}
