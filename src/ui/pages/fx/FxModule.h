#pragma once

#include "fx/FxParamNames.h"
#include "fx/FxUnit.h"
#include "ui/FrameTimer.h"
#include "ui/pages/fx/GlyphButton.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <vector>

class FxRackView;
class Knob;
class RemapEditor;
class RemapWindow;
class TavrinAudioProcessor;

/**
    One effect of a rack on the FX page: a control column (on switch, presets menu, remove
    cross), a header plate that moves the effect by drag and drop, the effect's controls in
    cells that flow left to right in 74-px rows, the MIX knob in a right column and a meter
    strip at the right edge.

    The cells of each type come from FxControlSets; their controls are bound to the effect's
    parameters by attachments, except the combos whose items are a reordered or grouped
    subset of the choices ("manual" combos), which the module keeps in step itself. The
    module listens to the effect's choice and switch parameters: any number of changes, on
    any thread, collapse into one refresh on the message thread that greys cells (alpha
    0.38), takes them out of the flow or brings them back, and asks the rack view to lay out
    again when the module's height changes.

    Dragging: a drag that starts inside headerArea and moves 5 px or more fades the module to
    55 %, reports each position to the rack view and auto-scrolls the enclosing viewport; the
    release hands the point to the rack view, which completes the move.

    Owned by the rack view, which rebuilds all modules when the rack changes. Message thread
    only, except parameterChanged [any].
*/
class FxModule : public juce::Component,
                 public FrameTimer,
                 public juce::AudioProcessorValueTreeState::Listener,
                 public juce::AsyncUpdater
{
public:
    FxModule (TavrinAudioProcessor& processor, FxRackView& rackView, int bus, Fx::Slot slot);
    ~FxModule() override;

    /** One layout cell: a group of controls placed together in a row. */
    struct Cell
    {
        enum Kind
        {
            knob = 0,
            tempoKnob = 1,
            combo = 2,
            buttonColumn = 3,
            number = 4,
            display = 5,
            separator = 6,
            segments = 7,
            delayChannel = 8,
            bandBlock = 9,
            ornament = 10
        };

        int kind = knob;
        std::vector<juce::Component*> components;   ///< owned by the module's controls
        int width = 56;
        std::function<bool()> isVisible;             ///< empty = always visible
        std::function<bool()> isEnabled;             ///< empty = always enabled
        juce::String caption;
        juce::String valueParamId;                   ///< the value the face prints; empty = none
        int index = 0;                               ///< delay channel, splitter band, 6 for the ornament
        juce::String switchParamId;                  ///< tempo knob: its "BPM" switch
        juce::Rectangle<int> bounds;                 ///< after layout; empty while hidden
        juce::String shownText;                      ///< the read-out the frame tick last saw
        juce::Rectangle<int> shownBounds;            ///< and where
        juce::AudioProcessorParameter* readoutParameter = nullptr; ///< valueParamId's, once looked up
        juce::GlyphArrangement readoutGlyphs;        ///< the read-out as last laid out by paint
        juce::String readoutGlyphText;               ///< for this text
        juce::Rectangle<int> readoutGlyphBounds;     ///< and these bounds
    };

    /** The strip a cell's value read-out is painted in, which the frame tick repaints when
        the value changes; empty for a cell without a read-out or hidden. */
    static juce::Rectangle<int> readoutStrip (const Cell& cell);

    /** [message] The height the module wants at a width: its cells flowed into the content
        width that width leaves, plus margins; at least 92. */
    int preferredHeight (int width) const;

    /** [message] Flows the cells into area; with apply, sets their bounds and places their
        controls. Returns the used height: 82 for one row, 74 more for each further row. */
    int layoutCells (juce::Rectangle<int> area, bool apply);

    /** [message] Re-reads the parameters: manual combo selections, enabled and visible
        states of every cell's controls, the filter's VAR caption. */
    void refreshControls();

    /** [any] Only marks the module for a refresh on the message thread. */
    void parameterChanged (const juce::String& parameterId, float newValue) override;
    /** [message] refreshControls, re-flow, and a new rack layout when the height changed. */
    void handleAsyncUpdate() override;

    /** [message] Per frame while showing: repaints the displays, and the value strips and
        the meter whose reading changed since the last frame. */
    void timerCallback() override;

    //==============================================================================
    /** Ids of the module menu's items. */
    static constexpr int initId = 1, removeId = 2, loadImpulseId = 3, editCurveAId = 4, editCurveBId = 5,
                         presetBaseId = 100;

    /** [message] The module menu: Init, the type's own items and presets, removal. */
    juce::PopupMenu buildMenu() const;
    /** [message] Opens buildMenu on the presets button. Needs a display. */
    void showMenu();
    /** [message] Acts on a menu result; results below 1 do nothing. */
    void handleMenuResult (int result);
    /** [message] Sets the values of preset i of the type's list (nothing outside the list). */
    void applyPreset (int index);

    /** [message] Opens the X-Shaper editor window on curve 0 (A) or 1 (B) of this unit.
        Needs a display. */
    void openShaper (int curve);
    /** [message] Points a remap editor at curve 0 / 1 of this unit's X-Shaper. */
    void bindShaperEditor (RemapEditor& editor, int curve) const;
    /** The shaper window's title for an instance and curve. */
    static juce::String shaperTitle (int instance, int curve);

    /** [message] Steps a combo's selection by step items over its whole menu (sub-menus
        included), wrapping at both ends; with nothing selected +1 picks the first item and
        -1 the last. Notifies synchronously. */
    static void stepCombo (juce::ComboBox& combo, int step);

    /** [message] The real value of this effect's parameter with a suffix; 0 when missing. */
    float paramValue (const juce::String& suffix) const;
    /** The full id of this effect's parameter with a suffix (instance 0 for splitters). */
    juce::String paramId (const juce::String& suffix) const;

    /** [message] The meter's level: the running output peak of this unit in its rack's
        display feed (linear). */
    float meterLevel() const noexcept;
    /** [message] The share of the meter strip lit: 0 when off, else -60..0 dB of meterLevel. */
    float meterFraction (bool on) const noexcept;

    //==============================================================================
    void paint (juce::Graphics&) override;
    void resized() override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;

    /** The effect shown: type 0..16 and instance. */
    const Fx::Slot slot;
    TavrinAudioProcessor& processor;
    FxRackView& rackView;
    const int bus;
    const juce::Colour colour;

    juce::ToggleButton onButton;
    GlyphButton presetsButton { 0 };
    GlyphButton removeButton { 1 };

    std::vector<Cell> cells;
    juce::OwnedArray<juce::Component> controls;
    /** The displays among controls; repainted every frame. */
    juce::Array<juce::Component*> liveComponents;
    std::vector<std::pair<juce::ComboBox*, juce::String>> manualCombos;
    Knob* mixKnob = nullptr;
    juce::TextButton editAButton { "EDIT A" }, editBButton { "EDIT B" };

    juce::Rectangle<int> headerArea, contentArea, rightColumn, meterStrip;
    juce::StringArray listenedIds;
    /** True while a header drag is in progress. */
    bool dragging = false;
    float shownMeter = -1.0f;                   ///< the meter the frame tick last saw
    juce::Rectangle<int> shownMeterStrip;
    std::unique_ptr<RemapWindow> shaperWindow;
    int shaperCurve = 0;
    /** faceHash without the on switch, kept from one layout and parameter refresh to the next. */
    juce::uint64 keptFaceHash = 0;
    bool faceHashValid = false;

    // Declared after the controls, so they go first.
    std::unique_ptr<juce::AudioProcessorValueTreeState::ButtonAttachment> onAttachment;
    juce::OwnedArray<juce::AudioProcessorValueTreeState::ComboBoxAttachment> comboAttachments;
    juce::OwnedArray<juce::AudioProcessorValueTreeState::ButtonAttachment> buttonAttachments;
    juce::OwnedArray<juce::AudioProcessorValueTreeState::SliderAttachment> sliderAttachments;

private:
    /** What the face layer depends on besides size, theme, colour and the on switch: layout,
        captions, the other switches. */
    juce::uint64 faceHash() const;
    void paintFace (juce::Graphics& g, bool on) const;
    void paintCell (juce::Graphics& g, const Cell& cell, bool on) const;
    void paintReadout (juce::Graphics& g, Cell& cell);
    juce::AudioProcessorParameter* readoutParameter (Cell& cell) const;
    int flowCells (juce::Rectangle<int> area, std::vector<juce::Rectangle<int>>* placed) const;
    void placeCell (Cell& cell) const;
    void buildCells();
    Knob* makeKnob (const juce::String& suffix, const juce::String& label);
    juce::ComboBox* makeCombo (const juce::String& suffix, const std::vector<int>& items, bool grouped);
    template <typename C>
    C* addControl (std::unique_ptr<C> control);
    void bindButton (juce::Button& button, const juce::String& id);
    void bindSlider (juce::Slider& slider, const juce::String& id);
    void postRemoval();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FxModule)
};
