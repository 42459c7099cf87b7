#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

/** Keeps what a page or panel last painted, at the scale it was painted at, so that a repaint
    of the window over it (uncovered, the background redrawn, a full repaint) copies the image
    in place of painting its whole tree again.

    Unlike JUCE's own buffering, a repaint of a small part that is not kept (an animated display,
    a knob being turned) is painted straight into the window, as without the image: refreshing
    the image first and then copying it would paint that area twice on every animation frame.
    That part stays out of date in the image until a repaint covers nearly all of the component,
    which then refreshes every out-of-date part before copying: several displays animating at
    once repaint a clip whose bounds span much of a panel, and must not refresh it every frame.
    The first full paint at a size and scale draws straight through and the next one keeps the
    picture, so a window's first frame, or the first after a scale change, makes no images. A
    little after such a first paint the component asks for that next full paint itself (the
    components painted in one frame one after another, keepSpacingMs apart), so that a
    window at rest holds its pictures.

    The pictures of the other themes shown are kept as well (one each): every repaint outside
    a theme change makes their parts out of date as it does the current picture's, while the
    repaints of a theme change (inside a ThemeChange) leave them all as they are. Changing back
    to such a theme then copies what is still valid of its picture. A picture of another size
    or scale is dropped (those of the other themes when the scale changes, or when their
    theme comes back at another size), and the other themes' pictures of all components
    together hold at most otherThemesBudget bytes (a picture that does not fit is not kept). Message thread
    only. */
class KeptComponentImage final : public juce::CachedComponentImage
{
public:
    explicit KeptComponentImage (juce::Component& owner) noexcept;
    ~KeptComponentImage() override;

    /** Gives c a kept image (replacing any other cached image it has). */
    static void keep (juce::Component& c);

    /** A repaint whose bounds cover less than this share of the component's area, touching a
        part that is not kept, is painted straight through. */
    static constexpr float directShare = 0.9f;

    void paint (juce::Graphics& g) override;
    bool invalidateAll() override;
    bool invalidate (const juce::Rectangle<int>& area) override;
    void releaseResources() override;

    /** How many times the image was (partly) redrawn, for tests. */
    int refreshCount() const noexcept { return refreshes; }

    /** Every showing component under c that keeps its picture and holds none in the current
        theme asks for the repaint that keeps it, as after a first full paint. What a band-wise
        repaint drew (ChangePreview) was drawn straight through: this keeps it afterwards. */
    static void keepShowingSoon (juce::Component& c);

    /** True when every showing component under c that keeps its picture holds one in theme:
        a change into theme then copies them. */
    static bool showingHoldPicturesIn (const juce::Component& c, int theme);

    /** True when a picture painted in theme is kept (up to date or not): a change into that
        theme copies what is still valid of it. */
    bool holdsPictureIn (int theme) const noexcept;

    /** The pixel bytes of the pictures kept, in every theme, for benchmarks. */
    size_t keptBytes() const noexcept;

    /** The most the pictures of themes other than the current one may hold, all components
        together: every theme at 100 and 150 %, two others at 200 %. */
    static constexpr size_t otherThemesBudget = (size_t) 40 << 20;

    /** After a first full paint drawn straight through, the repaint that keeps the picture
        is asked for this much later, and the next component's keepSpacingMs after that. */
    static constexpr int firstKeepDelayMs = 250, keepSpacingMs = 80;

    /** While one exists, repaints are those of a change of the current theme: the pictures
        kept stay valid for the theme each was painted in. */
    struct ThemeChange
    {
        ThemeChange() noexcept;
        ~ThemeChange();
        JUCE_DECLARE_NON_COPYABLE (ThemeChange)
    };

private:
    /** What was painted in one theme, and which parts of it are still up to date. */
    struct Picture
    {
        juce::Image image;
        juce::RectangleList<int> valid;
        float scale = 0.0f;
        int theme = -1;
    };

    juce::Component& owner;
    Picture kept;
    std::vector<Picture> otherThemes;
    size_t ownOtherThemesBytes = 0;
    static size_t otherThemesBytes;
    void recountOtherThemes() noexcept;
    int refreshes = 0;
    static int themeChanges;
    class KeepQueue;
    bool keepAsked = false;   ///< waiting in the queue for the repaint that keeps the picture
    void keepSoon();
    bool keepNextPaint = false;   ///< a full paint was drawn straight through: the next keeps it
};
