#include "ui/widgets/FocusGuard.h"

#if JUCE_LINUX
 #include <dlfcn.h>
#endif

void* hostWindowHandle = nullptr;

namespace
{
#if JUCE_LINUX
// libX11 is loaded at run time (as the GUI library itself does), so the plug-in needs no
// link-time X11 dependency and does nothing without a display.
using Window = unsigned long;
struct XApi
{
    void* (*openDisplay) (const char*) = nullptr;
    int (*closeDisplay) (void*) = nullptr;
    int (*queryTree) (void*, Window, Window*, Window*, Window**, unsigned int*) = nullptr;
    int (*free) (void*) = nullptr;
    int (*raiseWindow) (void*, Window) = nullptr;
    int (*setInputFocus) (void*, Window, int, unsigned long) = nullptr;
    using ErrorHandler = int (*) (void*, void*);
    ErrorHandler (*setErrorHandler) (ErrorHandler) = nullptr;
    int (*sync) (void*, int) = nullptr;

    static const XApi& get()
    {
        static const XApi api = [] {
            XApi a;
            if (auto* lib = dlopen ("libX11.so.6", RTLD_LAZY | RTLD_LOCAL))
            {
                a.openDisplay = (decltype (a.openDisplay)) dlsym (lib, "XOpenDisplay");
                a.closeDisplay = (decltype (a.closeDisplay)) dlsym (lib, "XCloseDisplay");
                a.queryTree = (decltype (a.queryTree)) dlsym (lib, "XQueryTree");
                a.free = (decltype (a.free)) dlsym (lib, "XFree");
                a.raiseWindow = (decltype (a.raiseWindow)) dlsym (lib, "XRaiseWindow");
                a.setInputFocus = (decltype (a.setInputFocus)) dlsym (lib, "XSetInputFocus");
                a.setErrorHandler = (decltype (a.setErrorHandler)) dlsym (lib, "XSetErrorHandler");
                a.sync = (decltype (a.sync)) dlsym (lib, "XSync");
            }
            return a;
        }();
        return api;
    }

    bool usable() const
    {
        return openDisplay && closeDisplay && queryTree && free && raiseWindow && setInputFocus
            && setErrorHandler && sync;
    }
};

void focusRootWindowX11 (void* handle)
{
    const auto& x = XApi::get();
    if (handle == nullptr || ! x.usable())
        return;
    auto* display = x.openDisplay (nullptr);
    if (display == nullptr)
        return;

    // The window (or one of its parents) may be destroyed while we walk up: Xlib's default
    // handler would end the process on that BadWindow. Errors are ignored until the requests
    // have been answered; this runs on the message thread, as all other X calls do.
    const auto previousHandler = x.setErrorHandler ([] (void*, void*) { return 0; });

    // Walk up to the child of the root window: the host's top-level frame.
    Window window = (Window) (juce::pointer_sized_uint) handle;
    bool found = false;
    for (int depth = 0; depth < 64; ++depth)
    {
        Window root = 0, parent = 0, *children = nullptr;
        unsigned int count = 0;
        if (x.queryTree (display, window, &root, &parent, &children, &count) == 0)
            break;
        if (children != nullptr)
            x.free (children);
        if (parent == 0 || parent == root)
        {
            found = true;
            break;
        }
        window = parent;
    }
    if (found)
    {
        x.raiseWindow (display, window);
        x.setInputFocus (display, window, 2 /* RevertToParent */, 0 /* CurrentTime */);
    }
    x.sync (display, 0);
    x.setErrorHandler (previousHandler);
    x.closeDisplay (display);
}
#endif

juce::Component& topLevelOf (juce::Component& c)
{
    auto* top = &c;
    while (top->getParentComponent() != nullptr)
        top = top->getParentComponent();
    return *top;
}

bool anyMouseButtonDown()
{
    const auto mods = juce::ModifierKeys::getCurrentModifiersRealtime();
    return mods.isAnyMouseButtonDown();
}

bool nativeWindowHasFocus (juce::Component& c)
{
    // A hidden window has no focus; asking the X server anyway walks a focus window the
    // window manager may just have destroyed, an error that ends the process.
    auto* peer = c.getPeer();
    return peer != nullptr && c.isVisible() && peer->isFocused();
}
} // namespace

std::function<void (void*)> focusNativeRootWindow = [] (void* handle) {
#if JUCE_LINUX
    focusRootWindowX11 (handle);
#else
    juce::ignoreUnused (handle);
#endif
};

namespace
{
/** The rule's own test of one component. The property's name is made once: a name made from
    text is looked up in the global string pool, under a lock, every time. */
bool keepsFocus (const juce::Component& c)
{
    static const juce::Identifier keepFocus ("keepFocus");
    const auto& properties = c.getProperties();
    return (! properties.isEmpty() && properties.contains (keepFocus)) || dynamic_cast<const juce::TextEditor*> (&c) != nullptr;
}
} // namespace

bool hasKeepFocus (const juce::Component* c)
{
    for (; c != nullptr; c = c->getParentComponent())
        if (keepsFocus (*c))
            return true;
    return false;
}

namespace
{
void applyNoFocusRule (juce::Component& c, bool visibleBranchesOnly)
{
    if (keepsFocus (c))
        return;
    c.setWantsKeyboardFocus (false);
    c.setMouseClickGrabsKeyboardFocus (false);
    for (auto* child : c.getChildren())
        if (! visibleBranchesOnly || child->isVisible())
            applyNoFocusRule (*child, visibleBranchesOnly);
}
} // namespace

void applyNoFocusRule (juce::Component& c)
{
    applyNoFocusRule (c, false);
}

void applyNoFocusRuleToVisible (juce::Component& c)
{
    applyNoFocusRule (c, true);
}

void applyNoFocusRuleAbove (juce::Component* c, const juce::Component& top)
{
    if (hasKeepFocus (c))
        return;
    for (; c != nullptr && c != &top; c = c->getParentComponent())
    {
        c->setWantsKeyboardFocus (false);
        c->setMouseClickGrabsKeyboardFocus (false);
    }
}

void bringHostWindowToFront()
{
    if (juce::Component::getCurrentlyFocusedComponent() != nullptr)
        juce::Component::getCurrentlyFocusedComponent()->giveAwayKeyboardFocus();
    if (hostWindowHandle != nullptr && focusNativeRootWindow)
        focusNativeRootWindow (hostWindowHandle);
}

//==============================================================================
KeyboardFocusGuard::KeyboardFocusGuard (juce::Component& t, bool hostMode) : target (t), hostWindowMode (hostMode)
{
    target.addMouseListener (this, true);
    frameComponent = &target;
    frameComponentKnown = true;
    periodSeconds = tickMs() * 0.001;
    startFrames();
    timerCallback();
    topLevelOf (target).setMouseClickGrabsKeyboardFocus (false);
}

KeyboardFocusGuard::~KeyboardFocusGuard()
{
    target.removeMouseListener (this);
    stopFrames();
}

void KeyboardFocusGuard::timerCallback()
{
    auto& top = topLevelOf (target);
    if (hostWindowMode || ++tickCount >= 6)
    {
        tickCount = 0;
        const bool grabs = top.getMouseClickGrabsKeyboardFocus();
        // The first run and every fullRuleEvery-th covers hidden branches too: a view that
        // takes the focus for one of its children when it shows (the preset browser) must
        // not want it itself by then.
        if (ruleRuns++ % fullRuleEvery == 0)
            applyNoFocusRule (top);
        else
            applyNoFocusRuleToVisible (top);
        top.setMouseClickGrabsKeyboardFocus (grabs);
        if (hostWindowMode && top.isOnDesktop())
            if (auto* peer = top.getPeer())
                hostWindowHandle = peer->getNativeHandle();
    }
    if (hostWindowMode)
        return;

    if (nativeWindowHasFocus (top) && ! anyMouseButtonDown()
        && juce::ModalComponentManager::getInstance()->getNumModalComponents() == 0
        && ! hasKeepFocus (juce::Component::getCurrentlyFocusedComponent()))
        bringHostWindowToFront();
}

void KeyboardFocusGuard::pointerOver (const juce::MouseEvent& e)
{
    auto& top = topLevelOf (target);
    // The periodic rule passes over hidden branches; a component that has just come into
    // view gets it here, before a click can reach it or the parents a click would try.
    applyNoFocusRuleAbove (e.eventComponent, top);
    top.setMouseClickGrabsKeyboardFocus (hasKeepFocus (e.eventComponent));
}

void KeyboardFocusGuard::mouseMove (const juce::MouseEvent& e) { pointerOver (e); }
void KeyboardFocusGuard::mouseEnter (const juce::MouseEvent& e) { pointerOver (e); }

void KeyboardFocusGuard::mouseDown (const juce::MouseEvent& e)
{
    if (hasKeepFocus (e.eventComponent))
        return;
    if (auto* focused = juce::Component::getCurrentlyFocusedComponent())
        if (focused == &target || target.isParentOf (focused))
            focused->giveAwayKeyboardFocus();
}

void KeyboardFocusGuard::mouseUp (const juce::MouseEvent& e)
{
    if (hasKeepFocus (e.eventComponent))
        return;
    juce::Component::SafePointer<juce::Component> top (&topLevelOf (target));
    juce::Timer::callAfterDelay (handBackDelayMs(), [top] {
        if (top != nullptr && juce::ModalComponentManager::getInstance()->getNumModalComponents() == 0
            && nativeWindowHasFocus (*top))
            bringHostWindowToFront();
    });
}
