#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

/** Shows a component's picture from before a scale change, stretched, while its picture at
    the new scale is painted a band at a time.

    At a scale not seen before, every themed layer is drawn anew, which takes a large window
    several hundred milliseconds. With this, the first frame at the new size only stretches
    the old picture; then, one band per frame from the top, the band is painted at the new
    scale. A band's height adapts to how long the last one took, so that each frame stays
    near a frame's budget. While the old picture shows, what animates beneath it is not
    painted. A repaint of the whole component (a theme or page change) ends the preview at
    once, as does a component that stops painting for a second. The owner must cover its
    bounds with opaque paint: the old picture is kept without alpha. Message thread only. */
class ScaleChangePreview final : public juce::CachedComponentImage, private juce::Timer
{
public:
    explicit ScaleChangePreview (juce::Component& owner) noexcept;
    ~ScaleChangePreview() override;

    /** Gives c a preview (replacing any other cached image it has) and returns it. */
    static ScaleChangePreview& attach (juce::Component& c);

    /** [before the change] The owner's picture at the scale it was last painted at, or an
        invalid image when it was never painted. While a preview shows, the picture it
        shows (it is still the nearest to what was on screen). */
    juce::Image pictureBeforeChange();
    /** [after the change] Shows picture stretched over the owner until bands replace it; an
        invalid picture shows nothing and paints as usual. */
    void show (juce::Image picture);

    /** Ends the preview: the rest is painted at the new scale on the next frame. */
    void finish();
    /** True while part of the owner shows the old picture. */
    bool isShowing() const noexcept { return picture.isValid(); }

    /** What each frame does: asks for the next band once the last one was painted. */
    void nextBand();

    /** Rows (owner units) from the top already shown at the new scale. */
    int revealedRows() const noexcept { return revealed; }

    /** The paint time each band aims at, in milliseconds. */
    static constexpr double bandBudgetMs = 12.0;

    void paint (juce::Graphics& g) override;
    bool invalidateAll() override;
    bool invalidate (const juce::Rectangle<int>& area) override;
    void releaseResources() override;

private:
    void timerCallback() override { nextBand(); }
    /** Draws the picture stretched over device (the owner in device pixels) where it meets area. */
    void drawStretched (juce::Graphics& g, juce::Rectangle<int> area, juce::Rectangle<int> device);

    juce::Component& owner;
    juce::Image picture;
    juce::Image strip;           ///< a few rows of the picture stretched to the device's pixels
    std::vector<int> columns;    ///< the source column of each device column
    static constexpr int stripRows = 64;
    float paintedScale = 0.0f;   ///< the device scale of the last paint
    int revealed = 0;            ///< rows from the top painted at the new scale, or asked for
    int bandRows = 0;
    bool bandPainted = true;
    int idleFrames = 0;
};
