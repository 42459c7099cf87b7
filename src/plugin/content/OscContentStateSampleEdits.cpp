#include "plugin/content/OscContentState.h"

#include "engine/VoiceParamRefs.h"
#include "params/ParamIds.h"
#include "params/ParamSuffix.h"
#include "plugin/content/ContentFiles.h"
#include "plugin/params/PlainValues.h"
#include "platform/PresetFolders.h"

#include <algorithm>
#include <cmath>

// Destructive sample edits. The oscillator's sample is never changed in place: the edit
// works on a copy, writes it as a new WAV file below the presets root and loads that file
// with the ordinary sample loader, so the patch remembers the result by its file path.

namespace
{
    enum class SampleEdit { fade = 0, normalise, reverse, trim };

    constexpr int shortestEditable = 8;         ///< samples
    constexpr float normalisedPeak = 0.98f;
    constexpr float smallestPeak = 1.0e-9f;
    constexpr float audibleLevel = 0.001f;      ///< linear, the trim's end of the sound
    constexpr int typeGranular = 3, typeSpectral = 4;

    /** Name suffixes, in edit-kind order. */
    const char* const editSuffixes[] = { " (faded)", " (normalized)", " (reversed)", " (trimmed)" };

    using Channels = std::vector<std::vector<float>>;

    /** Left and right rebuilt from mid and side; a mono sample gives one channel. */
    Channels channelsOf (const SampleData& sample)
    {
        const auto& mid = sample.left;
        const auto& side = sample.right;

        if (side.size() != mid.size())
            return { mid };

        Channels channels (2, std::vector<float> (mid.size()));
        for (size_t i = 0; i < mid.size(); ++i)
        {
            channels[0][i] = mid[i] + side[i];
            channels[1][i] = mid[i] - side[i];
        }
        return channels;
    }

    void fadeEdges (Channels& channels, float fadeMs, double sampleRate)
    {
        const auto n = (int) channels[0].size();
        const auto wanted = std::trunc ((double) fadeMs * 0.001 * sampleRate);
        // Written so that a NaN or a length below one sample gives the one-sample fade.
        const auto count = wanted >= 1.0 ? (int) std::min (wanted, (double) (n / 2)) : 1;

        for (auto& channel : channels)
        {
            for (int j = 0; j < count; ++j)
            {
                const auto gain = (float) j / (float) count;
                channel[(size_t) j] *= gain;
                channel[(size_t) (n - 1 - j)] *= gain;
            }
        }
    }

    void normalise (Channels& channels)
    {
        auto peak = smallestPeak;
        for (const auto& channel : channels)
            for (const auto s : channel)
                peak = std::max (peak, std::abs (s));

        const auto gain = normalisedPeak / peak;
        for (auto& channel : channels)
            for (auto& s : channel)
                s *= gain;
    }

    /** The oscillator settings the trim reads, taken before anything changes. */
    struct TrimSettings
    {
        int type = 0;
        float start01 = 0.0f, spectralPosition01 = 0.0f;
        int loopMode = 0;
        float loopStart01 = 0.0f, loopEnd01 = 1.0f;
    };

    /** The kept range start .. end - 1 of a trim, in samples of the old sample. */
    struct TrimRange
    {
        int start = 0, end = 0;
    };

    TrimRange findTrimRange (const Channels& channels, const TrimSettings& settings)
    {
        const auto n = (int) channels[0].size();
        const auto start01 = settings.type == typeSpectral ? settings.spectralPosition01
                           : settings.type == typeGranular ? 0.0f
                                                           : settings.start01;

        TrimRange range;
        range.start = (int) juce::jlimit (0.0, (double) (n - shortestEditable), std::trunc ((double) n * start01));
        const auto shortestEnd = range.start + shortestEditable;

        if (settings.loopMode > 0)
        {
            const auto loopEnd = (int) juce::jlimit (0.0, (double) n, std::trunc ((double) n * settings.loopEnd01));
            range.end = loopEnd < shortestEnd ? shortestEnd : loopEnd;
            return range;
        }

        auto lastLoud = -1;
        for (const auto& channel : channels)
            for (int i = n; --i > lastLoud;)
                if (std::abs (channel[(size_t) i]) >= audibleLevel)
                    lastLoud = i;

        range.end = std::max (lastLoud + 1, shortestEnd);
        return range;
    }

    void keepRange (Channels& channels, TrimRange range)
    {
        for (auto& channel : channels)
            channel = std::vector<float> (channel.begin() + range.start, channel.begin() + range.end);
    }

    /** The sample's name without any earlier edit suffix, followed by this edit's suffix. */
    juce::String editedName (const juce::String& name, int kind)
    {
        auto base = name;
        for (auto* suffix : editSuffixes)
            base = base.replace (suffix, "");
        return base + editSuffixes[kind];
    }
}

//==============================================================================
juce::String OscContentState::editSample (int oscillator, int kind, float fadeMs)
{
    const auto osc = juce::jlimit (0, 2, oscillator);
    kind = juce::jlimit (0, 3, kind);
    const auto edit = (SampleEdit) kind;

    // The counted reference keeps the sample alive for the whole edit, whatever the audio
    // thread or another loader does with the slot meanwhile.
    const auto sample = getSample (osc);
    if (sample == nullptr || (int) sample->left.size() < shortestEditable)
        return "There is no sample to edit.";

    auto channels = channelsOf (*sample);
    const auto n = (int) channels[0].size();

    const auto& refs = voiceParamRefs.osc[(size_t) osc];
    TrimSettings trim;
    trim.type = ParamRead::index (refs.type);
    trim.start01 = refs.smpStart.raw();
    trim.spectralPosition01 = refs.spPos.raw();
    trim.loopMode = ParamRead::index (refs.smpLoopMode);
    trim.loopStart01 = refs.smpLoopStart.raw();
    trim.loopEnd01 = refs.smpLoopEnd.raw();
    TrimRange range { 0, n };

    switch (edit)
    {
        case SampleEdit::fade:       fadeEdges (channels, fadeMs, sample->sampleRate); break;
        case SampleEdit::normalise:  normalise (channels); break;
        case SampleEdit::reverse:    for (auto& channel : channels) std::reverse (channel.begin(), channel.end()); break;
        case SampleEdit::trim:       range = findTrimRange (channels, trim); keepRange (channels, range); break;
    }

    const auto folder = getPresetsRoot().getChildFile ("Samples").getChildFile ("Edited");
    folder.createDirectory();

    const auto file = ContentFiles::newFile (folder, juce::File::createLegalFileName (editedName (sample->name, kind)));
    if (const auto error = ContentFiles::writeWav (file, channels, sample->sampleRate); error.isNotEmpty())
        return error;

    if (const auto error = loadSample (osc, file); error.isNotEmpty())
        return error;

    // Only once the trimmed sample plays do its start and loop points move: a failed write
    // or load leaves the oscillator exactly as it was.
    if (edit == SampleEdit::trim)
    {
        const auto kept = (double) (range.end - range.start);
        const auto moved = [&] (float position01)
        {
            return (float) juce::jlimit (0.0, 1.0, ((double) n * position01 - range.start) / kept);
        };

        PlainValues::set (apvts, oscId (osc, ParamSuffix::Osc::smpStart), 0.0f);
        if (trim.type == typeSpectral)
            PlainValues::set (apvts, oscId (osc, ParamSuffix::Osc::spPos), 0.0f);
        PlainValues::set (apvts, oscId (osc, ParamSuffix::Osc::smpLoopStart), moved (trim.loopStart01));
        PlainValues::set (apvts, oscId (osc, ParamSuffix::Osc::smpLoopEnd), moved (trim.loopEnd01));
    }

    return {};
}
