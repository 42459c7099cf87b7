/*
 * Builds the genomes the search begins with. makeInitialGenome measures the target's level curve
 * and converts times and levels into genes, with setFixedGenes filling in neutral values for the
 * rest. makeSeeds then copies that genome many times, changing a few genes per copy according to
 * the target's flags, so initialGenome and target must be set before it runs. CloneSearch takes
 * the resulting list as its first batch.
 */
#include "lab/TavrinClone.h"

#include "lab/CloneGeneMaps.h"
#include "params/ParamIds.h"
#include "params/ParamSuffix.h"
#include "plugin/TavrinAudioProcessor.h"

#include <cmath>

// The genomes the search starts from: one shaped after the target's envelope, and a first
// batch that walks through the wavetables, the noise colours and drum-like hits.

namespace
{
    /** The normalised position of a real value in a parameter; 0 when there is none. */
    float norm (TavrinAudioProcessor& p, const juce::String& id, float value)
    {
        // Goes through the parameter's own range, so any skew in it is respected when seconds
        // become a gene.
        if (auto* param = p.apvts.getParameter (id))
            return param->convertTo0to1 (value);
        return 0.0f;
    }

    using GeneValues = std::initializer_list<std::pair<int, float>>;

    /** A copy of a genome with some genes set. */
    CloneGenome withGenes (CloneGenome g, GeneValues genes)
    {
        for (const auto& [gene, v] : genes)
            g[gene] = v;
        return g;
    }

    float clamp01 (float x) { return juce::jlimit (0.0f, 1.0f, x); }

    /** Frames from `from` on while the level stays above `floorDb`, stopping at the last
        frame but one. */
    int framesAbove (const std::vector<float>& level, int from, float floorDb)
    {
        // Stopping at the last frame keeps the index valid when the level never falls to the
        // floor.
        const auto last = (int) level.size() - 1;
        auto i = from;
        while (i < last && level[(size_t) i] > floorDb)
            ++i;
        return i - from;
    }

    /** Fixed genes of the initial genome: the shapes and amounts a plain patch starts with. */
    void setFixedGenes (CloneGenome& g, const CloneTarget& t)
    {
        // Depth genes such as 41, 42, 84, 85 and 87 start at 0.5, the middle of their dead zone,
        // and so carry no charge. Switches missing from both tables, such as those of the effects,
        // keep the 0 of a new genome and are off.
        const std::pair<int, float> fixed[] {
            { 39, 0.3f }, { 71, 0.5f }, { 73, 0.3f }, { 74, 0.5f }, { 77, 0.6f }, { 78, 0.3f }, { 80, 0.5f },
            { 81, 1.0f }, { 83, 0.5f }, { 84, 0.5f }, { 85, 0.5f }, { 86, 0.3f }, { 87, 0.5f },
        };
        for (const auto& [gene, v] : fixed)
            g[gene] = v;

        // Genes 67 and 21 are set as opposites: a noisy target starts with 21 on and 67 off, any
        // other the other way round.
        g[67] = t.noisy ? 0.0f : 1.0f;
        g[21] = t.noisy ? 1.0f : 0.0f;
        g[22] = t.noisy ? 0.8f : 0.3f;

        const std::pair<int, float> sources[] {
            { 68, 1.0f }, { 69, 1.0f }, { 70, 0.5f }, { 2, 0.6f }, { 1, 0.0f }, { 5, 0.2f }, { 3, 0.5f },
            { 4, 0.0f }, { 43, 0.5f }, { 49, 1.0f }, { 13, 0.5f }, { 11, 0.5f }, { 12, 0.0f }, { 16, 0.8f },
            { 18, 0.4f }, { 20, 0.5f }, { 26, 0.7f }, { 27, 0.2f }, { 29, 0.5f }, { 33, 0.5f }, { 32, 0.4f },
            { 34, 0.3f }, { 40, 0.5f }, { 41, 0.5f }, { 42, 0.5f }, { 25, 0.0f },
            { 51, 0.5f }, { 52, 0.5f }, { 54, 0.3f }, { 55, 0.5f }, { 57, 0.4f }, { 58, 0.5f }, { 60, 0.3f },
            { 61, 0.4f }, { 62, 0.5f }, { 64, 0.3f }, { 65, 0.6f }, { 66, 0.4f },
        };
        for (const auto& [gene, v] : sources)
            g[gene] = v;

        g[14] = t.tableAvailable || t.sampleInOscC ? 1.0f : 0.0f;
        if (t.sampleInOscC)
            g[15] = 1.0f;
    }
}

//==============================================================================
CloneGenome TavrinClone::makeInitialGenome (TavrinAudioProcessor& p) const
{
    CloneGenome g;
    const auto& level = targetFeatures.frameLevel;
    const auto count = (int) level.size();
    if (count == 0)
        return g;

    const auto peakIt = std::max_element (level.begin(), level.end());
    const auto a = *peakIt;
    const auto n = (int) (peakIt - level.begin());
    // The level at 70 % of the frames, relative to the peak, stands for the sustain. In a rendered
    // note this lies ahead of the release that addBlockNotes sends at 85 %.
    const auto drop70 = level[(size_t) juce::jmin ((int) (0.7 * count), count - 1)] - a;

    // The amplifier envelope: the inverse of the genome's narrowed attack and decay ranges.
    g[35] = clamp01 (norm (p, envId (0, ParamSuffix::Env::a), target.percussive ? 0.0f : target.attackSeconds) / 0.6f);
    g[36] = 0.0f;
    // Half the drop in decibels is turned into a gain: a drop of -12 dB gives -6 dB and a gene of
    // about 0.5.
    g[38] = drop70 * 0.5f > -100.0f ? clamp01 (std::pow (10.0f, drop70 * 0.5f * 0.05f)) : 0.0f;
    // Frames count as 16 ms each. With the same -12 dB drop, the decay lasts until the level is 7
    // dB below the peak; 40 such frames make 0.64 s.
    const auto decaySeconds = juce::jmax (0.02f, (float) framesAbove (level, n, a + drop70 * 0.5f - 1.0f) * 0.016f);
    g[37] = clamp01 (norm (p, envId (0, ParamSuffix::Env::d), decaySeconds) / 0.8f);

    setFixedGenes (g, target);

    if (target.percussive)
    {
        // A hit decays to nothing, so its time runs to 35 dB below the peak and the sustain gene
        // is 0. This block must follow setFixedGenes, since it replaces the values set there for
        // genes 71 and 39.
        const auto hitSeconds = juce::jmax (0.03f, (float) framesAbove (level, n, a - 35.0f) * 0.016f);
        g[37] = clamp01 (norm (p, envId (0, ParamSuffix::Env::d), hitSeconds) / 0.8f);
        g[38] = 0.0f;
        g[71] = 0.2f;
        g[39] = 0.15f;
    }

    // The second envelope's attack spans 80 % of the note. Its gene covers the normalised range
    // 0.25 to 0.85, so a position of 0.55 becomes 0.5.
    g[46] = clamp01 ((norm (p, envId (1, ParamSuffix::Env::a), (float) length / (float) sampleRate * 0.8f) - 0.25f) / 0.6f);

    g[47] = 0.5f;
    g[48] = 0.3f;
    if (target.pitchDrop > 0.0f)
    {
        // 0.5 means no sweep: a drop of 12 gives 0.75, and 24 or more gives 1.
        g[47] = juce::jlimit (0.5f, 1.0f, target.pitchDrop / 48.0f + 0.5f);
        // Inverts a range of 0.05 to 0.6; the decay is three times the measured drop time, and at
        // least 5 ms.
        g[48] = clamp01 ((norm (p, envId (2, ParamSuffix::Env::d), juce::jmax (3.0f * target.pitchDropSeconds, 0.005f)) - 0.05f) / 0.55f);
    }
    return g;
}

//==============================================================================
void TavrinClone::makeSeeds()
{
    seeds.clear();
    const auto& t = target;
    const auto add = [this] (GeneValues genes)
    {
        seeds.push_back (withGenes (initialGenome, genes));
        // Returns an index because a reference into seeds would dangle once a later push_back
        // reallocates.
        return seeds.size() - 1;
    };

    // The sample alone has to be the first seed, because the loop at the end skips index 0.
    if (t.sampleInOscC)
        add ({ { 14, 1 }, { 15, 1 }, { 67, 0 }, { 21, 0 }, { 8, 0 }, { 17, 0 }, { 24, 0 }, { 35, 0 }, { 36, 0 },
               { 37, 1 }, { 38, 1 } });

    if (t.tableAvailable)
        add ({ { 14, 1 }, { 67, 0 } });

    // Adds 92 seeds, two positions for each table. The half step aims at the middle of a table's
    // slot: table 3 gives 3.5 / 46, which tableIndex maps back to 3.
    if (! t.noisy)
        for (int table = 0; table < CloneGenes::numTables; ++table)
            for (const auto position : { 0.0f, 0.5f })
                add ({ { 67, 1 }, { 0, ((float) table + 0.5f) / CloneGenes::numTables }, { 1, position } });

    const auto numNoises = (int) CloneGenes::noiseTypes().size();
    const auto noiseGene = [numNoises] (int entry) { return ((float) entry + 0.5f) / (float) numNoises; };

    if (t.noisy || t.percussive)
        for (int entry = 0; entry < numNoises; ++entry)
            for (const auto cutoff : { 1.0f, 0.65f })
            {
                // Each noise entry and cutoff gives one plain seed and two filtered copies of it,
                // six seeds per entry.
                const auto base = add ({ { 67, 0 }, { 21, 1 }, { 22, 0.85f }, { 23, noiseGene (entry) }, { 68, cutoff } });
                for (const auto filterChoice : { 0.3f, 0.8f })
                {
                    seeds.push_back (withGenes (seeds[base], { { 24, 1.0f }, { 25, filterChoice }, { 26, 0.75f },
                                                               { 27, 0.15f }, { 29, 0.5f } }));
                }
            }

    if (t.percussive)
    {
        const auto u = initialGenome[47], w = initialGenome[48];
        std::vector<float> depths { 0.75f, 1.0f }, times { 0.1f, 0.3f };
        if (t.pitchDrop > 0.0f)
        {
            // Brackets the measured sweep: with u at 0.75 the depths are 0.75, 0.7 and 0.8125.
            // Three depths and three times make 36 hits below, against 16 with the default lists.
            depths = { u, juce::jlimit (0.5f, 1.0f, 0.8f * (u - 0.5f) + 0.5f), juce::jlimit (0.5f, 1.0f, 1.25f * (u - 0.5f) + 0.5f) };
            times = { w, clamp01 (w - 0.08f), clamp01 (w + 0.08f) };
        }

        const auto firstTable = 0.5f / CloneGenes::numTables;
        for (const auto depth : depths)
            for (const auto time : times)
                for (const auto noise : { 0.0f, 1.0f })
                    for (const auto curve : { 0.2f, 0.8f })
                        add ({ { 67, 1 }, { 0, firstTable }, { 1, 0 }, { 2, 0.9f }, { 47, depth }, { 48, time },
                               { 21, noise }, { 72, 1 }, { 73, 0 }, { 22, 0.5f }, { 68, 0.85f }, { 71, curve } });

        for (const auto decay : { 0.15f, 0.4f, 0.7f })
            for (const auto cutoff : { 1.0f, 0.75f })
                for (const auto entry : { 0, 6 })
                {
                    // Twelve bursts of noise over a short tonal hit; a noisy target or tail adds
                    // two filtered copies of each, for 36 in all.
                    const auto burst = add ({ { 67, 1 }, { 0, firstTable }, { 1, 0 }, { 2, 0.6f }, { 47, 0.68f },
                                              { 48, 0.1f }, { 71, 0.2f }, { 21, 1 }, { 72, 1 }, { 73, decay },
                                              { 22, 0.85f }, { 68, cutoff }, { 23, noiseGene (entry) } });
                    if (t.noisy || t.noisyTail)
                        for (const auto filterCutoff : { 0.55f, 0.7f })
                        {
                            seeds.push_back (withGenes (seeds[burst], { { 75, 1.0f }, { 76, 0.1f }, { 77, filterCutoff },
                                                                        { 78, 0.1f }, { 2, 0.35f } }));
                        }
                }
    }

    // In HYBRID every seed after the sample alone also plays the sample, with a decaying
    // zone envelope.
    if (t.sampleInOscC)
        for (size_t i = 1; i < seeds.size(); ++i)
        {
            seeds[i][14] = 1.0f;
            // Replaces the 1 that the copies inherit from the initial genome; only the first seed
            // keeps it.
            seeds[i][15] = 0.35f;
        }
}
