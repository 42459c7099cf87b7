#include "ui/widgets/ComboTextFit.h"

#include "ui/look/FontShim.h"
#include "ui/look/ThemeState.h"

#include <cstdlib>
#include <utility>

namespace
{
    juce::Font fontOfHeight (float height)
    {
        return juce::FontOptions (height);
    }

    void addUnique (juce::StringArray& forms, const juce::String& form)
    {
        if (form.isNotEmpty() && ! forms.contains (form))
            forms.add (form);
    }

    /** "Osc B" -> "B", "Filter 1" -> "F1"; other sources unchanged. */
    juce::String shortSource (const juce::String& source)
    {
        if (source.startsWith ("Osc "))
            return source.fromFirstOccurrenceOf ("Osc ", false, false);
        if (source.startsWith ("Filter "))
            return "F" + source.fromFirstOccurrenceOf ("Filter ", false, false);
        return source;
    }

    /** Each run of four or more letters keeps its first letter and its consonants:
        "Downsample" -> "Dwnsmpl", "Zero-Square" -> "Zr-Sqr", "Peak" -> "Pk". */
    juce::String withoutInnerVowels (const juce::String& text)
    {
        juce::String result;
        auto i = 0;
        while (i < text.length())
        {
            if (! juce::CharacterFunctions::isLetter (text[i]))
            {
                result += juce::String::charToString (text[i++]);
                continue;
            }
            auto end = i;
            while (end < text.length() && juce::CharacterFunctions::isLetter (text[end]))
                ++end;
            const auto word = text.substring (i, end);
            if (word.length() < 4)
                result += word;
            else
            {
                result += word.substring (0, 1);
                for (int k = 1; k < word.length(); ++k)
                    if (! juce::String ("aeiouAEIOU").containsChar (word[k]))
                        result += juce::String::charToString (word[k]);
            }
            i = end;
        }
        return result;
    }

    /** The compact forms after a text: without inner vowels, then also without spaces. */
    void addCompactForms (juce::StringArray& forms, const juce::String& text)
    {
        const auto compact = withoutInnerVowels (text);
        addUnique (forms, compact);
        addUnique (forms, compact.removeCharacters (" "));
    }
}

float ComboTextFit::Fit::width() const
{
    return juce::jmax (fontStringWidth (font, text), fontStringWidth (font, secondLine)) * horizontalScale;
}

namespace
{
    /** The lines at the largest height from maxHeight down to minHeight at which they fit the
        width, or else at minHeight squeezed no narrower than floorScale; an empty text when
        neither fits. */
    ComboTextFit::Fit fitLines (const juce::String& first, const juce::String& second, float width, float maxHeight,
                                float floorScale)
    {
        const auto widest = [&] (const juce::Font& font)
        { return juce::jmax (fontStringWidth (font, first), fontStringWidth (font, second)); };

        for (auto height = maxHeight; height >= ComboTextFit::minHeight; height -= 0.5f)
            if (const auto font = fontOfHeight (height); widest (font) <= width)
                return { first, font, 1.0f, second };
        if (const auto font = fontOfHeight (ComboTextFit::minHeight); widest (font) * floorScale <= width)
            return { first, font, juce::jmax (floorScale, width / widest (font)), second };
        return {};
    }

    /** How large a fit draws its text: its font height times its squeeze. */
    float drawnSize (const ComboTextFit::Fit& fit)
    {
        return fit.text.isEmpty() ? 0.0f : fit.font.getHeight() * fit.horizontalScale;
    }

    /** The best fit of a form broken in two at a space (dropped) or after a hyphen (kept):
        of the breaks that fit, the one drawn largest, the more even one on a tie. */
    ComboTextFit::Fit fitOnTwoLines (const juce::String& form, float width, float height, float floorScale)
    {
        ComboTextFit::Fit best;
        auto bestBalance = 0;
        const auto lineHeight = juce::jmin (ComboTextFit::maxHeight, height / 2.0f);
        for (int i = 1; i < form.length() - 1; ++i)
        {
            if (form[i] != ' ' && form[i - 1] != '-')
                continue;
            const auto first = form.substring (0, i).trimEnd();
            const auto second = form.substring (i).trimStart();
            if (first.isEmpty() || second.isEmpty())
                continue;
            auto fit = fitLines (first, second, width, lineHeight, floorScale);
            const auto balance = -std::abs (first.length() - second.length());
            if (fit.text.isNotEmpty()
                && (drawnSize (fit) > drawnSize (best) || (juce::approximatelyEqual (drawnSize (fit), drawnSize (best)) && balance > bestBalance)))
            {
                best = std::move (fit);
                bestBalance = balance;
            }
        }
        return best;
    }
}

ComboTextFit::Fit ComboTextFit::choose (const juce::StringArray& forms, float width, float height)
{
    jassert (! forms.isEmpty());
    const auto twoLines = height >= 2.0f * minHeight + 2.0f;

    // The first form that fits, on one line or two, slightly squeezed at most.
    for (const auto& form : forms)
    {
        if (auto fit = fitLines (form, {}, width, maxHeight, mildHorizontalScale); fit.text.isNotEmpty())
            return fit;
        if (twoLines)
            if (auto fit = fitOnTwoLines (form, width, height - 2.0f, mildHorizontalScale); fit.text.isNotEmpty())
                return fit;
    }

    // Else the one squeezed least, down to the floor.
    Fit best;
    for (const auto& form : forms)
    {
        for (auto fit : { fitLines (form, {}, width, maxHeight, minHorizontalScale),
                          twoLines ? fitOnTwoLines (form, width, height - 2.0f, minHorizontalScale) : Fit {} })
            if (drawnSize (fit) > drawnSize (best))
                best = std::move (fit);
    }
    if (best.text.isNotEmpty())
        return best;

    // Nothing fits: the last form at the floor, cut where it must be.
    const auto comboTextFitLast = forms[forms.size() - 1];
    return { comboTextFitLast, fontOfHeight (minHeight), minHorizontalScale, {} };
}

juce::Rectangle<int> ComboTextFit::textArea (int width, int height)
{
    // The text starts where the stock label's would; theme 0 draws the stock arrow from
    // width - 27, the other themes from width - 16.
    const auto left = currentTheme == Theme::modernBlue ? 4 : 6;
    const auto right = width - (currentTheme == Theme::modernBlue ? 29 : 19);
    return { left, 0, juce::jmax (0, right - left), juce::jmax (0, height) };
}

void ComboTextFit::hideStockText (juce::ComboBox& box)
{
    box.setColour (juce::ComboBox::textColourId, juce::Colours::transparentBlack);
}

void ComboTextFit::paint (juce::Graphics& g, juce::ComboBox& box, const juce::StringArray& forms, bool mayBreak)
{
    const auto text = box.getText();
    if (text.isEmpty())
        return;
    const auto area = textArea (box.getWidth(), box.getHeight());
    const auto fit = choose (forms.isEmpty() ? juce::StringArray (text) : forms, (float) area.getWidth(),
                             mayBreak ? (float) area.getHeight() : 0.0f);

    g.setColour (box.getLookAndFeel().findColour (juce::ComboBox::textColourId).withMultipliedAlpha (box.isEnabled() ? 1.0f : 0.5f));
    g.setFont (fit.font.withHorizontalScale (fit.horizontalScale));
    if (fit.secondLine.isEmpty())
    {
        g.drawText (fit.text, area, juce::Justification::centredLeft, true);
        return;
    }
    const auto lineHeight = juce::roundToInt (fit.font.getHeight());
    const auto top = area.getCentreY() - lineHeight;
    g.drawText (fit.text, area.withY (top).withHeight (lineHeight), juce::Justification::centredLeft, true);
    g.drawText (fit.secondLine, area.withY (top + lineHeight).withHeight (lineHeight), juce::Justification::centredLeft, true);
}

juce::StringArray ComboTextFit::loopForms (const juce::String& item)
{
    static const juce::StringArray table[] = {
        { "ONE-SHOT", "1-SHOT" },
        { "FWD LOOP", "FWD" },
        { "FWD/REV LOOP", "FWD/REV", "F/R" },
        { "REV LOOP", "REV" },
        { "TAILED", "TAIL" },
    };
    for (const auto& forms : table)
        if (forms[0] == item)
            return forms;
    return juce::StringArray (item);
}

juce::StringArray ComboTextFit::warpForms (const juce::String& name)
{
    juce::StringArray forms (name);
    auto base = name;
    if (name.endsWithChar (')') && name.contains (" ("))
    {
        const auto source = name.fromLastOccurrenceOf (" (", false, false).dropLastCharacters (1);
        base = name.upToLastOccurrenceOf (" (", false, false) + " " + shortSource (source);
        addUnique (forms, base);
    }
    addCompactForms (forms, base);
    // A word made of two may be broken where they meet.
    if (base == "Downsample")
        addCompactForms (forms, "Down-sample");
    return forms;
}

juce::StringArray ComboTextFit::destinationForms (const juce::String& name)
{
    static const std::pair<const char*, const char*> words[] = {
        { "Amount", "Amt" },       { "Position", "Pos" },         { "Frequency", "Freq" }, { "Resonance", "Res" },
        { "Feedback", "Fdbk" },    { "Envelope", "Env" },         { "Filter", "Flt" },     { "Detune", "Dtn" },
        { "Distortion", "Dist" },  { "Release", "Rel" },          { "Attack", "Att" },     { "Sustain", "Sus" },
        { "Spread", "Sprd" },      { "Level", "Lvl" },            { "Compressor", "Comp" }, { "Crossover", "Xover" },
        { "Threshold", "Thresh" }, { "Hyper/Dimension", "Hyp/Dim" }, { "Dimension", "Dim" }, { "Convolve", "Conv" },
        { "Pre-Delay", "PreDly" }, { "Delay", "Dly" },            { "Window", "Win" },     { "Bus", "B" },
    };
    juce::StringArray forms (name);
    juce::StringArray tokens;
    tokens.addTokens (name, " ", {});
    for (auto& token : tokens)
        for (const auto& [longWord, shortWord] : words)
            if (token == longWord)
                token = shortWord;
    // "B 1: ..." (an effect on bus 1) reads "B1: ...".
    const auto shortened = tokens.joinIntoString (" ").replace ("B 1:", "B1:").replace ("B 2:", "B2:");
    addUnique (forms, shortened);
    auto comboTextFitLast = shortened;
    if (shortened.startsWith ("Osc ") && shortened.length() > 5 && shortened[5] == ' ')
    {
        comboTextFitLast = shortened.substring (4);
        addUnique (forms, comboTextFitLast);
    }
    addCompactForms (forms, comboTextFitLast);
    return forms;
}
