#include "ui/widgets/FocusGuard.h"

#include "platform/GlobalPrefs.h"
#include "ui/widgets/XlibCalls.h"

#include <juce_audio_processors/juce_audio_processors.h>

void* hostWindowHandle = nullptr;

namespace
{
#if JUCE_LINUX
void focusRootWindowX11 (void* handle)
{
    if (handle == nullptr)
        return;

    // Runs on the message thread, as all other X calls do.
    const auto& x = XlibCalls::get();
    x.withDisplay ([&] (void* display)
    {
        // Walk up to the child of the root window, the window manager's frame, noting the
        // outermost window that the window manager manages (the one with WM_STATE): that is
        // the host's top-level window, which takes the focus. The frame itself would hold it
        // for no one: the window manager takes no window for active then, and the keys go
        // nowhere.
        using Window = XlibCalls::Window;
        const auto wmState = x.internAtom (display, "WM_STATE", 0);
        const auto isManaged = [&] (Window w)
        {
            XlibCalls::Atom actualType = 0;
            int actualFormat = 0;
            unsigned long count = 0, after = 0;
            unsigned char* data = nullptr;
            const auto read = x.getWindowProperty (display, w, wmState, 0, 2, 0, 0 /* AnyPropertyType */, &actualType,
                                                   &actualFormat, &count, &after, &data);
            if (data != nullptr)
                x.free (data);
            return read == 0 /* Success */ && actualType != 0;
        };

        auto window = (Window) (juce::pointer_sized_uint) handle;
        Window managed = 0;
        bool found = false;
        for (int depth = 0; depth < 64; ++depth)
        {
            if (isManaged (window))
                managed = window;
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
            // Without a window manager (no WM_STATE anywhere) the child of the root is the
            // top-level window itself.
            x.setInputFocus (display, managed != 0 ? managed : window, 2 /* RevertToParent */, 0 /* CurrentTime */);
        }
    });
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

bool windowsKeepKeyboard()
{
    return GlobalPrefs::get().prefShortcuts
        || juce::PluginHostType::getPluginLoadedAs() == juce::AudioProcessor::wrapperType_Standalone;
}

void bringHostWindowToFront()
{
    if (juce::Component::getCurrentlyFocusedComponent() != nullptr)
        juce::Component::getCurrentlyFocusedComponent()->giveAwayKeyboardFocus();
    if (hostWindowHandle == nullptr)
        return;
    if (focusNativeRootWindow)
        focusNativeRootWindow (hostWindowHandle);

    // In the Standalone the host's window is the app's own: it takes the keys back into the
    // window (its editor), where they would otherwise reach no component at all.
    if (juce::PluginHostType::getPluginLoadedAs() != juce::AudioProcessor::wrapperType_Standalone)
        return;
    for (int i = 0; i < juce::ComponentPeer::getNumPeers(); ++i)
        if (auto* peer = juce::ComponentPeer::getPeer (i); peer != nullptr && peer->getNativeHandle() == hostWindowHandle)
            if (auto& window = peer->getComponent(); window.isShowing())
                window.grabKeyboardFocus();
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

    if (! windowsKeepKeyboard() && nativeWindowHasFocus (top) && ! anyMouseButtonDown()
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
    top.setMouseClickGrabsKeyboardFocus (hasKeepFocus (e.eventComponent) || (! hostWindowMode && windowsKeepKeyboard()));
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
    if (hasKeepFocus (e.eventComponent) || (! hostWindowMode && windowsKeepKeyboard()))
        return;
    juce::Component::SafePointer<juce::Component> top (&topLevelOf (target));
    juce::Timer::callAfterDelay (handBackDelayMs(), [top] {
        if (top != nullptr && juce::ModalComponentManager::getInstance()->getNumModalComponents() == 0
            && nativeWindowHasFocus (*top))
            bringHostWindowToFront();
    });
}
