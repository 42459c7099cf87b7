/*
 * Lets a slider's value be typed as text. A press first moves the slider's double-click default
 * into a property, so that the double-click that follows can open the entry instead of resetting
 * the value. show() puts the entry in a call-out tied to the slider; Return sends the text through
 * parseTyped() and sets the result, with notification. parseTyped() compares the text with what
 * the control displays before it works out a number from the units.
 */
#include "ui/widgets/ValueEntry.h"

#include "platform/GlobalPrefs.h"
#include "ui/look/FontShim.h"
#include "ui/look/UiColours.h"
#include "ui/widgets/FocusGuard.h"
#include "ui/widgets/DragNumber.h"
#include "ui/widgets/TiedCallOut.h"
#include "ui/widgets/ValueField.h"

#include <cwctype>

namespace
{
bool usable (const juce::Component& c)
{
    return c.isEnabled() && (c.getParentComponent() == nullptr || c.getParentComponent()->isEnabled());
}

// Only a is trimmed here; t must come trimmed already, as parseTyped() passes it.
bool matches (const juce::String& a, const juce::String& t)
{
    return a.trim().equalsIgnoreCase (t);
}


/** The text box of the entry; the call-out box owns it, and it goes with its slider. */
class Entry : public juce::TextEditor
{
public:
    explicit Entry (juce::Slider& s) : slider (&s)
    {
        setText (ValueEntryListener::displayText (s, s.getValue()).trim(), false);
        setJustification (juce::Justification::centred);
        setFont (juce::Font (juce::FontOptions ({}, 14.0f, juce::Font::bold)));
        setColour (backgroundColourId, juce::Colour (UiColours::entryField));
        setColour (textColourId, juce::Colours::white);
        setColour (highlightColourId, juce::Colour (UiColours::accent).withAlpha ((juce::uint8) 102));
        setColour (focusedOutlineColourId, juce::Colour (UiColours::accent));
        setSize (120, 26);
        setSelectAllWhenFocused (true);
        onReturnKey = [this] { commit(); };
        onEscapeKey = [this] { close(); };
        onFocusLost = [this] { close(); };
    }

    // Text that cannot be read leaves the slider as it is, and the entry closes all the same. The
    // weak reference covers a slider that has gone.
    void commit()
    {
        if (auto* s = dynamic_cast<juce::Slider*> (slider.get()))
        {
            double v = 0.0;
            if (ValueEntryListener::parseTyped (*s, getText(), v))
                s->setValue (v, juce::sendNotificationSync);
        }
        close();
    }

    void close()
    {
        // Dismissing the box can take the focus away and call close() again through onFocusLost,
        // so the flag is set before dismiss().
        if (closed)
            return;
        closed = true;
        if (auto* box = findParentComponentOfClass<juce::CallOutBox>())
            box->dismiss();
        // The delayed call captures nothing of the entry, which may be deleted by then.
        if (! GlobalPrefs::get().prefShortcuts)
            juce::Timer::callAfterDelay (50, [] { bringHostWindowToFront(); });
    }

    juce::WeakReference<juce::Component> slider;
    bool closed = false;
};
} // namespace

juce::Slider* ValueEntryListener::findSlider (juce::Component* c)
{
    if (c == nullptr)
        return nullptr;
    if (auto* s = dynamic_cast<juce::Slider*> (c))
        return s;
    // A slider's value box is a juce::Label that is its direct child; a label elsewhere yields
    // null.
    if (dynamic_cast<juce::Label*> (c) != nullptr)
        return dynamic_cast<juce::Slider*> (c->getParentComponent());
    return nullptr;
}

void ValueEntryListener::mouseDoubleClick (const juce::MouseEvent& e)
{
    if (! GlobalPrefs::get().prefDblType2 || e.mods.isRightButtonDown())
        return;
    if (auto* s = findSlider (e.eventComponent); s != nullptr && usable (*s))
        show (*s);
}

void ValueEntryListener::mouseDown (const juce::MouseEvent& e)
{
    auto* s = findSlider (e.eventComponent);
    if (s == nullptr || ! usable (*s))
        return;
    const bool typing = GlobalPrefs::get().prefDblType2;
    if (s->isDoubleClickReturnEnabled())
    {
        const double value = s->getDoubleClickReturnValue();
        // Stored before JUCE's own double-click reset is turned off below. Later presses skip this
        // block and take the default from the property.
        s->getProperties().set ("dcDefault", value);
        if (typing)
            s->setDoubleClickReturnValue (false, value, juce::ModifierKeys::altModifier);
    }
    const auto& m = e.mods;
    // Ctrl alone resets; with Alt, Shift or the right button the press is left to the slider.
    if (typing && m.isCtrlDown() && ! m.isAltDown() && ! m.isShiftDown() && ! m.isRightButtonDown()
        && s->getProperties().contains ("dcDefault"))
        s->setValue ((double) s->getProperties()["dcDefault"], juce::sendNotificationSync);
}

void ValueEntryListener::show (juce::Slider& slider)
{
    auto entry = std::make_unique<Entry> (slider);
    entry->getProperties().set ("keepFocus", true);
    const auto area = slider.getScreenBounds();
    // Taken before the entry is moved into the box, because the delayed call needs it and the
    // entry may be closed within those 30 ms.
    juce::Component::SafePointer<juce::Component> safe (entry.get());
    TiedCallOut::launch (std::move (entry), area, nullptr, slider);
    juce::Timer::callAfterDelay (30, [safe] {
        if (auto* e = dynamic_cast<Entry*> (safe.getComponent()))
        {
            e->setWantsKeyboardFocus (true);
            e->grabKeyboardFocus();
            e->selectAll();
        }
    });
}

void ValueEntryListener::detach (juce::WeakReference<juce::Component>& listenedTo, ValueEntryListener& listener)
{
    if (auto* c = listenedTo.get())
        c->removeMouseListener (&listener);
    // Cleared so that a second call does nothing.
    listenedTo = nullptr;
}

// A formatter that returns an empty text counts as having none, and the slider's own text is used.
juce::String ValueEntryListener::displayText (juce::Slider& s, double v)
{
    if (auto* number = dynamic_cast<DragNumber*> (&s); number != nullptr && number->formatValue)
        if (auto text = number->formatValue (v); text.isNotEmpty())
            return text;
    if (auto* field = dynamic_cast<ValueField*> (&s); field != nullptr && field->formatValue)
        if (auto text = field->formatValue (v); text.isNotEmpty())
            return text;
    return s.getTextFromValue (v);
}

// "-12.5 dB" gives -12.5 and "dB", "L30" gives -30 and "pan", "C" gives 0 and "pan". A decimal
// comma is read as a point. When no digit is found it returns false and leaves both outputs
// untouched.
bool ValueEntryListener::splitNumber (const juce::String& text, double& number, juce::String& suffix)
{
    auto t = text.trim().replaceCharacter (',', '.');
    if (t.equalsIgnoreCase ("C"))
    {
        number = 0.0;
        suffix = "pan";
        return true;
    }
    if (const int inf = t.indexOfIgnoreCase ("inf"); inf >= 0)
    {
        // Infinity becomes plus or minus 1e9, a finite marker that parseTyped() recognises in its
        // decibel branch.
        number = t[0] == '-' ? -1.0e9 : 1.0e9;
        suffix = t.substring (inf + 3).trim();
        return true;
    }

    double sign = 1.0;
    bool pan = false;
    if (t.startsWithIgnoreCase ("L") || t.startsWithIgnoreCase ("R"))
    {
        sign = t.startsWithIgnoreCase ("L") ? -1.0 : 1.0;
        pan = true;
        t = t.substring (1).trim();
    }

    int end = 0;
    if (t[0] == '+' || t[0] == '-')
        ++end;
    bool digit = false;
    for (; end < t.length(); ++end)
    {
        const auto ch = t[end];
        if (std::iswdigit ((wint_t) ch))
            digit = true;
        else if (ch != '.')
            break;
    }
    if (! digit)
        return false;

    number = t.substring (0, end).getDoubleValue() * sign;
    suffix = pan ? juce::String ("pan") : t.substring (end).trim();
    return true;
}

int ValueEntryListener::unitKind (const juce::String& text)
{
    const auto lower = text.toLowerCase();
    if (lower.contains ("db"))
        return 3;
    if (lower.contains ("hz"))
        return 1;
    // Seconds need the space before the "s", so that words ending in s are not taken for a time.
    if (lower.endsWith ("ms") || lower.endsWith (" s"))
        return 2;
    if (lower.trim() == "c" || lower.startsWith ("l") || lower.startsWith ("r"))
        return 4;
    return 0;
}

// With kind 1, "2" against a reference of "1.5 kHz" gives 2000, while "440 Hz" stays 440 because a
// typed suffix wins over the reference. With kind 2, "250 ms" gives 0.25. Other kinds return x
// unchanged.
double ValueEntryListener::toBaseUnit (int kind, double x, const juce::String& suffixIn, const juce::String& reference)
{
    const auto suffix = suffixIn.trim().toLowerCase();
    if (kind == 1)
    {
        if (suffix.startsWith ("k") || (suffix.isEmpty() && reference.containsIgnoreCase ("kHz")))
            return x * 1000.0;
    }
    else if (kind == 2)
    {
        if (suffix.startsWith ("ms") || (suffix.isEmpty() && reference.toLowerCase().endsWith ("ms")))
            return x * 0.001;
    }
    return x;
}

// Goes from the most specific reading to the most general: the control's own parser, its choices,
// the slider's text conversion, the text of each step, and last a number scaled by unit. The first
// that succeeds decides, and the result is kept within the slider's range.
bool ValueEntryListener::parseTyped (juce::Slider& s, const juce::String& typed, double& result)
{
    const auto t = typed.trim();
    if (t.isEmpty())
        return false;

    const double min = s.getMinimum(), max = s.getMaximum(), interval = s.getInterval();
    const auto clamp = [&] (double v) { return juce::jlimit (min, max, v); };
    auto* number = dynamic_cast<DragNumber*> (&s);
    auto* field = dynamic_cast<ValueField*> (&s);

    if (number != nullptr && number->parseText)
        if (double v = 0.0; number->parseText (t, v))
        {
            result = clamp (v);
            return true;
        }

    if (field != nullptr && field->choices)
        for (double c : field->choices())
            if (matches (displayText (s, c), t))
            {
                result = clamp (c);
                return true;
            }

    // Accepted only when the value converts back to the typed text, because a text conversion can
    // return a number for text it did not understand.
    if (const double d = s.getValueFromText (t); min <= d && d <= max && matches (s.getTextFromValue (d), t))
    {
        result = d;
        return true;
    }

    // Tries the displayed text of each step, at most about 4096 of them; a continuous slider has
    // none to try. Where several steps show the same text, the lowest wins.
    if (interval > 0.0 && (max - min) / interval <= 4096.0)
    {
        const auto tNoSpace = t.removeCharacters (" ");
        for (int i = 0;; ++i)
        {
            const double g = min + interval * i;
            // Half a step of tolerance keeps rounding from losing the last step; clamp() brings a
            // slight overshoot back to max.
            if (g > max + interval / 2.0)
                break;
            const auto shown = displayText (s, g);
            if (matches (shown, t) || shown.trim().removeCharacters (" ").equalsIgnoreCase (tNoSpace))
            {
                result = clamp (g);
                return true;
            }
        }
    }

    const double current = s.getValue();
    const auto fc = displayText (s, current);
    // The control has wording of its own. If that is no number, or a fraction such as "1/8" (split
    // into 1 and "/8"), a typed number has no scale to be read on.
    if (s.getTextFromValue (current) != fc)
    {
        double n = 0.0;
        juce::String suffix;
        if (! splitNumber (fc, n, suffix) || suffix.containsChar ('/'))
            return false;
    }

    double u = 0.0;
    juce::String suffix;
    if (! splitNumber (t, u, suffix))
        return false;

    const auto fmin = displayText (s, min);
    const auto fmax = displayText (s, max);
    // The maximum's text decides the unit; the current text is asked only when that shows none.
    int kind = unitKind (fmax);
    if (kind == 0)
        kind = unitKind (fc);

    if (kind == 3)
    {
        // Decibels become a linear gain: -6 gives about 0.501. The marker for minus infinity gives
        // min, and other values of -200 or less give 0. The gain is used only if the control
        // displays it in dB.
        const double v = u <= -1.0e8 ? min : u > -200.0 ? std::pow (10.0, u * 0.05) : 0.0;
        if (displayText (s, v).containsIgnoreCase ("dB"))
        {
            result = clamp (v);
            return true;
        }
    }

    double a = 0.0, b = 0.0;
    juce::String sa, sb;
    if (splitNumber (fmin, a, sa) && splitNumber (fmax, b, sb) && unitKind (fmin) != 3)
    {
        const double D = toBaseUnit (kind, a, sa, fmin);
        const double E = toBaseUnit (kind, b, sb, fmax);
        // Maps linearly from displayed range to slider range. For a pan of -1 to 1 shown as "L100"
        // to "R100", "L30" gives (-30 + 100) * 2 / 200 - 1 = -0.3. The test keeps equal end texts
        // from dividing by zero.
        if (std::abs (E - D) > 1.0e-12 && max > min)
        {
            // A number typed without a unit takes that of the current display: "2" means 2 kHz
            // while "1.5 kHz" shows, but 2 Hz while "800 Hz" shows.
            const double U = toBaseUnit (kind, u, suffix, fc);
            result = clamp ((U - D) * (max - min) / (E - D) + min);
            return true;
        }
    }

    // With no usable scale the number is taken as the slider's own value.
    result = clamp (u);
    return true;
}
