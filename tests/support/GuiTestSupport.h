#pragma once

#include "plugin/TavrinAudioProcessor.h"
#include "ui/FrameClock.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

/*  Headless helpers for editor tests: paint a component into an image, synthetic mouse
    events, a frame clock ticked by hand, a recorder of parameter values and gestures, and
    engine read-outs scripted into the processor's monitor. For the tests with real windows:
    running the message loop for a while and waiting for a modal menu or message box.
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

    /** The topmost modal component (a menu or a dialog), pumping 10 ms between up to `tries`
        looks; nullptr when none opened. */
    inline juce::Component* waitForModal (int tries = 100)
    {
        juce::Component* modal = nullptr;
        for (int i = 0; i < tries && modal == nullptr; ++i)
        {
            modal = juce::Component::getCurrentlyModalComponent();
            pump (10);
        }
        return modal;
    }

    /** The topmost modal alert window at any modal level, pumping `pumpMs` between up to
        `tries` looks; nullptr when none opened. */
    inline juce::AlertWindow* waitForAlert (int tries = 100, int pumpMs = 10)
    {
        for (int i = 0; i < tries; ++i)
        {
            for (int n = juce::Component::getNumCurrentlyModalComponents(); --n >= 0;)
                if (auto* alert = dynamic_cast<juce::AlertWindow*> (juce::Component::getCurrentlyModalComponent (n)))
                    return alert;
            pump (pumpMs);
        }
        return nullptr;
    }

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

    /** Calls a juce::Timer's callback n times in place of waiting for it. */
    inline void tickTimer (juce::Timer& timer, int n = 1)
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
        explicit ScriptedMonitor (TavrinAudioProcessor& p) : monitor (p.engineMonitor) {}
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
