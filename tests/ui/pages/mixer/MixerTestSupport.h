#pragma once

#include "engine/mod/ModSlot.h"
#include "fx/FxRackLayout.h"
#include "plugin/TavrinAudioProcessor.h"
#include "plugin/mod/ModMatrixState.h"
#include "plugin/racks/FxRackState.h"
#include "support/GuiTestSupport.h"
#include "ui/look/ThemeTestSupport.h"
#include "support/FxRackStateAccess.h"
#include "ui/widgets/ModulationView.h"

#include <gtest/gtest.h>

#include <set>

/** One processor shared by a suite's tests (building one takes a while). Every test starts
    with three empty racks and puts back each parameter it set through set(). */
struct MixerFixture : ::testing::Test
{
    static void SetUpTestSuite() { shared() = std::make_unique<TavrinAudioProcessor>(); }
    static void TearDownTestSuite() { shared().reset(); }

    static std::unique_ptr<TavrinAudioProcessor>& shared()
    {
        static std::unique_ptr<TavrinAudioProcessor> p;
        return p;
    }

    void SetUp() override
    {
        for (int rack = 0; rack < 3; ++rack)
            processor().fxRackState().setFxRack (rack, {});
        settle();
    }

    void TearDown() override
    {
        for (const auto& id : touched)
            if (auto* p = processor().apvts.getParameter (id))
                p->setValueNotifyingHost (p->getDefaultValue());
        processor().modMatrix().replaceSlotsQuietly ({});
        processor().modMatrix().publish();
        settle();
    }

    TavrinAudioProcessor& processor() { return *shared(); }

    juce::RangedAudioParameter& param (const juce::String& id)
    {
        auto* p = processor().apvts.getParameter (id);
        EXPECT_NE (p, nullptr) << id;
        return *p;
    }

    /** Sets a parameter to a plain value, as the host would. */
    void set (const juce::String& id, float plainValue)
    {
        touched.insert (id);
        auto& p = param (id);
        p.setValueNotifyingHost (p.convertTo0to1 (plainValue));
    }

    /** A parameter's plain value. */
    float get (const juce::String& id)
    {
        auto& p = param (id);
        return p.convertFrom0to1 (p.getValue());
    }

    void setRack (int rack, const juce::String& layout) { processor().fxRackState().setFxRack (rack, Fx::rackFromString (layout)); }

    /** Runs posted calls and the editor's poll of the patch's version. */
    void settle()
    {
        juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
        ModulationView::pollPatch (processor());
    }

    std::set<juce::String> touched;
};
