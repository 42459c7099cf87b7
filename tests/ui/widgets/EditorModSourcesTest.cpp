/*
 * Pins down the helpers that turn a modulation source index into what the interface shows: names,
 * colours, drag text and image, and the source menus. The index is the common key: the same number
 * picks the name and the colour, travels in the drag text, and is added to a caller's first id to
 * form a menu item id. The menu tests run against a real processor, because its parameters decide
 * which LFO entries appear.
 */
#include "ui/widgets/EditorModSources.h"
#include "ui/widgets/WidgetTestSupport.h"
#include "plugin/params/LayoutHolder.h"

namespace editorModSourcesTest
{

namespace
{
    /** A parameter that reports a normalised value above 1. */
    struct OverrangeParameter : juce::AudioParameterFloat
    {
        OverrangeParameter() : juce::AudioParameterFloat ("over", "Over", juce::NormalisableRange<float> (0.0f, 100.0f, 1.0f), 0.0f) {}
        // Fixed above 1, so the reading helper has to limit the value itself.
        float getValue() const override { return 1.3f; }
    };

    // Gives an empty menu when the entry is missing or has no sub-menu, so a failing test reports
    // a list mismatch instead of following a null pointer.
    juce::PopupMenu subMenu (const juce::PopupMenu& menu, const juce::String& text)
    {
        const auto* item = findItem (menu, text);
        return item != nullptr && item->subMenu != nullptr ? *item->subMenu : juce::PopupMenu();
    }

    // Separators are written as 0, which lets one list check both the ids and where the groups are
    // divided.
    std::vector<int> itemIds (const juce::PopupMenu& menu)
    {
        std::vector<int> ids;
        for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
            ids.push_back (it.getItem().isSeparator ? 0 : it.getItem().itemID);
        return ids;
    }
}

TEST (EditorModSources, NamesShortNamesAndFallbacks)
{
    struct Case { int index; const char* name; const char* shortName; };
    // The rows sample the edges of each family. Macros are not contiguous: 1 to 4 sit at 36 to 39
    // and 5 to 8 at 42 to 45. LFO n has its X output at 45 + n and its Y output at 60 + n. Indices
    // outside the table still give a name: -5 reads as Amp Env and 200 as Macro 8.
    const Case cases[] = {
        { 0, "LFO 1", "LFO 1" },           { 14, "LFO 15", "LFO 15" },      { 15, "Env 1", "Env 1" },
        { 29, "Env 15", "Env 15" },        { 30, "Amp Env", "Amp Env" },    { 31, "Filter Env", "Flt Env" },
        { 34, "Mod Wheel", "Wheel" },      { 35, "Aftertouch", "Aftertch" }, { 36, "Macro 1", "M1" },
        { 42, "Macro 5", "M5" },           { 45, "Macro 8", "M8" },         { 46, "LFO 1 X", "LFO 1 X" },
        { 60, "LFO 15 X", "LFO 15 X" },    { 61, "LFO 1 Y", "LFO 1 Y" },    { 75, "LFO 15 Y", "LFO 15 Y" },
        { 77, "Voice Mod 2", "VMod 2" },   { 78, "Expr X", "Expr X" },      { 80, "Expr Z", "Expr Z" },
        { 81, "Rel Velocity", "Rel Vel" }, { 82, "Pitch Bend", "Bend" },    { 83, "Fixed", "Fixed" },
        { -5, "Amp Env", "Amp Env" },      { 200, "Macro 8", "M8" },
    };

    for (const auto& c : cases)
    {
        EXPECT_EQ (modSourceName (c.index), c.name) << c.index;
        EXPECT_EQ (modSourceShortName (c.index), c.shortName) << c.index;
    }
}

TEST (EditorModSources, ColoursFollowTheFamilies)
{
    const juce::Colour orange (0xffff9f43), green (0xff7ee06b);

    // -1 and 84 are the first indices outside 0 to 83; each has a fixed colour instead of a family
    // colour.
    EXPECT_EQ (modSourceColour (-1), juce::Colour (0xff5aa9ff));
    EXPECT_EQ (modSourceColour (84), juce::Colour (0xffff5c8a));
    EXPECT_EQ (modSourceColour (30), green);
    EXPECT_EQ (modSourceColour (15), green.withRotatedHue (0.0f));
    EXPECT_EQ (modSourceColour (0), orange.withRotatedHue (0.0f));
    // The X and Y outputs take the colour of their LFO: 63 is 61 + 2, so it matches LFO index 2.
    EXPECT_EQ (modSourceColour (46), modSourceColour (0));
    EXPECT_EQ (modSourceColour (61), modSourceColour (0));
    EXPECT_EQ (modSourceColour (63), modSourceColour (2));
    // Within a family the hue turns a little per member, counted from the family's first index:
    // LFOs by -0.025, envelopes by +0.03, so 18 is three steps on from 15.
    EXPECT_EQ (modSourceColour (3), orange.withRotatedHue (-0.025f * 3.0f));
    EXPECT_EQ (modSourceColour (18), green.withRotatedHue (0.03f * 3.0f));
    EXPECT_NE (modSourceColour (1), modSourceColour (0));
    EXPECT_EQ (modSourceColour (84 - 1), juce::Colour (0xffc8c8c8));
}

TEST (EditorModSources, DragDescriptions)
{
    struct Case { const char* text; bool accepted; int source; };
    // The prefix is case-sensitive and must open the text. The number after it is read leniently:
    // leading spaces are skipped, trailing letters are ignored, no digits give 0, and -3 comes
    // through without a range check.
    const Case cases[] = {
        { "modsrc:7", true, 7 },    { "modsrc:x", true, 0 },  { "modsrc: 12", true, 12 },
        { "modsrc:-3", true, -3 },  { "ModSrc:7", false, 0 }, { "xmodsrc:7", false, 0 },
        { "modsrc:83abc", true, 83 },
    };

    for (const auto& c : cases)
    {
        EXPECT_EQ (isModSourceDrag (juce::var (c.text)), c.accepted) << c.text;
        if (c.accepted)
        {
            EXPECT_EQ (modSourceFromDrag (juce::var (c.text)), c.source) << c.text;
        }
    }
}

TEST (EditorModSources, ParameterValueInItsOwnUnits)
{
    auto parameter = std::make_unique<juce::AudioParameterFloat> ("amt", "Amt", juce::NormalisableRange<float> (0.0f, 100.0f, 1.0f), 0.0f);
    auto* raw = parameter.get();
    LayoutHolder p (juce::AudioProcessorValueTreeState::ParameterLayout (std::move (parameter)));
    // 0.255 of the 0 to 100 range is about 25.5, which the step of 1 turns into 26. The raw
    // pointer stays valid after the move, since only ownership of the parameter changed hands.
    static_cast<juce::AudioProcessorParameter*> (raw)->setValue (0.255f);
    EXPECT_FLOAT_EQ (getParameterValue (p.state, "amt"), 26.0f);
    EXPECT_FLOAT_EQ (getParameterValue (p.state, "missing"), 0.0f);

    LayoutHolder over (juce::AudioProcessorValueTreeState::ParameterLayout (std::make_unique<OverrangeParameter>()));
    // 1.3 is limited to 1 before conversion, giving 100 and not 130.
    EXPECT_FLOAT_EQ (getParameterValue (over.state, "over"), 100.0f);
}

TEST (EditorModSources, DragImageShowsTheSourceOnThePanelColour)
{
    const auto image = makeModSourceDragImage (0);
    EXPECT_EQ (image.getWidth(), 190);
    EXPECT_EQ (image.getHeight(), 46);
    // The corner is fully transparent while a point near the bottom edge is nearly opaque, so the
    // panel does not fill the image's whole rectangle.
    EXPECT_EQ (image.getPixelAt (0, 0).getAlpha(), 0);
    EXPECT_GT (image.getPixelAt (95, 40).getAlpha(), 200);

    // Without a drag-and-drop container among its parents nothing starts.
    struct Container : juce::Component, juce::DragAndDropContainer {} container;
    juce::Component lonely;
    startModSourceDrag (&lonely, 3);
    EXPECT_FALSE (container.isDragAndDropActive());
}

using EditorModSourceMenus = WidgetFixture;

TEST_F (EditorModSourceMenus, LfoItemsFollowTheCountModesAndAlwaysShow)
{
    juce::PopupMenu menu;
    // Item ids are the first id plus the source index, so 1000 makes Mod Wheel (34) item 1034. The
    // empty function ticks nothing, and -1 names no source to keep listed.
    addModSourceItems (menu, *processor, 1000, {}, -1);
    EXPECT_EQ (menuTexts (menu), juce::StringArray ({ "Envelopes", "LFOs", "Note", "Macros", "Note Expression", "-",
                                                     "Mod Wheel", "Aftertouch", "Pitch Bend", "Fixed" }));
    EXPECT_EQ (itemIds (subMenu (menu, "LFOs")), (std::vector<int> { 1000, 1001, 1002, 1003 }));
    EXPECT_EQ (itemIds (subMenu (menu, "Envelopes")), (std::vector<int> { 1015, 1016, 1017, 1018, 0, 1030, 1031 }));
    EXPECT_EQ (menuTexts (subMenu (menu, "Note")),
               juce::StringArray ({ "Velocity", "Release Velocity", "Note (Key)", "Random", "Seq Mod" }));
    EXPECT_EQ (itemIds (subMenu (menu, "Macros")), (std::vector<int> { 1036, 1037, 1038, 1039, 1042, 1043, 1044, 1045 }));
    EXPECT_EQ (itemIds (subMenu (menu, "Note Expression")), (std::vector<int> { 1078, 1079, 1080, 0, 1076, 1077 }));

    setParameter ("lfo2Type", 3.0f);
    juce::PopupMenu chaos;
    // The last argument keeps source 12 (LFO 13) in the list although only four LFOs are otherwise
    // shown. With lfo2Type at 3, LFO 2 also offers its outputs: 10000 + 47 for X and 10000 + 62
    // for Y.
    addModSourceItems (chaos, *processor, 10000, {}, 12);
    EXPECT_EQ (menuTexts (subMenu (chaos, "LFOs")),
               juce::StringArray ({ "LFO 1", "LFO 2", "LFO 3", "LFO 4", "LFO 13", "-", "LFO 2 X", "LFO 2 Y" }));
    EXPECT_EQ (itemIds (subMenu (chaos, "LFOs")),
               (std::vector<int> { 10000, 10001, 10002, 10003, 10012, 0, 10047, 10062 }));
}

TEST_F (EditorModSourceMenus, TicksComeFromTheCallersFunction)
{
    juce::PopupMenu menu;
    // The function receives the bare source index, not the item id: 34 ticks the wheel, whose id
    // is 35. Starting at 1 keeps source 0 off id 0, which JUCE uses for a dismissed menu.
    addModSourceItems (menu, *processor, 1, [] (int s) { return s == 34 || s == 1; }, -1);

    const auto* wheel = findItem (menu, "Mod Wheel");
    ASSERT_NE (wheel, nullptr);
    EXPECT_TRUE (wheel->isTicked);
    EXPECT_EQ (wheel->itemID, 35);
    EXPECT_FALSE (findItem (menu, "Fixed")->isTicked);

    const auto lfos = subMenu (menu, "LFOs");
    EXPECT_TRUE (findItem (lfos, "LFO 2")->isTicked);
    EXPECT_FALSE (findItem (lfos, "LFO 1")->isTicked);
}

} // namespace editorModSourcesTest
