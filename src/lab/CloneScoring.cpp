/*
 * Turns a candidate genome into a score from 0 to 1 by writing it to a processor, playing one note
 * and comparing the features of that sound with the target's. evaluate runs the chain: renderNote
 * fills the two channels block by block, featureDistance adds up weighted differences, and the
 * distance is scaled into the score. Levels are taken relative to each sound's own peak, so a
 * plain gain difference cancels out of them. complexityPenalties and rankingScore look only at the
 * genome and the kind of target, and lower the score for optional parts.
 */
#include "lab/TavrinClone.h"

#include "lab/CloneGeneMaps.h"
#include "lab/CloneScoreWeights.h"
#include "plugin/TavrinAudioProcessor.h"
#include "plugin/TavrinSynth.h"
#include "plugin/racks/FxRackState.h"

#include <cmath>

// Playing a candidate and comparing what it sounds like with the target.

namespace
{
    double clip60 (double x) { return juce::jlimit (-60.0, 0.0, x); }
    double clip50 (double x) { return juce::jlimit (-50.0, 0.0, x); }

    // The largest of the first count values. A count of 0 gives minus infinity, so callers return
    // early on empty data or leave the result unused.
    template <typename Container>
    double largest (const Container& c, size_t count)
    {
        auto m = -std::numeric_limits<double>::infinity();
        for (size_t i = 0; i < count; ++i)
            m = juce::jmax (m, (double) c[i]);
        return m;
    }

    template <typename Row>
    double largestInRow (const Row& row) { return largest (row, row.size()); }

    /** The frame terms, each summed over the frames and divided as the distance needs. */
    struct FrameTerms
    {
        // K adds up the frame weights; its tiny start keeps the divisions in featureDistance
        // defined.
        double spectral = 0.0, envelope = 0.0, width = 0.0, flat = 0.0, motion = 0.0, K = 1e-9;
    };

    FrameTerms frameTerms (const CloneFeatures& tgt, const CloneFeatures& cand, size_t F, double tMax, double cMax)
    {
        FrameTerms r;
        for (size_t j = 0; j < F; ++j)
        {
            const auto y = clip60 (tgt.frameLevel[j] - tMax);
            r.envelope += std::abs (y - clip60 (cand.frameLevel[j] - cMax)) / 60.0;

            // The weight of a frame falls with the target's level: 1 at its loudest frame, 0.5 at
            // 30 dB below, 0 from 60 dB below. Frames of weight 0 still count in the envelope
            // term, which is why that is added before the skip.
            const auto L = (y + 60.0) / 60.0;
            if (L <= 0.0)
                continue;

            // Each row is measured from its own loudest band, so only the shape of the spectrum
            // counts here and the level is left to the envelope term.
            const auto& tb = tgt.frameBands[j];
            const auto& cb = cand.frameBands[j];
            const auto mt = largestInRow (tb), mc = largestInRow (cb);
            double s = 0.0;
            for (size_t m = 0; m < tb.size(); ++m)
                s += std::abs (clip60 (tb[m] - mt) - clip60 (cb[m] - mc)) * CloneScoreWeights::band ((int) m) / 60.0;
            r.spectral += L * s / CloneScoreWeights::bandSum();

            r.width += std::abs (tgt.frameWidth[j] - cand.frameWidth[j]) * L;
            r.flat += std::abs (tgt.frameFlatness[j] - cand.frameFlatness[j]) * L;
            // Flux differences are capped from 6 and centroid differences from a third, so one
            // extreme frame adds no more than its weight L.
            r.motion += (juce::jmin (std::abs (tgt.frameFlux[j] - cand.frameFlux[j]) / 6.0, 1.0)
                         + juce::jmin (std::abs (tgt.frameCentroid[j] - cand.frameCentroid[j]) * 3.0, 1.0))
                        * L * 0.5;
            r.K += L;
        }
        return r;
    }

    double attackTerm (const CloneFeatures& tgt, const CloneFeatures& cand, double tMax, double cMax)
    {
        const auto A = juce::jmin (tgt.attackLevel.size(), cand.attackLevel.size());
        if (A < 1)
            return 0.0;

        const auto& ta = tgt.attackLevel;
        const auto& ca = cand.attackLevel;
        // The reference may not lie more than 6 dB below the loudest frame. If the attack peaks at
        // -30 dB and the frames at -10 dB, it is -16 dB, and a slow swell reads as 14 dB down
        // instead of as a full attack.
        const auto mt = juce::jmax (largest (ta, A), tMax - 6.0);
        const auto mc = juce::jmax (largest (ca, A), cMax - 6.0);
        double shape = 0.0;
        for (size_t i = 0; i < A; ++i)
            shape += std::abs (clip60 (ta[i] - mt) - clip60 (ca[i] - mc)) / 60.0;

        // The first window within a hundredth of a decibel of the loudest, as the analysis
        // places the attack's end: on a held level the windows differ only by rounding.
        const auto firstMax = [A] (const std::vector<float>& v)
        {
            const auto end = v.begin() + (std::ptrdiff_t) A;
            const auto loudest = *std::max_element (v.begin(), end);
            return (size_t) (std::find_if (v.begin(), end, [loudest] (float l) { return l >= loudest - 0.01f; }) - v.begin());
        };
        const auto it = firstMax (ta), ic = firstMax (ca);
        const auto a = [A] (size_t x) { return juce::jmin (x, A - 1); };

        // Rise is the climb from the first window to the peak: a 6 dB difference gives 0.5. Peaks
        // two windows apart also give 0.5, and four or more reach the cap of 1.
        const auto rise = std::abs ((ta[0] - ta[it]) - (ca[0] - ca[ic])) / 12.0;
        const auto peak = std::abs ((double) it - (double) ic) * 0.25;
        const auto decay = [&] (size_t span, double scale)
        {
            // Compares the level lost span windows after each sound's own peak. The index stops at
            // the last window, so a late peak is measured over a shorter span.
            return std::abs ((ta[it] - ta[a (it + span)]) - (ca[ic] - ca[a (ic + span)])) / scale;
        };
        const auto decay30 = decay (15, 15.0), decay80 = decay (40, 40.0);

        // The four capped features contribute up to 0.6 and the mean window difference up to 0.4,
        // which keeps the term within 0 to 1.
        return 0.15 * (juce::jmin (rise, 1.0) + juce::jmin (peak, 1.0) + juce::jmin (decay30, 1.0) + juce::jmin (decay80, 1.0))
               + 0.4 * shape / (double) A;
    }

    double attackSpectraTerm (const CloneFeatures& tgt, const CloneFeatures& cand)
    {
        const auto B = juce::jmin (tgt.attackBands.size(), cand.attackBands.size());
        if (B < 1)
            return 0.0;

        // One reference serves all attack windows, unlike the one per row in frameTerms, so level
        // changes from window to window count along with the spectrum.
        double mt = -std::numeric_limits<double>::infinity(), mc = mt;
        for (size_t l = 0; l < B; ++l)
        {
            mt = juce::jmax (mt, largestInRow (tgt.attackBands[l]));
            mc = juce::jmax (mc, largestInRow (cand.attackBands[l]));
        }

        double early = 0.0, E = 1e-9;
        for (size_t l = 0; l < B; ++l)
        {
            const auto& tb = tgt.attackBands[l];
            const auto& cb = cand.attackBands[l];
            // The target's windows set the weight: 1 at full level, 0.25 at 30 dB below, and none
            // from 40 dB below.
            const auto I = juce::jlimit (0.0, 1.0, (largestInRow (tb) - mt + 40.0) / 40.0);
            if (I <= 0.0)
                continue;
            double s = 0.0;
            for (size_t k = 0; k < tb.size(); ++k)
                s += std::abs (clip50 (tb[k] - mt) - clip50 (cb[k] - mc)) / 50.0;
            early += I * s / (double) tb.size();
            E += I;
        }
        return early / E;
    }

    double longSpectrumTerm (const CloneFeatures& tgt, const CloneFeatures& cand)
    {
        const auto count = juce::jmin (tgt.longSpectrum.size(), cand.longSpectrum.size());
        const auto lt = largest (tgt.longSpectrum, count), lc = largest (cand.longSpectrum, count);
        double num = 0.0, den = 1e-9;
        for (size_t m = 0; m < count; ++m)
        {
            const auto h = clip60 (tgt.longSpectrum[m] - lt), g = clip60 (cand.longSpectrum[m] - lc);
            // The louder of the two sounds sets the weight, from 0.3 at 60 dB down to 1 at the
            // peak, so a band that only the candidate has costs as much as one it lacks.
            const auto w = (juce::jmax (g, h) + 60.0) * 0.7 / 60.0 + 0.3;
            num += std::abs (h - g) * w / 60.0;
            den += w;
        }
        return num / den;
    }
}

//==============================================================================
float TavrinClone::featureDistance (const CloneFeatures& tgt, const CloneFeatures& cand, bool percussiveTarget)
{
    // Only the frames both sounds have are compared. Without common frames, or with a candidate
    // that stays under -100 dB, the distance is 1, which evaluate turns into a score of 0.
    const auto F = (size_t) juce::jmin (tgt.frameCount(), cand.frameCount());
    if (F == 0)
        return 1.0f;

    const auto tMax = largest (tgt.frameLevel, F), cMax = largest (cand.frameLevel, F);
    if (cMax < -100.0)
        return 1.0f;

    const auto frames = frameTerms (tgt, cand, F, tMax, cMax);
    const auto attack = attackTerm (tgt, cand, tMax, cMax);
    const auto early = attackSpectraTerm (tgt, cand);
    const auto longTerm = longSpectrumTerm (tgt, cand);

    const auto w = CloneScoreWeights::forTarget (percussiveTarget);
    const auto distance = w.bandShape * frames.spectral / frames.K
                          + w.envelope * frames.envelope / (double) F
                          + w.width * frames.width / frames.K
                          + w.attack * attack
                          + w.flatness * frames.flat / frames.K
                          + w.motion * frames.motion / frames.K
                          + w.attackSpectra * early
                          + w.longSpectrum * longTerm;
    return (float) distance;
}

//==============================================================================
std::vector<ClonePenalty> TavrinClone::complexityPenalties (const CloneGenome& g, const CloneTarget& target)
{
    using namespace CloneGenes;
    const auto P = target.percussive, Z = target.noisy, T = target.noisyTail, A = target.tableAvailable;
    const auto F = P || Z;
    const auto PN = P && (Z || T);

    // The order of the entries matters little: rankingScore sums the weights, and
    // CloneSearch::simplify builds one candidate per entry with just that gene replaced.
    std::vector<ClonePenalty> list;
    const auto add = [&list] (int gene, float repair, float weight) { list.push_back ({ gene, repair, weight }); };

    for (const auto effect : { 50, 53, 56, 59, 63 })
        if (on (g[effect]))
            add (effect, 0.0f, 1.0f);
    if (! Z && on (g[8]))
        add (8, 0.0f, 1.0f);
    if (! Z && on (g[17]))
        add (17, 0.0f, 1.0f);
    if (! Z && ! T && on (g[21]))
        add (21, 0.0f, 1.0f);
    // Free for a percussive target without noise and for a noisy one that is not percussive; half
    // the charge where percussion meets noise or a noisy tail.
    if ((! F || PN) && on (g[75]))
        add (75, 0.0f, PN ? 0.5f : 1.0f);
    if (on (g[24]))
        add (24, 0.0f, 0.5f);
    // Only the upper side is charged, from a gene value of about 0.575.
    if (! F && (g[74] - 0.5f) * 2.0f >= 0.15f)
        add (74, 0.0f, 1.0f);
    if (! Z && on (g[67]) && pick (g[6], warpModes()) != 0)
        add (6, 0.0f, 0.5f);
    // Three of the seven entries are a single voice, so the charge starts at a gene value of 3 /
    // 7, about 0.43.
    if (! F && pick (g[4], unisonVoices) > 1)
        add (4, 0.0f, 0.5f);
    // amount is 0 for genes between about 0.425 and 0.575, so small depths are free and 0.5 is the
    // repair.
    if (! P && amount (g[41]) != 0.0f)
        add (41, 0.5f, 1.0f);
    if (! P && amount (g[42]) != 0.0f)
        add (42, 0.5f, 1.0f);
    if (! F && on (g[75]) && amount (g[84]) != 0.0f)
        add (84, 0.5f, 1.0f);
    if (! P && on (g[8]) && amount (g[85]) != 0.0f)
        add (85, 0.5f, 1.0f);
    if (! F && on (g[75]) && dead (g[87], 0.15f) != 0.0f)
        add (87, 0.5f, 1.0f);
    if (! P && g[45] >= 0.12f)
        add (45, 0.0f, 1.0f);
    if (! P && A && g[44] >= 0.12f)
        add (44, 0.0f, 1.0f);
    // Applies to all targets outside 0.44 to 0.56, but a percussive one pays only a fifth, as its
    // seeds use this gene on purpose.
    if (dead (g[47], 0.12f) != 0.0f)
        add (47, 0.5f, P ? 0.2f : 1.0f);
    return list;
}

float TavrinClone::rankingScore (float raw, const CloneGenome& genome, const CloneTarget& t)
{
    float points = 0.0f;
    for (const auto& penalty : complexityPenalties (genome, t))
        points += penalty.weight;
    // Charges of 1, 0.5 and 0.2 take off 0.0085. The result is not clamped, so a raw score near 0
    // can rank below 0.
    return raw - 0.005f * points;
}

//==============================================================================
void TavrinClone::addBlockNotes (juce::MidiBuffer& midi, int blockStart, int blockLength, int note, int totalLength)
{
    const auto key = note & 0x7f;
    if (blockStart == 0)
        midi.addEvent (juce::MidiMessage (0x90, key, 100), 0);

    // The release falls at 85 % of the whole render and is sent only by the block that contains
    // it. With a total of 1000 samples and blocks of 256, sample 850 lies in the block starting at
    // 768, at offset 82.
    const auto off = (int) (0.85 * totalLength);
    if (off >= blockStart && off < blockStart + blockLength)
        midi.addEvent (juce::MidiMessage (0x80, key, 0), off - blockStart);
}

void TavrinClone::renderNote (TavrinAudioProcessor& processor, int note, int numSamples,
                              std::vector<float>& left, std::vector<float>& right)
{
    // The processor may still hold the previous candidate's sound; stopping the notes and
    // resetting the effects comes before the first block so that it does not colour this render.
    processor.getSynth().allNotesOff (0, false);
    processor.fxRackState().resetEngines();

    numSamples = juce::jmax (0, numSamples);
    left.assign ((size_t) numSamples, 0.0f);
    right.assign ((size_t) numSamples, 0.0f);

    juce::AudioBuffer<float> block (2, blockSize);
    juce::MidiBuffer midi;
    for (int start = 0; start < numSamples; start += blockSize)
    {
        const auto n = juce::jmin (blockSize, numSamples - start);
        // Only the last block can be shorter, when the length is not a multiple of blockSize.
        if (n != block.getNumSamples())
            block.setSize (2, n, false, false, true);
        block.clear();
        midi.clear();
        addBlockNotes (midi, start, n, note, numSamples);
        processor.processBlock (block, midi);
        std::copy_n (block.getReadPointer (0), n, left.begin() + start);
        std::copy_n (block.getReadPointer (1), n, right.begin() + start);
    }
}

float TavrinClone::evaluate (TavrinAudioProcessor& processor, const CloneGenome& genome)
{
    // An override replaces the rendering, but the candidate still counts as tried.
    if (rawScoreOverride)
    {
        tried.fetch_add (1);
        return rawScoreOverride (genome);
    }

    writeGenome (processor, genome, target, true);

    std::vector<float> left, right;
    renderNote (processor, target.note, length, left, right);
    tried.fetch_add (1);

    const auto rendered = computeFeatures (left.data(), right.data(), length);
    const auto d = featureDistance (targetFeatures, rendered, target.percussive);
    // A distance of 0.08 scores 0.75; from 0.32 upwards the score is 0.
    return juce::jlimit (0.0f, 1.0f, 1.0f - d / 0.32f);
}
