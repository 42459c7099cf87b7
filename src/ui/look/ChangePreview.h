#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <vector>

/** Shows a component's picture from before a change, while its picture after the change is
    painted a band at a time: a scale change, or a change into a theme none of whose pictures
    are kept.

    At a scale not seen before, every themed layer is drawn anew, which takes a large window
    several hundred milliseconds; the first change into a textured theme takes several
    frames' work as well. With this, the first frame after the change only shows the old
    picture (stretched to the new size); then, one band per frame from the top, the band is
    painted anew. A band's height adapts to how long the last one took, so that each frame
    stays near a frame's budget. While the old picture shows, what animates beneath it is not
    painted. A repaint of the whole component (a page change, another theme change) ends the
    preview at once, as does a component that stops painting for a second. The owner must
    cover its bounds with opaque paint: the old picture is kept without alpha. Message thread
    only. */
class ChangePreview final : public juce::CachedComponentImage, private juce::Timer
{
public:
    explicit ChangePreview (juce::Component& owner) noexcept;
    ~ChangePreview() override;

    /** Gives c a preview (replacing any other cached image it has) and returns it. */
    static ChangePreview& attach (juce::Component& c);

    /** [before the change] The owner's picture as it was last painted (its scale and theme),
        or an invalid image when it was never painted. While a preview shows, the picture it
        shows (it is still the nearest to what was on screen). */
    juce::Image pictureBeforeChange();
    /** [ahead of a likely change, e.g. while its menu is open] Takes the owner's picture now
        and keeps it current: what repaints in the owner until the change is marked, and the
        change paints only that again. This also makes the picture's memory outside the change
        (a window at 100 % is a thousand pages, each slow to touch the first time). Does
        nothing when a picture is held already or the owner was never painted. */
    void prepareForChange();
    /** True while a picture taken ahead is held for the next change. */
    bool isPreparedForChange() const;
    /** [after the change] Shows picture stretched over the owner until bands replace it; an
        invalid picture shows nothing and paints as usual. */
    void show (juce::Image picture);

    /** Ends the preview: the rest is painted anew on the next frame. */
    void finish();
    /** Called when a preview ends through finish (its last band asked for, or the owner
        stopped painting); not when a whole repaint ends it. */
    std::function<void()> onFinished;
    /** True while part of the owner shows the old picture. */
    bool isShowing() const noexcept { return picture.isValid(); }

    /** What each frame does: asks for the next band once the last one was painted. */
    void nextBand();

    /** Rows (owner units) from the top already shown after the change, or asked for. */
    int revealedRows() const noexcept { return revealed; }

    /** The paint time each band aims at, in milliseconds: below a frame's, since the time a
        row takes changes down the window (rows where panels begin draw their layers). */
    static constexpr double bandBudgetMs = 8.0;

    void paint (juce::Graphics& g) override;
    bool invalidateAll() override;
    bool invalidate (const juce::Rectangle<int>& area) override;
    void releaseResources() override;

private:
    void timerCallback() override { nextBand(); }
    /** Draws the picture stretched over device (the owner in device pixels) where it meets area. */
    void drawStretched (juce::Graphics& g, juce::Rectangle<int> area, juce::Rectangle<int> device);
    /** The device size of a picture of the owner as last painted, or an empty one. */
    juce::Rectangle<int> pictureSize() const;
    /** True when spare is of that size and held by nothing else, so it can be painted over. */
    bool spareFits (juce::Rectangle<int> size) const;
    /** Paints the owner into image at the last paint's scale, within area (owner units) when
        it is given. */
    void paintOwnerInto (juce::Image& image, const juce::RectangleList<int>* area);

    juce::Component& owner;
    juce::Image picture;
    juce::Image spare;           ///< the last picture shown, painted over by the next change;
                                 ///< or the picture taken ahead of it
    bool spareIsAhead = false;   ///< spare holds the owner's picture taken ahead of a change
    float aheadScale = 0.0f;     ///< the device scale that picture was taken at
    juce::RectangleList<int> staleAhead; ///< owner areas repainted since it was taken
    juce::Image strip;           ///< a few rows of the picture stretched to the device's pixels
    std::vector<int> columns;    ///< the source column of each device column
    static constexpr int stripRows = 64;
    float paintedScale = 0.0f;   ///< the device scale of the last paint
    int revealed = 0;            ///< rows from the top painted anew, or asked for
    int bandRows = 0;            ///< the height of the band asked for last, or of the next one
    bool bandPainted = true;
    int idleFrames = 0;
};
