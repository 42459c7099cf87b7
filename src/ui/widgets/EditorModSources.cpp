/*
 * Maps modulation source indices to names and colours, builds the menu that offers them, and
 * carries a chosen index through a drag as text. Names come from two tables for the fixed sources
 * and from arithmetic for the numbered LFO and envelope families, so both follow one index layout.
 * Menu ids and drag descriptions hold the same index, which lets a receiver get the source back
 * from either. The parameter readers at the end also serve the menu, which needs each LFO's mode
 * to decide on its X and Y entries.
 */
#include "ui/widgets/EditorModSources.h"

#include "engine/mod/LfoModes.h"
#include "params/ParamIds.h"
#include "params/ParamSuffix.h"
#include "plugin/TavrinAudioProcessor.h"
#include "ui/look/FontShim.h"
#include "ui/look/ThemeState.h"
#include "ui/look/UiColours.h"

namespace
{
    constexpr juce::uint32 lfoOrange = UiColours::modOrange;
    constexpr juce::uint32 envGreen = UiColours::envGreen;
    constexpr juce::uint32 performanceBlue = UiColours::blue;
    constexpr juce::uint32 editorModSourcesMacroPink = UiColours::macroPink;

    /** The fixed block 30..45: long name, short name, colour. */
    struct FixedSource
    {
        const char* name;
        const char* shortName;
        juce::uint32 colour;
    };

    // Row n belongs to index 30 + n, so the order here is part of the index layout: moving a row
    // renames a source. Macros 5 to 8 do not follow 1 to 4, because 40 and 41 lie between them.
    constexpr FixedSource fixedSources[] = {
        { "Amp Env", "Amp Env", envGreen },          // 30
        { "Filter Env", "Flt Env", envGreen },       // 31
        { "Velocity", "Velocity", performanceBlue }, // 32
        { "Note", "Note", performanceBlue },         // 33
        { "Mod Wheel", "Wheel", performanceBlue },   // 34
        { "Aftertouch", "Aftertch", performanceBlue },
        { "Macro 1", "M1", editorModSourcesMacroPink },              // 36
        { "Macro 2", "M2", editorModSourcesMacroPink },
        { "Macro 3", "M3", editorModSourcesMacroPink },
        { "Macro 4", "M4", editorModSourcesMacroPink },
        { "Random", "Random", UiColours::randomGrey },          // 40
        { "Seq Mod", "Seq Mod", UiColours::accent },        // 41
        { "Macro 5", "M5", editorModSourcesMacroPink },              // 42
        { "Macro 6", "M6", editorModSourcesMacroPink },
        { "Macro 7", "M7", editorModSourcesMacroPink },
        { "Macro 8", "M8", editorModSourcesMacroPink },              // 45
    };

    // Row n belongs to index 76 + n.
    constexpr FixedSource tailSources[] = {
        { "Voice Mod 1", "VMod 1", UiColours::lavender },     // 76
        { "Voice Mod 2", "VMod 2", UiColours::lavender },
        { "Expr X", "Expr X", performanceBlue },     // 78
        { "Expr Y", "Expr Y", performanceBlue },
        { "Expr Z", "Expr Z", performanceBlue },
        { "Rel Velocity", "Rel Vel", performanceBlue },
        { "Pitch Bend", "Bend", performanceBlue },   // 82
        { "Fixed", "Fixed", UiColours::fixedGrey },            // 83
    };

    /** The table row of an index in 30..45 or 76..83, or nullptr for the numbered families. */
    const FixedSource* fixedRow (int index)
    {
        // Out-of-range indices are settled first. The table lookups below rely on this, above all
        // the last one, which tests only the lower bound: with index at most 83 the row is at most
        // 7.
        if (index < 0)
            return &fixedSources[0];
        if (index > 83)
            return &fixedSources[15];
        if (index >= 30 && index <= 45)
            return &fixedSources[index - 30];
        if (index >= 76)
            return &tailSources[index - 76];
        return nullptr;
    }

    juce::String numberedName (int index)
    {
        // Each offset makes its family count from 1: 15 gives "Env 1", 46 gives "LFO 1 X" and 61
        // gives "LFO 1 Y". Only indices for which fixedRow returned nullptr arrive here.
        if (index < 15)
            return "LFO " + juce::String (index + 1);
        if (index < 30)
            return "Env " + juce::String (index - 14);
        if (index < 61)
            return "LFO " + juce::String (index - 45) + " X";
        return "LFO " + juce::String (index - 60) + " Y";
    }
}

juce::String modSourceName (int index)
{
    if (const auto* row = fixedRow (index))
        return row->name;
    return numberedName (index);
}

juce::String modSourceShortName (int index)
{
    if (const auto* row = fixedRow (index))
        return row->shortName;
    return numberedName (index);
}

juce::Colour modSourceColour (int index)
{
    // Handled apart from fixedRow, whose row for negative indices is the green "Amp Env".
    if (index < 0)
        return juce::Colour (performanceBlue);
    if (index < 15)
        return juce::Colour (lfoOrange).withRotatedHue (-0.025f * (float) index);
    if (index < 30)
        return juce::Colour (envGreen).withRotatedHue (0.03f * (float) (index - 15));
    // The X and Y outputs restart the hue steps, so they share the colour of their LFO: index 48
    // is turned by -0.05, just as index 2 is.
    if (index >= 46 && index <= 60)
        return juce::Colour (lfoOrange).withRotatedHue (-0.025f * (float) (index - 46));
    if (index >= 61 && index <= 75)
        return juce::Colour (lfoOrange).withRotatedHue (-0.025f * (float) (index - 61));
    // The numbered families have all returned by now, so fixedRow cannot give nullptr here.
    return juce::Colour (fixedRow (index)->colour);
}

//==============================================================================
bool isModSourceDrag (const juce::var& description)
{
    return description.toString().startsWith (modSourceDragPrefix);
}

int modSourceFromDrag (const juce::var& description)
{
    // Text without the prefix also gives 0, which is a valid source (LFO 1). Ask isModSourceDrag
    // first to tell the two apart.
    return description.toString().fromFirstOccurrenceOf (modSourceDragPrefix, false, false).getIntValue();
}

//==============================================================================
void addModSourceItems (juce::PopupMenu& menu, TavrinAudioProcessor& processor, int idBase,
                        std::function<bool (int)> isTicked, int alwaysShow)
{
    const auto ticked = [&isTicked] (int index) { return isTicked != nullptr && isTicked (index); };
    const auto add = [&] (juce::PopupMenu& m, int index, const juce::String& text)
    {
        m.addItem (idBase + index, text, true, ticked (index));
    };

    juce::PopupMenu envelopes;
    // Envelopes beyond the count stay hidden unless alwaysShow names one. With a count of 3 and
    // alwaysShow 20, the list is Env 1 to 3 and Env 6.
    for (int i = 0; i < 15; ++i)
        if (i < processor.getEnvelopeCount() || alwaysShow == 15 + i)
            add (envelopes, 15 + i, modSourceName (15 + i));
    envelopes.addSeparator();
    add (envelopes, 30, "Amp Env");
    add (envelopes, 31, "Filter Env");

    juce::PopupMenu lfos;
    for (int j = 0; j < 15; ++j)
        if (j < processor.getLfoCount() || alwaysShow == j)
            add (lfos, j, modSourceName (j));

    // Shared by all passes of the loop, so that one separator precedes the first X or Y entry and
    // none appears when there are no such entries.
    auto separated = false;
    for (int k = 0; k < 15; ++k)
    {
        auto chaotic = false;
        // The mode is read only for LFOs within the count; one beyond it can show an X or Y entry
        // only through alwaysShow.
        if (k < processor.getLfoCount())
        {
            const auto mode = (int) getParameterValue (processor.apvts, lfoId (k, ParamSuffix::Lfo::type));
            chaotic = isChaosLfoMode (mode);
        }

        for (const auto index : { 46 + k, 61 + k })
        {
            // Tested for each output by itself: for an LFO that is not chaotic, alwaysShow brings
            // back just the X or just the Y.
            if (! chaotic && alwaysShow != index)
                continue;
            if (! separated)
                lfos.addSeparator();
            separated = true;
            add (lfos, index, modSourceName (index));
        }
    }

    juce::PopupMenu note;
    add (note, 32, "Velocity");
    add (note, 81, "Release Velocity");
    add (note, 33, "Note (Key)");
    add (note, 40, "Random");
    add (note, 41, "Seq Mod");

    juce::PopupMenu macros;
    // Steps over 40 and 41: m = 3 gives 39 and m = 4 gives 42.
    for (int m = 0; m < 8; ++m)
        add (macros, m < 4 ? 36 + m : 38 + m, "Macro " + juce::String (m + 1));

    juce::PopupMenu expression;
    add (expression, 78, "Expression X (Bend)");
    add (expression, 79, "Expression Y (Slide)");
    add (expression, 80, "Expression Z (Pressure)");
    expression.addSeparator();
    add (expression, 76, "Voice Mod 1");
    add (expression, 77, "Voice Mod 2");

    // addSubMenu takes its menu by value, so the sub-menus must be filled before this point.
    menu.addSubMenu ("Envelopes", envelopes);
    menu.addSubMenu ("LFOs", lfos);
    menu.addSubMenu ("Note", note);
    menu.addSubMenu ("Macros", macros);
    menu.addSubMenu ("Note Expression", expression);
    menu.addSeparator();
    add (menu, 34, "Mod Wheel");
    add (menu, 35, "Aftertouch");
    add (menu, 82, "Pitch Bend");
    add (menu, 83, "Fixed");

    // The caller's function object goes with this call, not with the menu.
    isTicked = nullptr;
}

//==============================================================================
juce::Image makeModSourceDragImage (int index)
{
    // Cleared to transparent, so the corners outside the rounded box stay see-through.
    juce::Image image (juce::Image::ARGB, 190, 46, true);
    juce::Graphics g (image);
    const auto colour = modSourceColour (index);
    const juce::Rectangle<float> box (1.0f, 1.0f, 188.0f, 44.0f);

    g.setColour (currentPalette.panel.withAlpha ((juce::uint8) 0xf2));
    g.fillRoundedRectangle (box, 7.0f);
    g.setColour (colour);
    g.drawRoundedRectangle (box, 7.0f, 1.5f);

    g.setFont (juce::FontOptions (13.0f).withStyle ("Bold"));
    g.drawText (modSourceName (index), juce::Rectangle<float> (11.0f, 1.0f, 168.0f, 24.0f),
                juce::Justification::centredLeft, true);

    g.setFont (juce::FontOptions (11.5f));
    g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 0xcc));
    g.drawText ("Drop onto a knob or a branch", juce::Rectangle<float> (11.0f, 25.0f, 168.0f, 20.0f),
                juce::Justification::centredLeft, true);
    return image;
}

void startModSourceDrag (juce::Component* from, int index)
{
    if (from == nullptr)
        return;

    auto* container = juce::DragAndDropContainer::findParentDragContainerFor (from);
    if (container == nullptr)
        return;

    // Places the image's top-left corner 12 px above and left of the pointer, which then sits just
    // inside the picture.
    const juce::Point<int> offset (-12, -12);
    container->startDragging (juce::String (modSourceDragPrefix) + juce::String (index), from,
                              juce::ScaledImage (makeModSourceDragImage (index), 1.0), true, &offset, nullptr);
}

//==============================================================================
float getParameterValue (juce::AudioProcessorValueTreeState& state, const juce::String& parameterId)
{
    // An unknown id gives a null pointer, which the other overload turns into 0.
    return getParameterValue (state.getParameter (parameterId));
}

float getParameterValue (const juce::RangedAudioParameter* parameter)
{
    if (parameter == nullptr)
        return 0.0f;

    const auto& range = parameter->getNormalisableRange();
    // getValue is normalised, so it is converted before snapping, which works in the parameter's
    // own units. On a linear range of 0 to 10 in steps of 1, 0.46 becomes 4.6 and then 5.
    return range.snapToLegalValue (range.convertFrom0to1 (juce::jlimit (0.0f, 1.0f, parameter->getValue())));
}
