#pragma once

#include "engine/EngineMonitor.h"
#include "plugin/TavrinAudioProcessor.h"
#include "ui/FrameClock.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <type_traits>
#include <vector>

/*  Headless helpers for editor tests: paint a component into an image, synthetic mouse
    events, a frame clock ticked by hand, a recorder of parameter values and gestures, and
    engine read-outs scripted into the processor's monitor. For the tests with real windows
    (the suites named *X11): running the message loop, waiting for a condition, a modal menu,
    an alert or a typed entry, parking the pointer, picking from a menu, closing what is left
    open, and putting a component on the desktop and driving it through its window's peer.
*/
namespace GuiTest
{
    /** Runs the message loop for about `milliseconds`: window-manager answers, timers and
        asynchronous calls arrive. */
    inline void pump (int milliseconds)
    {
        const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) milliseconds;
        while (juce::Time::getMillisecondCounter() < end)
            juce::MessageManager::getInstance()->runDispatchLoopUntil (10);
    }

    /** Looks at condition, pumping `pumpMs` between up to `tries` more looks (so it waits at
        least tries * pumpMs when the condition never holds); true once it holds. */
    template <typename Condition>
    bool waitUntil (Condition&& condition, int tries = 100, int pumpMs = 10)
    {
        for (int i = 0;; ++i)
        {
            if (condition())
                return true;
            if (i >= tries)
                return false;
            pump (pumpMs);
        }
    }

    /** What find returns once it returns something, pumping `pumpMs` before each of up to
        `tries` looks; nullptr when nothing came. The loop runs before every look and never
        after one, so what comes back is alive: a menu that closes itself as the window manager
        moves the focus is gone by the next look, not behind the caller's back. */
    template <typename Find>
    auto waitFor (Find&& find, int tries = 100, int pumpMs = 10) -> decltype (find())
    {
        for (int i = 0; i < tries; ++i)
        {
            pump (pumpMs);
            if (auto* found = find())
                return found;
        }
        return nullptr;
    }

    /** The topmost modal component (a menu or a dialog) within `tries` looks 10 ms apart;
        nullptr when none opened. */
    inline juce::Component* waitForModal (int tries = 100)
    {
        return waitFor ([] { return juce::Component::getCurrentlyModalComponent(); }, tries);
    }

    /** The topmost modal alert window at any modal level whose description is its title, ". "
        and `message` (any alert when message is empty); nullptr when there is none. */
    inline juce::AlertWindow* modalAlert (const juce::String& message = {})
    {
        for (int n = juce::Component::getNumCurrentlyModalComponents(); --n >= 0;)
            if (auto* alert = dynamic_cast<juce::AlertWindow*> (juce::Component::getCurrentlyModalComponent (n)))
                if (message.isEmpty() || alert->getDescription() == alert->getName() + ". " + message)
                    return alert;
        return nullptr;
    }

    /** The topmost modal alert window at any modal level within `tries` looks `pumpMs`
        apart; nullptr when none opened. */
    inline juce::AlertWindow* waitForAlert (int tries = 100, int pumpMs = 10)
    {
        return waitFor ([] { return modalAlert(); }, tries, pumpMs);
    }

    /** The modal alert window saying `message` (see modalAlert) within `tries` looks 10 ms
        apart; nullptr when none opened. */
    inline juce::AlertWindow* waitForAlert (const juce::String& message, int tries = 100)
    {
        return waitFor ([&message] { return modalAlert (message); }, tries);
    }

    /** Runs open and waits for the modal component it shows (a menu, a dialog). A menu closes
        itself when its window loses the focus, which the window manager may still move while
        a test window appears: up to `attempts` tries, each waiting `tries` looks; a modal that
        is not showing counts as none. */
    inline juce::Component* openModal (const std::function<void()>& open, int attempts = 3, int tries = 100)
    {
        for (int attempt = 0; attempt < attempts; ++attempt)
        {
            open();
            if (auto* modal = waitForModal (tries); modal != nullptr && modal->isShowing())
                return modal;
        }
        return nullptr;
    }

    /** Puts the real pointer in the display's bottom-right corner, clear of every test window
        and of every menu (a menu keeps a few pixels from the display's edges, also one opened
        at the pointer). An open menu looks at the pointer 20 times a second and highlights
        the item under it, and the pointer stays wherever an earlier test left it. */
    inline void parkPointer()
    {
        const auto area = juce::Desktop::getInstance().getDisplays().getTotalBounds (false);
        juce::Desktop::setMousePosition (area.getBottomRight() - juce::Point<int> (1, 1));
    }

    /** Moves a shown menu's highlight down `downs` selectable items from the keyboard, picks
        it with Return and pumps `settleMs` for the pick to land, and then until the menu's
        window is gone (at most two seconds more). The steps start from the highlight the menu
        opened with: a pointer over the menu would have moved it (the test fails then), which
        showOnDesktop prevents by parking the pointer. */
    inline void pickFromMenu (juce::Component& menu, int downs, int settleMs = 150)
    {
        const juce::Component::SafePointer<juce::Component> window (&menu);
        if (menu.getScreenBounds().contains (juce::Desktop::getMousePosition()))
            ADD_FAILURE() << "the pointer is over the menu, whose highlight follows it: park it first";
        for (int i = 0; i < downs; ++i)
            menu.keyPressed (juce::KeyPress (juce::KeyPress::downKey));
        menu.keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
        pump (settleMs);
        // The menu hands on its result just before its window is deleted, which a busy machine
        // can take longer than settleMs to get to: wait up to two seconds more for that.
        for (int waited = 0; window != nullptr && waited < 2000; waited += 10)
            pump (10);
    }

    /** A shown menu window's item titled `text` (its accessibility handler), or nullptr. */
    inline juce::AccessibilityHandler* menuItem (juce::Component& menu, const juce::String& text)
    {
        for (auto* child : menu.getChildren())
            if (auto* handler = child->getAccessibilityHandler(); handler != nullptr && handler->getTitle() == text)
                return handler;
        return nullptr;
    }

    /** A direct child button of `window` (an alert, a dialog) with the text `text`, or nullptr. */
    inline juce::Button* buttonNamed (juce::Component& window, const juce::String& text)
    {
        for (auto* child : window.getChildren())
            if (auto* button = dynamic_cast<juce::Button*> (child); button != nullptr && button->getButtonText() == text)
                return button;
        return nullptr;
    }

    /** The first component of Type below parent (depth first) that matches, or nullptr. */
    template <typename Type>
    Type* findChild (juce::Component& parent, const std::function<bool (std::type_identity_t<Type>&)>& matches = [] (Type&) { return true; })
    {
        for (auto* child : parent.getChildren())
        {
            if (auto* typed = dynamic_cast<Type*> (child); typed != nullptr && matches (*typed))
                return typed;
            if (auto* found = findChild<Type> (*child, matches))
                return found;
        }
        return nullptr;
    }

    /** The topmost desktop window of Type that matches, or nullptr. */
    template <typename Type = juce::Component>
    Type* findOnDesktop (const std::function<bool (std::type_identity_t<Type>&)>& matches = [] (Type&) { return true; })
    {
        auto& desktop = juce::Desktop::getInstance();
        for (int i = desktop.getNumComponents(); --i >= 0;)
            if (auto* typed = dynamic_cast<Type*> (desktop.getComponent (i)); typed != nullptr && matches (*typed))
                return typed;
        return nullptr;
    }

    /** How many desktop windows of Type match. */
    template <typename Type = juce::Component>
    int countOnDesktop (const std::function<bool (std::type_identity_t<Type>&)>& matches = [] (Type&) { return true; })
    {
        int n = 0;
        auto& desktop = juce::Desktop::getInstance();
        for (int i = 0; i < desktop.getNumComponents(); ++i)
            if (auto* typed = dynamic_cast<Type*> (desktop.getComponent (i)); typed != nullptr && matches (*typed))
                ++n;
        return n;
    }

    /** The text editor of an open call-out box (a typed value entry) within `tries` looks
        10 ms apart; nullptr when none opened. */
    inline juce::TextEditor* waitForEntry (int tries = 100)
    {
        return waitFor ([]() -> juce::TextEditor*
                        {
                            if (auto* box = findOnDesktop<juce::CallOutBox>())
                                return findChild<juce::TextEditor> (*box);
                            return nullptr;
                        },
                        tries);
    }

    /** Dismisses every open menu and closes the modal components still up (a few levels),
        pumping `pumpMs` after each, so that the next test starts with none. */
    inline void closeModals (int pumpMs = 50)
    {
        juce::PopupMenu::dismissAllActiveMenus();
        for (int i = 0; i < 8 && juce::Component::getNumCurrentlyModalComponents() > 0; ++i)
        {
            juce::Component::getCurrentlyModalComponent()->exitModalState (0);
            pump (pumpMs);
        }
        pump (pumpMs);
    }

    /** Waits (up to two seconds) for c to be showing on the screen, then pumps `settleMs` for
        the window manager's answers: typing and menus need a window that is on screen. */
    inline bool waitUntilShowing (juce::Component& c, int settleMs = 0)
    {
        const bool showing = waitUntil ([&c] { return c.isShowing(); }, 200);
        pump (settleMs);
        return showing;
    }

    /** Puts c on the desktop as a window of its own where it stands (its position is the
        window's), shows it, brings it to the front unless told not to, and returns once it is
        showing and `settleMs` more have passed. The pointer is parked first (parkPointer), so
        no hover reaches the window or a menu it opens until the test moves the pointer. */
    inline bool showOnDesktop (juce::Component& c, int settleMs = 150, bool bringToFront = true,
                               int styleFlags = juce::ComponentPeer::windowAppearsOnTaskbar)
    {
        parkPointer();
        c.addToDesktop (styleFlags);
        c.setVisible (true);
        if (bringToFront)
            c.toFront (true);
        return waitUntilShowing (c, settleMs);
    }

    /** showOnDesktop for one scope: the component leaves the desktop when this goes (unless it
        was deleted first), also when a failed assertion ends the test early. */
    struct OnDesktop
    {
        explicit OnDesktop (juce::Component& c, int settleMs = 150, bool bringToFront = true,
                            int styleFlags = juce::ComponentPeer::windowAppearsOnTaskbar)
            : component (&c)
        {
            showOnDesktop (c, settleMs, bringToFront, styleFlags);
        }

        ~OnDesktop()
        {
            if (component != nullptr && component->isOnDesktop())
                component->removeFromDesktop();
        }

        juce::Component::SafePointer<juce::Component> component;

        OnDesktop (const OnDesktop&) = delete;
        OnDesktop& operator= (const OnDesktop&) = delete;
    };

    /** A mouse event delivered through a desktop window's peer, like a real mouse, at `at` in
        the window's coordinates; then pumps `pumpMs`. */
    inline void sendMouse (juce::Component& window, juce::Point<int> at, juce::ModifierKeys mods, int pumpMs = 30)
    {
        window.getPeer()->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, at.toFloat(), mods,
                                            juce::MouseInputSource::defaultPressure, 0.0f, juce::Time::currentTimeMillis());
        pump (pumpMs);
    }

    /** A left-button click through a desktop window's peer on its own title-bar close button
        (move there, press, release; `pumpMs` after the release). False when it has none. */
    inline bool clickCloseButton (juce::DocumentWindow& window, int pumpMs = 100)
    {
        auto* close = window.getCloseButton();
        if (close == nullptr)
            return false;

        const auto centre = window.getLocalPoint (close, close->getLocalBounds().getCentre());
        sendMouse (window, centre, {});
        sendMouse (window, centre, juce::ModifierKeys::leftButtonModifier);
        sendMouse (window, centre, {}, pumpMs);
        return true;
    }

    /** A left-button drag through a desktop window's peer: move to from, press, eight steps
        to to, release there; `pumpMs` after each event. */
    inline void dragThroughPeer (juce::Component& window, juce::Point<int> from, juce::Point<int> to, int pumpMs = 30)
    {
        const juce::ModifierKeys left (juce::ModifierKeys::leftButtonModifier);
        sendMouse (window, from, {}, pumpMs);
        sendMouse (window, from, left, pumpMs);
        for (int i = 1; i <= 8; ++i)
            sendMouse (window, from + (to - from) * i / 8, left, pumpMs);
        sendMouse (window, to, {}, pumpMs);
    }

    /** A top-level test window: derive, add the children, then call show(). It owns its look
        and feel when given one (which so outlives the children) and leaves the desktop when
        destroyed. */
    struct TestWindow : juce::Component
    {
        TestWindow() = default;
        explicit TestWindow (std::unique_ptr<juce::LookAndFeel> ownLook) : look (std::move (ownLook))
        {
            setLookAndFeel (look.get());
        }

        ~TestWindow() override
        {
            removeFromDesktop();
            setLookAndFeel (nullptr);
        }

        /** On the desktop at topLeft (see showOnDesktop). */
        void show (juce::Point<int> topLeft, int settleMs = 0, bool bringToFront = true)
        {
            setTopLeftPosition (topLeft);
            showOnDesktop (*this, settleMs, bringToFront);
        }

        /** A mouse event through the peer at `at` in this window's coordinates. */
        void send (juce::Point<int> at, juce::ModifierKeys mods, int pumpMs = 30) { sendMouse (*this, at, mods, pumpMs); }

        /** A mouse event through the peer at `at` in target's coordinates. */
        void send (juce::Component& target, juce::Point<int> at, juce::ModifierKeys mods, int pumpMs = 30)
        {
            send (getLocalPoint (&target, at), mods, pumpMs);
        }

        std::unique_ptr<juce::LookAndFeel> look;
    };

    /** A test fixture whose editor goes on the desktop: Fixture::open() makes the editor and
        returns it, Fixture::close() deletes it. show() puts the editor at topLeft as
        showOnDesktop does; on destruction the menus and boxes still open are closed first, then
        the editor. */
    template <typename Fixture>
    struct FixtureOnScreen
    {
        template <typename... Args>
        explicit FixtureOnScreen (Args&&... args) : fixture (std::forward<Args> (args)...)
        {
        }

        ~FixtureOnScreen()
        {
            closeModals();
            fixture.close();
        }

        auto& show (juce::Point<int> topLeft = {}, int settleMs = 200)
        {
            auto& editor = fixture.open();
            editor.setTopLeftPosition (topLeft);
            showOnDesktop (editor, settleMs);
            return editor;
        }

        Fixture fixture;

        FixtureOnScreen (const FixtureOnScreen&) = delete;
        FixtureOnScreen& operator= (const FixtureOnScreen&) = delete;
    };

    /** The component and its children painted into a fresh ARGB image of its size
        (at least 1 x 1). */
    inline juce::Image paintToImage (juce::Component& c)
    {
        juce::Image image (juce::Image::ARGB, juce::jmax (1, c.getWidth()), juce::jmax (1, c.getHeight()), true);
        juce::Graphics g (image);
        c.paintEntireComponent (g, true);
        return image;
    }

    /** Writes an image as a PNG (for looking at what a test painted). */
    inline void savePng (const juce::Image& image, const juce::File& file)
    {
        file.getParentDirectory().createDirectory();
        file.deleteFile();
        juce::FileOutputStream out (file);
        juce::PNGImageFormat().writeImageToStream (image, out);
    }

    /** A synthetic mouse event on c, positions in c's coordinates. */
    inline juce::MouseEvent mouse (juce::Component& c, juce::Point<float> position, juce::Point<float> downPosition,
                                   juce::ModifierKeys mods = juce::ModifierKeys::leftButtonModifier, int clicks = 1)
    {
        const auto now = juce::Time::getCurrentTime();
        return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), position, mods,
                                 juce::MouseInputSource::defaultPressure, 0.0f, 0.0f, 0.0f, 0.0f, &c, &c, now,
                                 downPosition, now, clicks, position != downPosition);
    }

    /** Press at from, drag to to (mouseDown, one mouseDrag, mouseUp) on c. */
    inline void drag (juce::Component& c, juce::Point<float> from, juce::Point<float> to,
                      juce::ModifierKeys mods = juce::ModifierKeys::leftButtonModifier)
    {
        c.mouseDown (mouse (c, from, from, mods));
        c.mouseDrag (mouse (c, to, from, mods));
        c.mouseUp (mouse (c, to, from, mods));
    }

    /** Takes over the shared frame clock's time for one test: tick advances it by hand and
        calls every registered frame timer. */
    struct ManualFrameClock
    {
        ManualFrameClock() { FrameClock::timeSource = [] { return now(); }; }
        ~ManualFrameClock() { FrameClock::timeSource = &FrameClock::hiResSeconds; }

        static double& now()
        {
            static double seconds = 1000.0;
            return seconds;
        }

        /** One frame after advanceSeconds; nothing when no frame timer is registered. */
        void tick (double advanceSeconds = 1.0 / 60.0)
        {
            now() += advanceSeconds;
            if (auto* clock = FrameClock::getInstance())
                clock->timerCallback();
        }

        ManualFrameClock (const ManualFrameClock&) = delete;
        ManualFrameClock& operator= (const ManualFrameClock&) = delete;
    };

    /** Calls a timer's callback (a juce::Timer or a FrameTimer) n times in place of waiting
        for it. */
    template <typename TimerType>
    void tickTimer (TimerType& timer, int n = 1)
    {
        for (int i = 0; i < n; ++i)
            timer.timerCallback();
    }

    /** Records every parameter change and change gesture a processor reports. */
    struct ParameterRecorder : juce::AudioProcessorListener
    {
        struct Event
        {
            enum Kind { value, gestureBegin, gestureEnd } kind;
            juce::String id;
            float normalised = 0.0f;
        };

        explicit ParameterRecorder (juce::AudioProcessor& p) : processor (p) { processor.addListener (this); }
        ~ParameterRecorder() override { processor.removeListener (this); }

        void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float v) override
        {
            events.push_back ({ Event::value, idOf (index), v });
        }
        void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int index) override
        {
            events.push_back ({ Event::gestureBegin, idOf (index), 0.0f });
        }
        void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int index) override
        {
            events.push_back ({ Event::gestureEnd, idOf (index), 0.0f });
        }
        void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}

        /** The values written to one parameter, in order. */
        std::vector<float> valuesOf (const juce::String& id) const
        {
            std::vector<float> out;
            for (const auto& e : events)
                if (e.kind == Event::value && e.id == id)
                    out.push_back (e.normalised);
            return out;
        }

        int count (Event::Kind kind, const juce::String& id = {}) const
        {
            int n = 0;
            for (const auto& e : events)
                n += (e.kind == kind && (id.isEmpty() || e.id == id)) ? 1 : 0;
            return n;
        }

        void clear() { events.clear(); }

        juce::String idOf (int index) const
        {
            const auto& params = processor.getParameters();
            if (auto* withId = dynamic_cast<juce::AudioProcessorParameterWithID*> (params[index]))
                return withId->paramID;
            return juce::String (index);
        }

        juce::AudioProcessor& processor;
        std::vector<Event> events;
    };

    /** Scripts the newest voice's read-outs into the processor's monitor for one test and
        clears them afterwards. */
    struct ScriptedMonitor
    {
        explicit ScriptedMonitor (TavrinAudioProcessor& p) : monitor (p.getEngineMonitor()) {}
        ~ScriptedMonitor()
        {
            voiceSounding (false);
            for (auto& v : monitor.slotValues)
                v.store (0.0f);
        }

        void voiceSounding (bool on) { monitor.modulationActive.store (on); }
        void slot (int index, float value) { monitor.slotValues[(size_t) index].store (value); }
        void destination (int index, float value) { monitor.destinationValues[(size_t) index].store (value); }

        EngineMonitor& monitor;

        ScriptedMonitor (const ScriptedMonitor&) = delete;
        ScriptedMonitor& operator= (const ScriptedMonitor&) = delete;
    };
}
