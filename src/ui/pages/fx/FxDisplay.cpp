/*
 * Shows an effect's picture and, for some kinds, lets the user drag its parameters on it. paint
 * works out the animation time and paintAt sends a Frame to the drawing routine of the display's
 * kind. A drag runs from mouseDown, which picks a target and opens the host gestures, through
 * applyDrag, which turns positions into parameter values, to mouseUp, which closes the same
 * gestures. Drawing and dragging both build parameter ids through idOf, so they address the same
 * bus and effect instance.
 */
#include "ui/pages/fx/FxDisplay.h"

#include "fx/FxParamId.h"
#include "fx/FxRegistry.h"
#include "plugin/TavrinAudioProcessor.h"
#include "plugin/params/PlainValues.h"
#include "plugin/racks/FxRackState.h"
#include "ui/Prompts.h"
#include "ui/look/PanelPainters.h"
#include "ui/look/UiColours.h"
#include "ui/pages/filter/FilterResponse.h"
#include "ui/pages/fx/FxDisplayDrawing.h"
#include "ui/widgets/EditorModSources.h"

#include <juce_dsp/juce_dsp.h>

#include <array>
#include <cmath>
#include <limits>

namespace
{
    // Null means the kind has no tooltip; the constructor then sets none.
    const char* tooltipOf (int kind)
    {
        switch (kind)
        {
            case FxDisplay::Convolve: return "Drop a WAV here (or click) to load your own impulse";
            case FxDisplay::DelayBand:
                return "Drag: the band the echoes keep (left / right = FREQ, up / down = Q). Double-click: live spectrum";
            case FxDisplay::DistortionFilter:
                return "Drag: filter frequency and Q. The strip at the bottom morphs low pass > band pass > high pass";
            case FxDisplay::DistortionCurve: return "Drag up / down: drive";
            case FxDisplay::Equalizer: return "Drag a band point: frequency and gain. Mouse wheel on a point: its Q";
            case FxDisplay::Filter: return "Drag: cutoff (left / right) and resonance (up / down)";
            default: return nullptr;
        }
    }

    namespace FxNames = FxParam;

    /** The suffix of one of Unit's parameters (FxParamNames.h). */
    template <typename Unit>
    juce::String suffixOf (int position)
    {
        return Fx::paramSuffix<Unit> (position);
    }

    // Parallel tables: index 0 is the low band, 1 the middle and 2 the high one. dragTarget and
    // nearestEqBand use the same index.
    const int eqFreq[] { FxNames::Eq::lowFreq, FxNames::Eq::midFreq, FxNames::Eq::highFreq };
    const int eqGain[] { FxNames::Eq::lowGain, FxNames::Eq::midGain, FxNames::Eq::highGain };
    const int eqQ[] { FxNames::Eq::lowQ, FxNames::Eq::midQ, FxNames::Eq::highQ };

    /** The frequency-only transform shared by every display for the life of the process. */
    juce::dsp::FFT& sharedFft()
    {
        // Order 10 means 1024 samples. The feed's ring must have that length for the bin numbers
        // in spectrumLevels to be right. The object is shared, so use it from one thread only.
        static juce::dsp::FFT fft (10);
        return fft;
    }

    /** The Hann window over the feed's ring, worked out once. */
    const std::array<float, FxDisplayFeed::ringSize>& spectrumWindow()
    {
        static const auto window = [] {
            constexpr int size = FxDisplayFeed::ringSize;
            std::array<float, size> w {};
            // Dividing by size - 1 makes the window symmetric: 0 at both ends and close to 1 in
            // the middle, which hides the jump where the ring is cut open.
            for (int i = 0; i < size; ++i)
                w[(size_t) i] = 0.5f - 0.5f * std::cos (juce::MathConstants<float>::twoPi * (float) i / (float) (size - 1));
            return w;
        }();
        return window;
    }
}

FxDisplay::FxDisplay (TavrinAudioProcessor& p, int b, Fx::Slot s, int k, juce::Colour c)
    : processor (p), bus (juce::jlimit (0, 2, b)), slot (s), kind (k), colour (c)
{
    if (const auto* tip = tooltipOf (kind))
        setTooltip (tip);
    // A range test, so the kinds that react to dragging must keep neighbouring values from
    // DelayBand to Filter.
    if (kind >= DelayBand && kind <= Filter)
        setMouseCursor (juce::MouseCursor::DraggingHandCursor);
}

FxDisplay::~FxDisplay() = default;

//==============================================================================
juce::String FxDisplay::idOf (const juce::String& suffix) const
{
    const auto type = juce::jlimit (0, Fx::numTypes - 1, slot.type);
    // Splitters use instance 0 whatever the slot says; feed() applies the same rule so that
    // parameters and signal belong together.
    return Fx::paramId (type, suffix, bus, Fx::isSplitter (type) ? 0 : slot.instance);
}

float FxDisplay::paramValue (const juce::String& suffix) const
{
    return getParameterValue (processor.apvts, idOf (suffix));
}

juce::RangedAudioParameter* FxDisplay::parameterFor (const juce::String& suffix) const
{
    return processor.apvts.getParameter (idOf (suffix));
}

void FxDisplay::setParamValue (const juce::String& suffix, float value)
{
    auto* p = parameterFor (suffix);
    // Infinite and NaN values stop here, before they can reach the host or the stored state.
    if (p == nullptr || ! std::isfinite (value))
        return;
    PlainValues::set (*p, value);
}

// Hosts group the changes between begin and end into one edit, so each begin needs exactly one
// matching end.
void FxDisplay::setGesture (const juce::String& suffix, bool begin)
{
    if (auto* p = parameterFor (suffix))
    {
        if (begin)
            p->beginChangeGesture();
        else
            p->endChangeGesture();
    }
}

const FxDisplayFeed& FxDisplay::feed() const noexcept
{
    const auto instance = Fx::isSplitter (slot.type) ? 0 : juce::jlimit (0, 2, slot.instance);
    return processor.fxRackState().displayFeed (bus, instance);
}

// mouseDown and mouseUp both walk this list, so begun and ended gestures match. An empty list
// marks a kind that cannot be dragged. The equalizer's list only says that it can be; its gestures
// cover just the grabbed band.
juce::StringArray FxDisplay::draggedParameters() const
{
    switch (kind)
    {
        case DelayBand: return { suffixOf<FxNames::Delay> (FxNames::Delay::freq), suffixOf<FxNames::Delay> (FxNames::Delay::q) };
        case DistortionFilter:
            return { suffixOf<FxNames::Distortion> (FxNames::Distortion::freq), suffixOf<FxNames::Distortion> (FxNames::Distortion::q),
                     suffixOf<FxNames::Distortion> (FxNames::Distortion::filtType) };
        case DistortionCurve: return { suffixOf<FxNames::Distortion> (FxNames::Distortion::drive) };
        case Equalizer:
            return { suffixOf<FxNames::Eq> (FxNames::Eq::lowFreq),  suffixOf<FxNames::Eq> (FxNames::Eq::lowGain),  suffixOf<FxNames::Eq> (FxNames::Eq::midFreq),
                     suffixOf<FxNames::Eq> (FxNames::Eq::midGain),  suffixOf<FxNames::Eq> (FxNames::Eq::highFreq), suffixOf<FxNames::Eq> (FxNames::Eq::highGain) };
        case Filter: return { suffixOf<FxNames::Filter> (FxNames::Filter::aCut), suffixOf<FxNames::Filter> (FxNames::Filter::aRes) };
        default: return {};
    }
}

//==============================================================================
juce::Rectangle<float> FxDisplay::plotArea() const noexcept
{
    return getLocalBounds().toFloat().reduced (6.0f, 5.0f);
}

float FxDisplay::xOfFrequency (float hz) const noexcept
{
    const auto r = plotArea();
    // Logarithmic over three decades: 20 Hz is the left edge, 200 Hz a third of the way, 20 kHz
    // the right edge. Lower values are held at the left edge, while higher ones run past the
    // right.
    return r.getX() + r.getWidth() * std::log (juce::jmax (hz, 20.0f) / 20.0f) / std::log (1000.0f);
}

float FxDisplay::yOfValue (float v, float lo, float hi) const noexcept
{
    const auto r = plotArea();
    const auto span = hi - lo;
    // Written as a negated test so that a NaN span is caught as well as an empty one, before the
    // division.
    if (! (std::abs (span) > 0.0f))
        return r.getBottom();
    return r.getBottom() + (r.getY() - r.getBottom()) * (juce::jlimit (lo, hi, v) - lo) / span;
}

//==============================================================================
void FxDisplay::paint (juce::Graphics& g)
{
    const auto on = paramValue (Fx::onSuffix) > 0.5f;
    // While the effect is off, time runs at a quarter of the speed, so the animation slows down
    // instead of stopping.
    paintAt (g, juce::Time::getMillisecondCounterHiRes() * 0.001 * (on ? 1.0 : 0.25));
}

void FxDisplay::paintAt (juce::Graphics& g, double seconds)
{
    drawScreen (g, getLocalBounds().toFloat(), 4.0f);

    // Restores the clip on return, so the 2 px inset that keeps drawings off the frame does not
    // leak to the caller.
    const juce::Graphics::ScopedSaveState saved (g);
    g.reduceClipRegion (getLocalBounds().reduced (2));
    if (g.getClipBounds().isEmpty())
        return;

    Frame f;
    f.r = plotArea();
    f.on = paramValue (Fx::onSuffix) > 0.5f;
    f.c = colour.withMultipliedAlpha (f.on ? 1.0f : 0.45f);
    f.t = seconds;

    switch (kind)
    {
        case Bode: drawBode (g, f); break;
        case Chorus: drawChorus (g, f); break;
        case Compressor: drawCompressor (g, f); break;
        case Convolve: drawConvolve (g, f); break;
        case DelayBand: drawDelayBand (g, f); break;
        case DistortionFilter: drawDistortionFilter (g, f); break;
        case DistortionCurve: drawDistortionCurve (g, f); break;
        case Equalizer: drawEqualizer (g, f); break;
        case Filter: drawFilter (g, f); break;
        case Flanger: drawFlanger (g, f); break;
        case Hyper: drawHyper (g, f); break;
        case Dimension: drawDimension (g, f); break;
        case Phaser: drawPhaser (g, f); break;
        case Reverb: drawReverb (g, f); break;
        case Utility: drawUtility (g, f); break;
        case Limiter: drawLimiter (g, f); break;
        case Splitter: drawSplitter (g, f); break;
        default: break;
    }
}

//==============================================================================
void FxDisplay::spectrumLevels (const FxDisplayFeed& feed, int type, double sampleRate, float* levels)
{
    constexpr int size = FxDisplayFeed::ringSize;
    // Twice the ring length, because JUCE's frequency-only transform works in place and needs the
    // extra room.
    std::array<float, 2 * size> data {};
    const auto* ring = feed.ring (type);
    const auto start = feed.ringPos[(size_t) juce::jlimit (0, FxDisplayFeed::numTypes - 1, type)].load (std::memory_order_relaxed);
    const auto& window = spectrumWindow();
    // The mask wraps the index round the ring and works only while its size is a power of two.
    for (int i = 0; i < size; ++i)
        data[(size_t) i] = ring[(start + i) & (size - 1)] * window[(size_t) i];

    sharedFft().performFrequencyOnlyForwardTransform (data.data());

    const auto rate = sampleRate > 0.0 && std::isfinite (sampleRate) ? sampleRate : 48000.0;
    for (int i = 0; i <= 120; ++i)
    {
        const auto f = 20.0 * std::pow (1000.0, i / 120.0);
        // At 48 kHz with 1024 samples, 200 Hz falls at 4.27 and reads bin 4. 20 Hz would give bin
        // 0, the constant offset, so the lower limit is 1.
        const auto bin = juce::jlimit (1, size / 2 - 1, (int) (f / rate * size));
        // A full-scale sine under a Hann window peaks at about a quarter of the transform size, so
        // 256 / 1024 * 4 = 1, which is 0 dB.
        const auto m = data[(size_t) bin] / (float) size * 4.0f;
        // Silence is given the -80 dB floor directly, since its logarithm would be minus infinity.
        levels[i] = m > 0.0f ? juce::jmax (-80.0f, 20.0f * std::log10 (m)) : -80.0f;
    }
}

void FxDisplay::drawLiveSpectrum (juce::Graphics& g, const Frame& f, float alpha) const
{
    float levels[121];
    spectrumLevels (feed(), slot.type, processor.getSampleRate(), levels);

    // A graph of x: filled column by column rather than stroked as a path.
    const auto points = graphPoints (120, [&] (int i) {
        // Must stay the same formula as in spectrumLevels, or the levels would be drawn at the
        // wrong frequencies.
        const auto hz = 20.0f * std::pow (1000.0f, (float) i / 120.0f);
        // -72 dB and below lie on the bottom edge, -36 dB halfway and 0 dB at the top.
        const auto y = f.r.getBottom() - f.r.getHeight() * (juce::jlimit (-72.0f, 0.0f, levels[i]) + 72.0f) / 72.0f;
        return juce::Point<float> (xOfFrequency (hz), y);
    });
    fillGraphStroke (g, points, juce::Colour (UiColours::fxGraphGreen).withAlpha (alpha), 1.2f);
}

//==============================================================================
int FxDisplay::nearestEqBand (juce::Point<float> position, bool xOnly) const
{
    const auto W = (float) getWidth(), H = (float) getHeight();
    auto best = 0;
    auto bestDistance = std::numeric_limits<float>::max();
    for (int b = 0; b < 3; ++b)
    {
        // Uses the full component width, not plotArea, to mirror the mapping in applyDrag; change
        // the two together.
        const auto x = std::log (juce::jmax (valueOf<FxNames::Eq> (eqFreq[b]), 20.0f) / 20.0f) * W / std::log (1000.0f);
        // -18 dB lies 6 px above the bottom and +18 dB 6 px below the top: at a height of 100, 0
        // dB is at y = 50.
        const auto y = (H - 6.0f) + (6.0f - (H - 6.0f)) * (valueOf<FxNames::Eq> (eqGain[b]) + 18.0f) / 36.0f;
        const auto d = xOnly ? std::abs (position.x - x) : position.getDistanceFrom ({ x, y });
        if (d < bestDistance)
        {
            bestDistance = d;
            best = b;
        }
    }
    return best;
}

void FxDisplay::mouseDown (const juce::MouseEvent& e)
{
    dragging = false;

    if (kind == Filter && e.mods.isPopupMenu())
    {
        // The view menu reports back later, so the display is held weakly in case it has been
        // deleted.
        juce::Component::SafePointer<FxDisplay> self (this);
        FilterResponse::showViewMenu (*this, viewMode(), [self] (int mode) {
            if (self != nullptr)
                self->setViewMode (mode);
        });
        return;
    }

    if (kind == Convolve)
    {
        chooseIrFile();
        return;
    }

    const auto suffixes = draggedParameters();
    if (suffixes.isEmpty())
        return;

    dragging = true;
    dragTarget = 0;

    if (kind == Equalizer)
    {
        dragTarget = nearestEqBand (e.position, false);
        setGesture (suffixOf<FxNames::Eq> (eqFreq[dragTarget]), true);
        setGesture (suffixOf<FxNames::Eq> (eqGain[dragTarget]), true);
        // Returns without applyDrag, so pressing near a point only grabs it; its values change
        // with the first movement.
        return;
    }

    // A press in the bottom 16 px grabs the filter shape. The choice is made once here, so leaving
    // the strip during the drag does not switch parameters.
    if (kind == DistortionFilter && e.getMouseDownY() > getHeight() - 16)
        dragTarget = 1;
    if (kind == DistortionCurve)
        driveAtDown = valueOf<FxNames::Distortion> (FxNames::Distortion::drive);

    // Gestures open before applyDrag, so the change made by the press itself belongs to the same
    // edit.
    for (const auto& s : suffixes)
        setGesture (s, true);
    applyDrag (e.position, e.mouseDownPosition);
}

void FxDisplay::mouseDrag (const juce::MouseEvent& e)
{
    if (dragging)
        applyDrag (e.position, e.mouseDownPosition);
}

void FxDisplay::applyDrag (juce::Point<float> position, juce::Point<float> downPosition)
{
    const auto W = (float) getWidth(), H = (float) getHeight();
    if (W <= 0.0f || H <= 0.0f || ! std::isfinite (position.x) || ! std::isfinite (position.y))
        return;

    const auto gx = juce::jlimit (0.0f, 1.0f, position.x / W);
    const auto ey = juce::jlimit (0.0f, H, position.y);

    switch (kind)
    {
        case DelayBand:
            // Left edge 40 Hz, right edge 18 kHz, middle about 849 Hz. Q runs straight from 0 at
            // the bottom to 1 at the top.
            setParamValue (suffixOf<FxNames::Delay> (FxNames::Delay::freq), 40.0f * std::pow (450.0f, gx));
            setParamValue (suffixOf<FxNames::Delay> (FxNames::Delay::q), 1.0f - ey / H);
            break;
        case DistortionFilter:
            if (dragTarget == 1)
            {
                setParamValue (suffixOf<FxNames::Distortion> (FxNames::Distortion::filtType), gx);
            }
            else
            {
                setParamValue (suffixOf<FxNames::Distortion> (FxNames::Distortion::freq), 20.0f * std::pow (1000.0f, gx));
                const auto span = juce::jmax (1.0f, H - 16.0f);
                // Q goes from 0.1 at the strip's upper edge to 20 at the top, about 1.41 halfway.
                // The strip is left out of the span, so positions inside it give 0.1.
                setParamValue (suffixOf<FxNames::Distortion> (FxNames::Distortion::q), 0.1f * std::pow (200.0f, juce::jlimit (0.0f, 1.0f, 1.0f - ey / span)));
            }
            break;
        case DistortionCurve:
        {
            // Drive is relative to its value at the press, with 150 px for the full range: 30 px
            // up adds 0.2. The press itself has distance 0 and changes nothing.
            const auto d = (float) juce::roundToInt (position.y - downPosition.y);
            setParamValue (suffixOf<FxNames::Distortion> (FxNames::Distortion::drive), juce::jlimit (0.0f, 1.0f, driveAtDown - d / 150.0f));
            break;
        }
        case Equalizer:
        {
            const auto band = juce::jlimit (0, 2, dragTarget);
            setParamValue (suffixOf<FxNames::Eq> (eqFreq[band]), 20.0f * std::pow (1000.0f, gx));
            // Inverse of the gain mapping in nearestEqBand; the span is 0 at a height of 12, where
            // no gain can be worked out.
            const auto span = 6.0f - (H - 6.0f);
            if (span != 0.0f)
                setParamValue (suffixOf<FxNames::Eq> (eqGain[band]), (ey - (H - 6.0f)) * 36.0f / span - 18.0f);
            break;
        }
        case Filter:
            setParamValue (suffixOf<FxNames::Filter> (FxNames::Filter::aCut), 20.0f * std::pow (1000.0f, gx));
            setParamValue (suffixOf<FxNames::Filter> (FxNames::Filter::aRes), juce::jlimit (0.0f, 1.0f, 1.0f - ey / H));
            break;
        default:
            break;
    }
    repaint();
}

void FxDisplay::mouseUp (const juce::MouseEvent&)
{
    if (! dragging)
        return;
    dragging = false;

    if (kind == Equalizer)
    {
        // dragTarget still holds the band chosen in mouseDown, so the two gestures begun there are
        // the ones ended.
        const auto band = juce::jlimit (0, 2, dragTarget);
        setGesture (suffixOf<FxNames::Eq> (eqFreq[band]), false);
        setGesture (suffixOf<FxNames::Eq> (eqGain[band]), false);
        return;
    }
    for (const auto& s : draggedParameters())
        setGesture (s, false);
}

void FxDisplay::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    if (kind != Equalizer)
    {
        juce::Component::mouseWheelMove (e, wheel);
        return;
    }
    // Only the horizontal distance counts here, so the wheel picks the band by frequency whatever
    // its gain.
    const auto band = nearestEqBand (e.position, true);
    // Q changes by a ratio, so steps feel alike at low and high values: a deltaY of 0.25
    // multiplies it by 1.15 and -0.25 divides it by the same.
    setParamValue (suffixOf<FxNames::Eq> (eqQ[band]), valueOf<FxNames::Eq> (eqQ[band]) * std::pow (1.15f, wheel.deltaY * 4.0f));
    repaint();
}

void FxDisplay::mouseDoubleClick (const juce::MouseEvent&)
{
    if (kind == DelayBand || kind == Equalizer || kind == Filter)
    {
        liveSpectrum = ! liveSpectrum;
        repaint();
    }
}

void FxDisplay::setViewMode (int mode)
{
    // Mode 0 clears both flags, 1 turns on the spectrum alone and 2 turns on both.
    liveSpectrum = mode > 0;
    phaseView = mode == 2;
    repaint();
}

//==============================================================================
bool FxDisplay::isInterestedInFileDrag (const juce::StringArray& files)
{
    // Refusing several files at once leaves no doubt about which one becomes the impulse.
    if (kind != Convolve || files.size() != 1)
        return false;
    return juce::File (files[0]).hasFileExtension ("wav;aif;aiff;flac;ogg;mp3");
}

void FxDisplay::filesDropped (const juce::StringArray& files, int, int)
{
    if (kind == Convolve && ! files.isEmpty())
        irChosen (juce::File (files[0]));
}

void FxDisplay::irChosen (const juce::File& file)
{
    // An empty file, such as a default juce::File, leaves the current impulse in place. Dropped
    // and chosen files both pass through here.
    if (file.getFullPathName().isEmpty())
        return;
    processor.fxRackState().loadConvolutionFile (bus, slot.instance, file);
    repaint();
}

void FxDisplay::chooseIrFile()
{
    juce::Component::SafePointer<FxDisplay> self (this);
    Prompts::choose ({ "Load an impulse response", juce::File(), "*.wav;*.aif;*.aiff;*.flac;*.ogg;*.mp3",
                       Prompts::ChooserMode::openFile, &irChooser },
                     [self] (const juce::File& file) {
                         if (self != nullptr)
                             self->irChosen (file);
                     });
}
