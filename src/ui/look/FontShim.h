#pragma once

#include <juce_graphics/juce_graphics.h>

// JUCE 7.0.5 lacks juce::FontOptions and GlyphArrangement::getStringWidth. This header is
// the one place that stands in for them, so code written against the newer names builds
// here unchanged: a FontOptions value converts to a juce::Font wherever one is expected
// (Graphics::setFont, Font constructors, function arguments), and fontStringWidth measures
// a line of text without rounding.

#if JUCE_MAJOR_VERSION < 8
namespace juce
{
/** The settings of a font: typeface name, style, height and extra kerning. A plain value;
    turns into a juce::Font on conversion. An empty name means the look-and-feel's
    default sans-serif face; an empty style means "Regular". */
class FontOptions
{
public:
    FontOptions() = default;
    explicit FontOptions (float heightPixels) : height (heightPixels) {}
    FontOptions (const String& typefaceName, float heightPixels, int styleFlags)
        : name (typefaceName), style (styleFromFlags (styleFlags)), height (heightPixels) {}
    FontOptions (const String& typefaceName, const String& typefaceStyle, float heightPixels)
        : name (typefaceName), style (typefaceStyle), height (heightPixels) {}

    [[nodiscard]] FontOptions withName (const String& x) const   { auto c = *this; c.name = x; return c; }
    [[nodiscard]] FontOptions withStyle (const String& x) const  { auto c = *this; c.style = x; return c; }
    [[nodiscard]] FontOptions withHeight (float x) const         { auto c = *this; c.height = x; return c; }
    [[nodiscard]] FontOptions withKerningFactor (float x) const  { auto c = *this; c.kerning = x; return c; }
    [[nodiscard]] FontOptions withHorizontalScale (float x) const { auto c = *this; c.horizontalScale = x; return c; }

    [[nodiscard]] const String& getName() const noexcept  { return name; }
    [[nodiscard]] const String& getStyle() const noexcept { return style; }
    [[nodiscard]] float getHeight() const noexcept        { return height; }
    [[nodiscard]] float getKerningFactor() const noexcept { return kerning; }
    [[nodiscard]] float getHorizontalScale() const noexcept { return horizontalScale; }

    /** The JUCE 7 font with these settings. */
    [[nodiscard]] Font toFont() const
    {
        Font font (name.isEmpty() ? Font::getDefaultSansSerifFontName() : name,
                   style.isEmpty() ? String ("Regular") : style,
                   jlimit (0.1f, 10000.0f, height));
        font.setExtraKerningFactor (kerning);
        if (horizontalScale != 1.0f)
            font.setHorizontalScale (horizontalScale);
        return font;
    }

    operator Font() const { return toFont(); } // NOLINT: stands in for Font (FontOptions)

private:
    static String styleFromFlags (int flags)
    {
        const auto bold = (flags & Font::bold) != 0;
        const auto italic = (flags & Font::italic) != 0;
        return bold && italic ? "Bold Italic" : bold ? "Bold" : italic ? "Italic" : "Regular";
    }

    String name, style;
    float height = 14.0f;
    float kerning = 0.0f;
    float horizontalScale = 1.0f;
};
} // namespace juce
#endif

/** The width of one line of text in a font, unrounded: what the newer
    GlyphArrangement::getStringWidth gives. */
[[nodiscard]] inline float fontStringWidth (const juce::Font& font, const juce::String& text)
{
    return font.getStringWidthFloat (text);
}
