/*
 * Paints a playable piano strip and colours each key by what makes it sound. A frame tick copies
 * the arpeggiator's and the clip player's note bits into a cache, asks for a repaint of the keys
 * whose bits flipped, then runs the base class's own key check. Painting later turns the cache and
 * the held and hover flags into a KeyLook, and that into colours, bevel and shadow. Computer keys
 * go through the base class; a note they turn on starts a slower poll that releases held notes
 * once the keys go elsewhere.
 */
#include "ui/pages/keys/TavrinKeyboard.h"

#include "plugin/TavrinAudioProcessor.h"
#include "plugin/clips/ClipBank.h"
#include "sequencer/arp/ArpEngineTypes.h"
#include "ui/look/HardwareSurfaces.h"
#include "ui/look/ThemeState.h"
#include "ui/look/UiColours.h"
#include "ui/widgets/FloatingWindowKeys.h"

#include <bit>
#include <cmath>

namespace
{
    /** True when area, grown to whole pixels and 4 more on each side, meets the clip region. */
    bool needsDrawing (const juce::Graphics& g, juce::Rectangle<float> area)
    {
        // A white key's separator reaches 0.6 pixels past its area and a black key's shadow 2, so
        // the margin of 4 keeps a key whose overhang touches the clip region from being skipped.
        return g.clipRegionIntersects (area.getSmallestIntegerContainer().expanded (4));
    }

    /** A rectangle whose bottom corners are rounded by (cx, cy) and top corners square. */
    juce::Path tavrinKeyboardBottomRounded (juce::Rectangle<float> r, float cx, float cy)
    {
        juce::Path p;
        p.addRoundedRectangle (r.getX(), r.getY(), r.getWidth(), r.getHeight(), cx, cy, false, false, true, true);
        return p;
    }

    juce::ColourGradient tavrinKeyboardVerticalGradient (juce::Colour top, float y1, juce::Colour bottom, float y2)
    {
        return juce::ColourGradient (top, 0.0f, y1, bottom, 0.0f, y2, false);
    }

    bool isSounding (TavrinKeyboard::KeyLook look) noexcept
    {
        return look == TavrinKeyboard::KeyLook::arp || look == TavrinKeyboard::KeyLook::clip;
    }

    // Call this only for a look that isSounding accepts: it tests for arp alone, so down, over and
    // idle would come out in the clip colour.
    juce::Colour soundingColour (TavrinKeyboard::KeyLook look) noexcept
    {
        return juce::Colour (look == TavrinKeyboard::KeyLook::arp ? TavrinKeyboard::arpColour : TavrinKeyboard::clipColour);
    }
}

//==============================================================================
TavrinKeyboard::TavrinKeyboard (TavrinAudioProcessor& p, juce::MidiKeyboardState& keys)
    : juce::MidiKeyboardComponent (keys, juce::MidiKeyboardComponent::horizontalKeyboard), processor (p), keyboardState (keys)
{
    // Fills the cache first, so notes already sounding when the keyboard is built have their
    // colours at the first paint.
    repaintChangedKeys();
    stockTimer().stopTimer();
    repaintTimer.startFrames();
}

TavrinKeyboard::~TavrinKeyboard()
{
    focusWatch.stopTimer();
    repaintTimer.stopFrames();
}

//==============================================================================
bool TavrinKeyboard::keysReachHere() const
{
    const auto reaches = [this] (const juce::Component& c) {
        return c.getTopLevelComponent() == getTopLevelComponent() || FloatingWindowKeys::passesKeys (c);
    };
    // Keys go to the focused component; with none, to the window that has the system's focus;
    // and while a modal component (a menu) blocks that one, to the modal component.
    const juce::Component* target = juce::Component::getCurrentlyFocusedComponent();
    for (int i = juce::ComponentPeer::getNumPeers(); target == nullptr && --i >= 0;)
        if (auto* peer = juce::ComponentPeer::getPeer (i); peer != nullptr && peer->isFocused())
            target = &peer->getComponent();
    if (target == nullptr)
        return false;
    if (target->isCurrentlyBlockedByAnotherModalComponent())
        if (const auto* modal = juce::Component::getCurrentlyModalComponent())
            target = modal;
    return reaches (*target);
}

bool TavrinKeyboard::keyStateChanged (bool isKeyDown)
{
    const auto used = juce::MidiKeyboardComponent::keyStateChanged (isKeyDown);
    // A running watch is left alone: starting it again would restart the countdown and clear
    // missedLooks, so keys pressed in quick succession could keep putting off the look.
    if (used && isKeyDown && ! focusWatch.isTimerRunning())
    {
        focusWatch.missedLooks = 0;
        focusWatch.startTimer (100);
    }
    return used;
}

void TavrinKeyboard::FocusWatch::timerCallback()
{
    // The stock keyboard lets its keys go when it loses the focus itself; here the keys come
    // through the editor and the floating windows as well, and a key-up that goes to another
    // application never comes back. On its way between two of the app's windows the focus
    // rests nowhere for a moment: only a second miss in a row counts.
    const auto channelBit = 1 << (owner.getMidiChannel() - 1);
    // Any note on in the keyboard's channel keeps the watch going, whatever turned it on. Channel
    // 1 gives mask 1, channel 10 gives 512.
    bool anyOn = false;
    for (int note = 0; note < 128 && ! anyOn; ++note)
        anyOn = owner.keyboardState.isNoteOnForChannels (channelBit, note);
    if (! anyOn)
    {
        stopTimer();
        return;
    }
    missedLooks = owner.keysReachHere() ? 0 : missedLooks + 1;
    // Looks are 100 ms apart, so notes end roughly 100 to 200 ms after the keys stop arriving; a
    // single good look in between puts the count back to 0.
    if (missedLooks >= 2)
    {
        stopTimer();
        // Calls the base class's handler directly, as though the focus had been lost here, because
        // that is where the stock keyboard releases the keys it holds down.
        owner.juce::MidiKeyboardComponent::focusLost (juce::Component::focusChangedDirectly);
    }
}

//==============================================================================
juce::Timer& TavrinKeyboard::stockTimer() noexcept
{
    return (juce::Timer&) *this;
}

// The constructor stops the stock timer, so its callback has to be run from here; without that
// call, keys held or released in the keyboard state would not be repainted.
void TavrinKeyboard::RepaintTimer::timerCallback()
{
    owner.repaintChangedKeys();
    // The stock check: repaints the keys whose state changed since its last look.
    owner.stockTimer().timerCallback();
}

void TavrinKeyboard::repaintChangedKeys()
{
    const auto& arpSet = processor.arpStatus().sounding;
    const auto& clipSet = processor.clipBank().playerStatus().soundingKeys;

    for (size_t i = 0; i < 4; ++i)
    {
        const auto arpWord = arpSet[i].load (std::memory_order_relaxed);
        const auto clipWord = clipSet[i].load (std::memory_order_relaxed);
        // XOR leaves a 1 for a note that started or stopped since the last call, and OR joins the
        // two sources, so a key that changed in both is repainted once.
        auto changed = (arpWord ^ arpNotes[i]) | (clipWord ^ clipNotes[i]);
        arpNotes[i] = arpWord;
        clipNotes[i] = clipWord;

        // Clearing the lowest set bit each time makes the loop run once per changed note. Bit 28
        // of word 1 gives note 32 + 28 = 60.
        for (; changed != 0; changed &= changed - 1)
        {
            const auto note = 32 * (int) i + std::countr_zero (changed);
            if (note < getRangeStart() || note > getRangeEnd())
                continue;

            const auto r = getRectangleForKey (note);
            const auto left = (int) std::floor (r.getX());
            const auto top = (int) std::floor (r.getY());
            // Rounds outward: a key from x 100.3 to 120.6 has left 100 and width 121 - 100 + 4 =
            // 25, and the repaint covers 98 to 123.
            const auto width = juce::jmax (0, (int) std::ceil (r.getRight()) - left + 4);
            const auto height = juce::jmax (0, (int) std::ceil (r.getBottom()) - top);
            repaint (left - 2, top, width, height);
        }
    }
}

TavrinKeyboard::KeyLook TavrinKeyboard::keyLook (int note, bool isDown, bool isOver) const noexcept
{
    // Notes outside 0..127 have no bit in the cache and would index past its four words, so they
    // are judged by the flags alone. Note 60 is bit 28 of word 1.
    if (juce::isPositiveAndBelow (note, 128))
    {
        const auto word = (size_t) (note / 32);
        const auto bit = 1u << (note % 32);
        if ((arpNotes[word] & bit) != 0)
            return KeyLook::arp;
        if ((clipNotes[word] & bit) != 0)
            return KeyLook::clip;
    }
    if (isDown)
        return KeyLook::down;
    return isOver ? KeyLook::over : KeyLook::idle;
}

TavrinKeyboard::WhiteColours TavrinKeyboard::whiteColours (KeyLook look) noexcept
{
    switch (look)
    {
        case KeyLook::arp:
        case KeyLook::clip:
        {
            const auto base = soundingColour (look);
            // The bevel of 2 instead of 5 lengthens the face by 3 pixels, which makes a sounding
            // or held key look pushed down.
            return { base.brighter (0.35f), base, 2.0f };
        }
        case KeyLook::down:
            return { juce::Colour (UiColours::keyHeld), juce::Colour (heldColour).withSaturation (0.45f).brighter (0.2f), 2.0f };
        case KeyLook::over:
            return { juce::Colour (UiColours::ivoryTop).brighter (0.05f), juce::Colour (UiColours::ivoryBottom).brighter (0.06f), 5.0f };
        case KeyLook::idle:
            break;
    }
    return { juce::Colour (UiColours::ivoryTop), juce::Colour (UiColours::ivoryBottom), 5.0f };
}

TavrinKeyboard::BlackColours TavrinKeyboard::blackColours (KeyLook look) noexcept
{
    switch (look)
    {
        case KeyLook::arp:
        case KeyLook::clip:
        {
            const auto s = soundingColour (look);
            return { s.darker (0.15f), s.darker (0.6f), s.brighter (0.2f) };
        }
        case KeyLook::down:
            return { juce::Colour (heldColour).darker (0.8f), juce::Colour (UiColours::ebonyBottom), juce::Colour (heldColour).darker (0.2f) };
        case KeyLook::over:
            return { juce::Colour (UiColours::ebonyFace), juce::Colour (UiColours::ebonyBottom), juce::Colour (UiColours::ebonyEdgeHeld) };
        case KeyLook::idle:
            break;
    }
    return { juce::Colour (UiColours::ebonyFace), juce::Colour (UiColours::ebonyBottom), juce::Colour (UiColours::ebonyTop) };
}

juce::String TavrinKeyboard::octaveLabel (int note)
{
    // The sign test is needed because -12 % 12 is also 0 in C++. Note 0 gives C-2; note 21 leaves
    // a remainder of 9 and gets no label.
    if (note < 0 || note % 12 != 0)
        return {};
    return "C" + juce::String (note / 12 - 2);
}

//==============================================================================
void TavrinKeyboard::paint (juce::Graphics& g)
{
    juce::MidiKeyboardComponent::paint (g);

    const auto w = (float) getWidth();
    if (currentTheme == Theme::studioHardware2)
    {
        g.setGradientFill (tavrinKeyboardVerticalGradient (HardwareColours::keyBedTop, 0.0f, HardwareColours::keyBedBottom, 4.0f));
        g.fillRect (0.0f, 0.0f, w, 4.0f);
        g.setColour (juce::Colour (heldColour).withAlpha ((juce::uint8) 140));
        g.fillRect (0.0f, 3.0f, w, 1.0f);
        g.setColour (juce::Colour (UiColours::blackAt140));
        g.fillRect (0.0f, 4.0f, w, 1.0f);
    }
    else
    {
        g.setGradientFill (tavrinKeyboardVerticalGradient (juce::Colour (UiColours::keyFeltTop), 0.0f, juce::Colour (UiColours::keyFeltBottom), 3.0f));
        g.fillRect (0.0f, 0.0f, w, 3.0f);
        g.setColour (juce::Colour (UiColours::blackAt140));
        g.fillRect (0.0f, 3.0f, w, 1.0f);
    }
}

// At a width of 800, x 830 becomes 799. The jmax calls keep each upper limit from dropping under
// its lower one while the keyboard has no size.
void TavrinKeyboard::mouseDrag (const juce::MouseEvent& e)
{
    // Clamping keeps a glissando dragged past either end (or above or below the keys) on the
    // key of that column instead of letting it drop out.
    const juce::Point<float> clamped (juce::jlimit (0.0f, juce::jmax (0.0f, (float) getWidth() - 1.0f), e.position.x),
                                      juce::jlimit (1.0f, juce::jmax (1.0f, (float) getHeight() - 2.0f), e.position.y));
    if (clamped != e.position)
        juce::MidiKeyboardComponent::mouseDrag (e.withNewPosition (clamped));
    else
        juce::MidiKeyboardComponent::mouseDrag (e);
}

//==============================================================================
void TavrinKeyboard::drawWhiteNote (int note, juce::Graphics& g, juce::Rectangle<float> area, bool isDown, bool isOver,
                                    juce::Colour, juce::Colour)
{
    if (! needsDrawing (g, area))
        return;
    ++keysDrawn;

    const auto look = keyLook (note, isDown, isOver);
    const auto lit = isSounding (look) || look == KeyLook::down;
    const auto colours = whiteColours (look);
    const auto d = colours.bevel;

    const auto x = area.getX(), y = area.getY(), w = area.getWidth(), h = area.getHeight();
    // The body stops 0.6 pixels short of the area on both sides, and the 1.2 pixel separator drawn
    // later is centred on the right edge, filling the gap between two neighbours.
    const auto bx = x + 0.6f;
    const auto bw = juce::jmax (w - 1.2f, 0.0f);
    const auto bh = juce::jmax (h, 0.0f);
    const auto bottom = y + bh;
    const auto faceHeight = juce::jmax (bh - d, 0.0f);

    g.setGradientFill (tavrinKeyboardVerticalGradient (colours.top, y, colours.bottom, bottom - d));
    g.fillPath (tavrinKeyboardBottomRounded ({ bx, y, bw, bh }, juce::jmin (bw / 2.0f, 3.0f), juce::jmin (bh / 2.0f, 3.0f)));

    g.setGradientFill (tavrinKeyboardVerticalGradient (colours.bottom.darker (0.12f), bottom - d, colours.bottom.darker (0.35f), bottom));
    g.fillRoundedRectangle (bx, bottom - d, bw, d, 2.5f);

    g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 140));
    g.fillRect (bx, y, 1.0f, faceHeight);
    g.setColour (juce::Colours::black.withAlpha ((juce::uint8) 26));
    g.fillRect (bx + bw - 1.5f, y, 1.5f, faceHeight);

    const auto shadowDepth = lit ? 14.0f : 9.0f;
    g.setGradientFill (tavrinKeyboardVerticalGradient (juce::Colours::black.withAlpha (lit ? 0.45f : 0.32f), y,
                                         juce::Colours::black.withAlpha (0.0f), y + shadowDepth));
    g.fillRect (bx, y, bw, shadowDepth);

    g.setColour (juce::Colour (UiColours::keyLabelInk).withAlpha ((juce::uint8) 204));
    g.fillRect (x + w - 0.6f, y, 1.2f, h);

    // Keys of 12.2 pixels or narrower go without a label. With bh 100 the text box ends at y + 93
    // when idle and y + 96 when lit, so the label sinks with the key.
    if (note % 12 == 0 && bw > 11.0f)
    {
        const auto a = juce::jmax (bh - d - 2.0f, 0.0f);
        const auto b = juce::jmin (a, 12.0f);
        g.setColour (lit ? juce::Colours::black.withAlpha (0.55f) : juce::Colour (UiColours::keyLabel));
        g.setFont (juce::Font (juce::jmin (bw * 0.55f, 10.0f), juce::Font::bold));
        g.drawText (octaveLabel (note), juce::Rectangle<float> (bx, y + a - b, bw, b), juce::Justification::centred, true);
    }
}

void TavrinKeyboard::drawBlackNote (int note, juce::Graphics& g, juce::Rectangle<float> area, bool isDown, bool isOver,
                                    juce::Colour)
{
    if (! needsDrawing (g, area))
        return;
    ++keysDrawn;

    const auto look = keyLook (note, isDown, isOver);
    const auto lit = isSounding (look) || look == KeyLook::down;
    const auto colours = blackColours (look);

    const auto x = area.getX(), y = area.getY(), w = area.getWidth(), h = area.getHeight();

    g.setColour (juce::Colours::black.withAlpha ((juce::uint8) 71));
    // The shadow ends 2 pixels right of the key, the furthest sideways overhang of the drawing;
    // the repaint margin in repaintChangedKeys matches it.
    g.fillRoundedRectangle (x + 1.0f, y + 1.0f, w + 1.0f, h, 2.5f);

    g.setColour (colours.dark);
    g.fillPath (tavrinKeyboardBottomRounded (area, juce::jmin (w / 2.0f, 2.5f), juce::jmin (h / 2.0f, 2.5f)));

    // v is the height of the front lip. With h 60 it is 7.8 pixels at rest and 3.6 when lit, so
    // the face grows from 52.2 to 56.4 and the key looks pressed.
    const auto v = h * (lit ? 0.06f : 0.13f);
    const auto fh = juce::jmax (h - v, 0.0f);
    g.setGradientFill (tavrinKeyboardVerticalGradient (colours.top, y, colours.main, y + fh));
    g.fillRoundedRectangle (x + 0.13f * w, y, 0.74f * w, fh, 1.5f);

    g.setGradientFill (tavrinKeyboardVerticalGradient (colours.main.brighter (0.25f), y + fh, colours.dark, y + h));
    g.fillRect (x + 1.0f, y + fh, juce::jmax (w - 2.0f, 0.0f), juce::jmax (v - 1.0f, 0.0f));

    g.setColour (juce::Colours::white.withAlpha (lit ? 0.12f : 0.2f));
    g.fillRect (x + 0.13f * w, y + 2.0f, 1.0f, juce::jmax (fh - 2.0f, 0.0f));
}
