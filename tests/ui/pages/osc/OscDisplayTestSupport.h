#pragma once

#include "engine/EngineMonitor.h"
#include "plugin/OscSources.h"
#include "plugin/TavrinAudioProcessor.h"
#include "plugin/content/OscContentState.h"
#include "ui/look/ThemeTestSupport.h"
#include "ui/pages/osc/OscDisplay.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

/*  A processor and oscillator displays on it, driven without a window: parameters set as the
    host would, content put straight into the oscillators' slots, frames stepped with chosen
    deltas and pictures painted into images (and kept as PNGs beside the test binary).
*/
struct OscDisplayFixture : ::testing::Test
{
    static constexpr int width = 400, height = 220;

    std::unique_ptr<TavrinAudioProcessor> processor = std::make_unique<TavrinAudioProcessor>();
    double now = 100.0;

    std::unique_ptr<OscDisplay> makeDisplay (int osc = 0, juce::Colour colour = juce::Colour (0xff36e3d0))
    {
        auto d = std::make_unique<OscDisplay> (*processor, osc, colour);
        d->setBounds (0, 0, width, height);
        d->lastFrameSeconds = now;
        return d;
    }

    /** Sets a parameter's real value with host notification. */
    void set (const juce::String& id, float plainValue)
    {
        auto* p = processor->apvts.getParameter (id);
        ASSERT_NE (p, nullptr) << id;
        p->setValueNotifyingHost (p->convertTo0to1 (plainValue));
    }

    /** One frame dt seconds after the previous one; true when it repainted. */
    bool step (OscDisplay& d, double dt = 1.0 / 60.0)
    {
        now += dt;
        d.frameDelta = dt;
        return d.updateFrame (now);
    }

    /** Puts a mono sample into an oscillator's sample slot. */
    SampleData::Ptr setSample (int osc, std::vector<float> samples, const juce::String& name = "test sample")
    {
        SampleData::Ptr sample (new SampleData());
        sample->left = std::move (samples);
        sample->name = name;
        auto sources = processor->oscillatorContent().getPendingSources (osc);
        sources.sample = sample;
        processor->oscillatorContent().setOscSources (osc, sources);
        return sample;
    }

    /** A multisample of zones, each {lowKey, highKey, lowVel, highVel, root, constant amplitude}. */
    struct ZoneSpec
    {
        int lowKey, highKey, lowVel, highVel, root;
        float amplitude;
    };

    MultiData::Ptr setMulti (int osc, std::initializer_list<ZoneSpec> specs)
    {
        MultiData::Ptr multi (new MultiData());
        multi->name = "multi";
        int n = 0;
        for (const auto& s : specs)
        {
            MultiData::Zone z;
            z.lowKey = s.lowKey;
            z.highKey = s.highKey;
            z.lowVel = s.lowVel;
            z.highVel = s.highVel;
            z.rootKey = s.root;
            z.sample = new SampleData();
            z.sample->left.assign (4096, s.amplitude);
            z.sample->name = "zone " + juce::String (n++);
            multi->zones.push_back (z);
        }
        auto sources = processor->oscillatorContent().getPendingSources (osc);
        sources.multi = multi;
        processor->oscillatorContent().setOscSources (osc, sources);
        return multi;
    }

    /** Clears every voice slot's playhead and zone read-out of an oscillator. */
    void clearVoices (int osc)
    {
        for (int v = 0; v < 16; ++v)
        {
            processor->getEngineMonitor().playhead[(size_t) osc][(size_t) v].store (-1.0f);
            processor->getEngineMonitor().zone[(size_t) osc][(size_t) v].store (-1);
        }
    }

    /** The display painted on black, at scale 1. */
    static juce::Image paint (OscDisplay& d)
    {
        return d.createComponentSnapshot (d.getLocalBounds(), true, 1.0f);
    }

    /** Keeps a picture as snapshots/osc/<name>.png beside the test binary. */
    static void keep (const juce::Image& image, const juce::String& name)
    {
        const auto folder = juce::File::getSpecialLocation (juce::File::currentExecutableFile)
                                .getParentDirectory().getChildFile ("snapshots/osc");
        folder.createDirectory();
        const auto file = folder.getChildFile (name + ".png");
        file.deleteFile();
        juce::FileOutputStream out (file);
        juce::PNGImageFormat().writeImageToStream (image, out);
    }

    /** Brightness 0..765 of a pixel. */
    static int brightness (const juce::Image& image, int x, int y)
    {
        const auto c = image.getPixelAt (x, y);
        return c.getRed() + c.getGreen() + c.getBlue();
    }
};
