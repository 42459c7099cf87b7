/*
 * Lays out, hit-tests and paints a panel of import choices, all driven by one constant table of
 * buttons. A button's index in that table is its identity everywhere: buttonAt() finds it from a
 * point, and conversionMethodFor() or sourceTypeFor() turns it into what the drop means.
 * Rectangles are not stored but worked out from panelArea on each call, so the painted buttons and
 * the hit areas cannot drift apart. show() has to set panelArea before the geometry means
 * anything.
 */
#include "ui/pages/osc/WaveImportOverlay.h"
#include "ui/look/UiColours.h"

namespace
{
/** One chooser button: its label, group, grid place and what a drop on it does. */
struct ButtonSpec
{
    const char* label;
    int group;      ///< 0 Normal, 1 Constant framesize, 2 FFT, 3 Switch Osc type
    int row;        ///< 0..7; half-width buttons share a row
    int column;     ///< -1 full width, 0 left half, 1 right half
    int method;     ///< wavetable conversion method, -1 for the sample buttons
    int sourceType; ///< the type a sample button switches to, -1 for the table buttons
};

// The order is part of the interface, since callers hold indices into it, and groupFirstButton
// must follow it. Index and method are not the same number: button 2 stands for method 3 and
// button 3 for method 2. Each entry has either a method or a source type, with -1 for the other.
constexpr ButtonSpec buttons[WaveImportOverlay::numButtons] = {
    { "DYNAMIC PITCH - ZERO SNAP", 0, 0, -1, 0, -1 },
    { "DYNAMIC PITCH - FOLLOW", 0, 1, -1, 1, -1 },
    { "FREQUENCY ESTIMATION", 0, 2, -1, 3, -1 },
    { "PITCH AVERAGE", 1, 3, -1, 2, -1 },
    { "256", 2, 4, 0, 4, -1 },
    { "512", 2, 4, 1, 5, -1 },
    { "1024", 2, 5, 0, 6, -1 },
    { "2048", 2, 5, 1, 7, -1 },
    { "SAMPLE", 3, 6, 0, -1, 1 },
    { "GRANULAR", 3, 6, 1, -1, 3 },
    { "SPECTRAL", 3, 7, 0, -1, 4 },
};

/** The first button of each group, whose row the group's label shares. */
constexpr int groupFirstButton[WaveImportOverlay::numGroups] = { 0, 3, 4, 8 };
constexpr const char* groupLabels[WaveImportOverlay::numGroups] = { "Normal", "Constant framesize", "FFT", "Switch Osc type" };

const juce::Colour panelFill (UiColours::importPanel);
const juce::Colour buttonFill (UiColours::importButton);

bool validIndex (int index) noexcept
{
    return index >= 0 && index < WaveImportOverlay::numButtons;
}
} // namespace

WaveImportOverlay::WaveImportOverlay()
{
    setInterceptsMouseClicks (false, false);
    setAlwaysOnTop (true);
}

WaveImportOverlay::~WaveImportOverlay() = default;

//==============================================================================
void WaveImportOverlay::show (juce::Rectangle<int> area, juce::Colour accentColour, const juce::String& name)
{
    panelArea = area;
    accent = accentColour;
    fileName = name;
    // A text left from an earlier import would otherwise cover the new chooser and keep the hover
    // off.
    message.clear();
    hovered = -1;

    // Placed at the parent's origin, so this overlay's coordinates equal the parent's. The size is
    // taken only here and does not follow a later resize of the parent.
    if (auto* parent = getParentComponent())
        setBounds (0, 0, parent->getWidth(), parent->getHeight());
    setVisible (true);
    toFront (false);
    // Needed when the overlay is already visible, because setVisible (true) then changes nothing
    // and the new area or name would not be drawn.
    repaint();
}

// panelArea, accent and fileName stay as they were, so buttonAt() still answers for the last
// chooser after hiding.
void WaveImportOverlay::hide()
{
    message.clear();
    hovered = -1;
    setVisible (false);
}

void WaveImportOverlay::setMessage (const juce::String& text)
{
    message = text;
    hovered = -1;
    repaint();
}

void WaveImportOverlay::updateHover (juce::Point<int> point)
{
    const auto index = message.isNotEmpty() ? -1 : buttonAt (point);
    if (index != hovered)
    {
        hovered = index;
        repaint();
    }
}

//==============================================================================
int WaveImportOverlay::buttonHeight() const
{
    const auto h = panelArea.getHeight();
    // Eight rows of height + 5 share what is left after 74 pixels for the title, the group gaps
    // and the bottom margin. At h = 242 this gives 168 / 8 - 5 = 16, which meets the fixed height
    // without a jump; from h = 338 the cap of 28 holds.
    return h < 242 ? 16 : juce::jmin ((h - 74) / 8 - 5, 28);
}

juce::Rectangle<int> WaveImportOverlay::buttonArea (int index) const
{
    if (! validIndex (index))
        return {};

    const auto x = panelArea.getX(), w = panelArea.getWidth();
    const auto b = buttonHeight();
    // For a panel 400 wide the label column is 152, a full button 234 and a half button 114. The
    // 14 is the right margin, and the 19 is that margin plus the 5 pixels between two halves.
    const auto labelColumn = juce::jmax (w * 38 / 100, 110);
    const auto x1 = x + labelColumn;
    const auto full = w - labelColumn - 14;
    const auto half = (w - labelColumn - 19) / 2;

    const auto& spec = buttons[index];
    // Each row adds the button height plus 5, each group another 10. At height 16, button 8 (row
    // 6, group 3) starts 40 + 126 + 30 = 196 pixels below the panel's top.
    const auto top = panelArea.getY() + 40 + spec.row * (b + 5) + spec.group * 10;
    const auto left = spec.column == 1 ? x1 + half + 5 : x1;
    return { left, top, juce::jmax (0, spec.column < 0 ? full : half), b };
}

// The gaps between buttons belong to none of them. The resulting -1 can be passed straight on to
// conversionMethodFor() and sourceTypeFor(), which return -1 for it. Neither visibility nor a
// showing message is considered here.
int WaveImportOverlay::buttonAt (juce::Point<int> point) const
{
    for (int i = 0; i < numButtons; ++i)
        if (buttonArea (i).contains (point))
            return i;
    return -1;
}

juce::Rectangle<int> WaveImportOverlay::groupLabelArea (int group) const
{
    const auto first = buttonArea (groupFirstButton[juce::jlimit (0, numGroups - 1, group)]);
    const auto x = panelArea.getX();
    // Starts 14 pixels inside the panel and ends 4 before the buttons, one row high even where the
    // group has several rows.
    return { x + 14, first.getY(), juce::jmax (0, first.getX() - x - 18), buttonHeight() };
}

juce::String WaveImportOverlay::buttonLabel (int index)
{
    // Clamping means that -1 yields the first button's label, so a miss from buttonAt() has to be
    // caught before asking for a label.
    return buttons[juce::jlimit (0, numButtons - 1, index)].label;
}

juce::String WaveImportOverlay::groupLabel (int group)
{
    return groupLabels[juce::jlimit (0, numGroups - 1, group)];
}

int WaveImportOverlay::conversionMethodFor (int index)
{
    return validIndex (index) ? buttons[index].method : -1;
}

int WaveImportOverlay::sourceTypeFor (int index)
{
    return validIndex (index) ? buttons[index].sourceType : -1;
}

//==============================================================================
void WaveImportOverlay::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colours::black.withAlpha (0.5f));

    const auto p = panelArea.toFloat();
    const auto x = p.getX(), y = p.getY(), w = p.getWidth(), h = p.getHeight();

    // Six faint layers that add up towards the panel's edge.
    g.setColour (juce::Colours::black.withAlpha ((juce::uint8) 15));
    // The layers reach 2 to 12 pixels beyond the panel: a point 1 pixel outside lies under all
    // six, a point 11 pixels outside only under the largest.
    for (int n = 6; n >= 1; --n)
    {
        const auto grow = 2.0f * (float) n;
        g.fillRoundedRectangle (x - grow, y - grow, w + 2.0f * grow, h + 2.0f * grow, (float) n + 6.0f);
    }

    g.setColour (panelFill);
    g.fillRoundedRectangle (p, 6.0f);
    // The cast selects the withAlpha overload that takes 0..255; the float overload takes 0..1.
    g.setColour (accent.withAlpha ((juce::uint8) 140));
    g.drawRoundedRectangle (x + 0.5f, y + 0.5f, w - 1.0f, h - 1.0f, 6.0f, 1.2f);

    paintTitle (g);
    paintButtons (g);

    // Painted last so that it lies over the title and buttons, which still show faintly through
    // alpha 224. The fill is inset by one pixel to leave the accent border visible.
    if (message.isNotEmpty())
    {
        g.setColour (panelFill.withAlpha ((juce::uint8) 224));
        g.fillRoundedRectangle (x + 1.0f, y + 1.0f, juce::jmax (w - 2.0f, 0.0f), juce::jmax (h - 2.0f, 0.0f), 6.0f);
        g.setColour (accent);
        g.setFont (juce::Font (15.0f, juce::Font::bold));
        g.drawFittedText (message,
                          { panelArea.getX() + 16, panelArea.getY() + 16, juce::jmax (panelArea.getWidth() - 32, 0),
                            juce::jmax (panelArea.getHeight() - 32, 0) },
                          juce::Justification::centred, 3);
    }
}

void WaveImportOverlay::paintTitle (juce::Graphics& g) const
{
    const auto x = panelArea.getX(), y = panelArea.getY(), w = panelArea.getWidth();
    const auto rowWidth = juce::jmax (w - 28, 0);

    g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 191));
    g.setFont (juce::Font (13.0f, juce::Font::bold));
    g.drawText ("WAVETABLE IMPORT", x + 14, y + 6, rowWidth, 26, juce::Justification::centredLeft, true);

    if (fileName.isNotEmpty())
    {
        const juce::Font font (11.0f, juce::Font::bold);
        // The pill fits the name plus 18 pixels but takes at most half the row, so it cannot run
        // over the left half with the title; a longer name is cut with an ellipsis. In a panel 400
        // wide the row is 372 and the limit 186.
        const auto pillWidth = juce::jmin (juce::roundToInt (font.getStringWidthFloat (fileName)) + 18, rowWidth / 2);
        const juce::Rectangle<int> pill (x + 14 + rowWidth - pillWidth, y + 10, pillWidth, 18);
        g.setColour (accent.withAlpha (0.85f));
        g.fillRoundedRectangle (pill.toFloat(), 9.0f);
        g.setColour (juce::Colours::black.withAlpha ((juce::uint8) 217));
        g.setFont (font);
        g.drawText (fileName, pill.getX() + 8, pill.getY(), juce::jmax (pillWidth - 16, 0), 18, juce::Justification::centred, true);
    }

    g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 20));
    g.fillRect (x + 12, y + 34, w - 24, 1);
}

void WaveImportOverlay::paintButtons (juce::Graphics& g) const
{
    g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 204));
    g.setFont (juce::Font (12.0f, juce::Font::bold));
    for (int group = 0; group < numGroups; ++group)
        g.drawFittedText (groupLabels[group], groupLabelArea (group), juce::Justification::centredLeft, 2);

    for (int i = 0; i < numButtons; ++i)
    {
        const auto area = buttonArea (i);
        const auto r = area.toFloat();
        const auto isHovered = i == hovered;

        g.setColour (isHovered ? accent.withAlpha ((juce::uint8) 230) : buttonFill);
        g.fillRoundedRectangle (r, 3.0f);
        g.setColour (juce::Colours::white.withAlpha ((juce::uint8) (isHovered ? 230 : 26)));
        g.drawRoundedRectangle (r.getX() + 0.5f, r.getY() + 0.5f, r.getWidth() - 1.0f, r.getHeight() - 1.0f, 3.0f, 1.0f);

        g.setColour (isHovered ? juce::Colours::black.withAlpha ((juce::uint8) 230)
                               : juce::Colours::white.withAlpha ((juce::uint8) 217));
        // The font follows the button height within limits: height 16 would give 7.68 and is
        // raised to 9, 20 gives 9.6, and 28 would give 13.44 and is held at 11.5.
        g.setFont (juce::Font (juce::jlimit (9.0f, 11.5f, (float) area.getHeight() * 0.48f), juce::Font::bold));
        g.drawFittedText (buttons[i].label, { area.getX() + 4, area.getY(), juce::jmax (area.getWidth() - 8, 0), area.getHeight() },
                          juce::Justification::centred, 1, 0.8f);
    }
}
