#include "ui/widgets/ComboTextFit.h"

#include "ui/look/FontShim.h"
#include "ui/look/ThemeState.h"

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
    return fontStringWidth (font, text) * horizontalScale;
}

ComboTextFit::Fit ComboTextFit::choose (const juce::StringArray& forms, float width)
{
    jassert (! forms.isEmpty());
    for (const auto& form : forms)
    {
        for (auto height = maxHeight; height >= minHeight; height -= 0.5f)
            if (const auto font = fontOfHeight (height); fontStringWidth (font, form) <= width)
                return { form, font, 1.0f };
        // A slight squeeze keeps the words whole before a shorter form is taken.
        if (const auto font = fontOfHeight (minHeight); fontStringWidth (font, form) * mildHorizontalScale <= width)
            return { form, font, juce::jmax (mildHorizontalScale, width / fontStringWidth (font, form)) };
    }

    const auto last = forms.isEmpty() ? juce::String() : forms[forms.size() - 1];
    const auto font = fontOfHeight (minHeight);
    const auto full = fontStringWidth (font, last);
    const auto scale = full > 0.0f ? juce::jlimit (minHorizontalScale, 1.0f, width / full) : 1.0f;
    return { last, font, scale };
}

juce::Rectangle<int> ComboTextFit::textArea (int width, int height)
{
    // The text starts where the stock label's would; theme 0 draws the stock arrow from
    // width - 27, the other themes from width - 16.
    const auto right = width - (currentTheme == 0 ? 31 : 19);
    return { 6, 0, juce::jmax (0, right - 6), juce::jmax (0, height) };
}

void ComboTextFit::hideStockText (juce::ComboBox& box)
{
    box.setColour (juce::ComboBox::textColourId, juce::Colours::transparentBlack);
}

void ComboTextFit::paint (juce::Graphics& g, juce::ComboBox& box, const juce::StringArray& forms)
{
    const auto text = box.getText();
    if (text.isEmpty())
        return;
    const auto area = textArea (box.getWidth(), box.getHeight());
    const auto fit = choose (forms.isEmpty() ? juce::StringArray (text) : forms, (float) area.getWidth());

    g.setColour (box.getLookAndFeel().findColour (juce::ComboBox::textColourId).withMultipliedAlpha (box.isEnabled() ? 1.0f : 0.5f));
    g.setFont (fit.font.withHorizontalScale (fit.horizontalScale));
    g.drawText (fit.text, area, juce::Justification::centredLeft, true);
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
    auto last = shortened;
    if (shortened.startsWith ("Osc ") && shortened.length() > 5 && shortened[5] == ' ')
    {
        last = shortened.substring (4);
        addUnique (forms, last);
    }
    addCompactForms (forms, last);
    return forms;
}
