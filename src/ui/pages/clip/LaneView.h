#pragma once

#include "ui/pages/clip/ClipPage.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <vector>

/**
    The strip under a clip page's piano roll: a header with one tab per lane the edited clip
    shows, the "+" button of the lane-add menu and the node-edit switch, and below it the
    current lane over the roll's time axis.

    A note-attribute lane (rows 0..11) draws every note as a dot at its start with a bar
    along its length, at the height of its value; dots are dragged (a selected dot moves the
    whole selection by the same share of the range), painted across notes and reset by a
    double-click. An automation lane (rows 12..25) draws the clip's points as a curve whose
    points are added, moved and removed. Zoom, scroll, grid, selection and the current lane
    are the page's view state; every edit goes back through ClipPage::commitEdit. The page
    repaints it on every frame while it shows. Message thread only.
*/
class LaneView : public juce::Component, public juce::SettableTooltipClient
{
public:
    explicit LaneView (ClipPage& page);
    ~LaneView() override;

    void mouseMove (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseDoubleClick (const juce::MouseEvent&) override;
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;
    void paint (juce::Graphics&) override;
    /** Handed to the piano roll, so its edit keys work here too. */
    bool keyPressed (const juce::KeyPress&) override;

    //==============================================================================
    // Geometry
    static constexpr int headerHeight = 22;
    static constexpr int scaleWidth = 48;

    /** A tab's width for a lane name: its width in bold 10.5, rounded, plus 26. */
    static int tabWidth (const juce::String& name);
    /** The tab rectangles in shown-lane order: from x 50 at y 1, 21 high, 1 px apart. */
    std::vector<juce::Rectangle<int>> tabRects() const;
    /** 26 x 21 at y 1, 1 px after the last tab (x 50 without tabs). */
    juce::Rectangle<int> addButtonRect() const;
    /** 30 x 18 at (width - 34, 2). */
    juce::Rectangle<int> nodeButtonRect() const;

    double beatAt (double x) const noexcept;
    double xOfBeat (double beat) const noexcept;
    /** The current lane's value at y (through ClipPage::laneValueAt). */
    float valueAt (float y) const;
    float yOfValue (float value) const;
    /** Index of the note whose dot is within 7 px of p (the last in the list wins), -1 if
        none or the current lane is an automation lane. */
    int dotAt (juce::Point<float> p) const;
    /** Index of the current automation lane's point within 7 px of p (the first wins), -1
        if none or the lane holds note attributes. */
    int pointAt (juce::Point<float> p) const;

    //==============================================================================
    // The tab menu: the builder, its handler and the one action.
    static juce::PopupMenu buildTabMenu();
    /** Result 1 removes lane; anything else (0 = dismissed) does nothing. */
    void handleTabMenuResult (int result, int lane);
    /** Hides lane and puts its values back to normal: an automation lane loses its points,
        a note attribute goes back to its default on every note. Velocity stays. */
    void removeLane (int lane);

    //==============================================================================
    /** The scale column of a lane: its reference values and their labels. */
    struct ScaleMark
    {
        float value;
        juce::String label;
    };
    /** The reference values of lane, bottom to top; areaHeight is the height below the
        header (clip-page Velocity shows only its ends under 70 px). */
    static std::vector<ScaleMark> scaleMarks (const ClipAdv::LaneInfo& info, int lane, bool patternMode, int areaHeight);

    //==============================================================================
    ClipPage& page;
    ClipPage::ViewState& view;

    /** The gesture: the dot (note index) or automation point being dragged, a paint across
        notes, a middle-button pan. */
    int dragNote = -1;
    int dragPoint = -1;
    bool painting = false;
    bool panning = false;
    double panStartBeat = 0.0;
    /** The clip's notes at the press in the value area. */
    std::vector<ClipAdv::Note> snapshot;

private:
    bool isAutomationLane() const noexcept;
    /** The value span m of the value area. */
    float valueSpan() const noexcept;
    float laneValueOf (const ClipAdv::Note& note) const noexcept;
    void dragStep (juce::Point<float> p, bool alt);
    void pressHeader (const juce::MouseEvent& e);
    void showTabMenu (int lane);
    void repaintBoth();

    void paintHeader (juce::Graphics& g);
    void paintScale (juce::Graphics& g, const ClipAdv::LaneInfo& info);
    void paintBeatLines (juce::Graphics& g, juce::Rectangle<int> area);
    void paintAutomation (juce::Graphics& g, const ClipAdv::LaneInfo& info, juce::Rectangle<int> area);
    void paintNotes (juce::Graphics& g, const ClipAdv::LaneInfo& info, juce::Rectangle<int> area);
    void paintFocusBadge (juce::Graphics& g);
    /** All but the play line and the focus badge. */
    void paintPicture (juce::Graphics& g, juce::Rectangle<int> area);
    /** Fills dots with the notes in view over area, in the clip's order. */
    void collectDots (juce::Rectangle<int> area);
    /** A number folding everything paintPicture draws from (0 = not keepable). */
    juce::uint64 pictureHash (juce::Rectangle<int> area);

    /** A note as drawn: its start and end x, the y of its value, its colour. */
    struct Dot
    {
        double x0, x1;
        float y;
        juce::Colour colour;
        bool selected;
    };
    std::vector<Dot> dots;

    /** The picture kept between frames: the second paint of one key keeps it. */
    struct PictureKey
    {
        juce::uint64 hash = 0;
        juce::Rectangle<int> deviceBox;
        float scale = 0.0f;
        bool operator== (const PictureKey& o) const noexcept { return hash == o.hash && deviceBox == o.deviceBox && scale == o.scale; }
    };
    PictureKey keptKey, lastKey;
    juce::Image keptPicture;

    float pressX = 0.0f;
    /** A step of the running gesture wrote the clip back (the release then finishes it). */
    bool edited = false;
    std::vector<int> sortedSelection;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LaneView)
};
