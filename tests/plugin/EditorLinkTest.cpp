// The processor makes its editor and warms up the editor's pieces only through the functions
// registered with EditorLink: a stand-in table records the calls, and with none registered
// the processor makes no editor but still tells hosts that it has one.

#include "plugin/EditorLink.h"
#include "plugin/TavrinAudioProcessor.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
    struct Calls
    {
        TavrinAudioProcessor* editorFor = nullptr;
        int prepareSoon = 0;
        int waitForWorker = 0;
    };
    Calls calls;

    constexpr EditorLink::Functions recording {
        [] (TavrinAudioProcessor& p) -> juce::AudioProcessorEditor* { calls.editorFor = &p; return nullptr; },
        [] { ++calls.prepareSoon; },
        [] { ++calls.waitForWorker; },
    };

    /** Registers the given table for one test and puts back what the test binary registered. */
    struct ScopedFunctions
    {
        explicit ScopedFunctions (const EditorLink::Functions* f) : previous (EditorLink::install (f)) { calls = {}; }
        ~ScopedFunctions() { EditorLink::install (previous); }
        const EditorLink::Functions* previous;
    };

    std::unique_ptr<TavrinAudioProcessor> makeProcessor (juce::AudioProcessor::WrapperType type)
    {
        juce::AudioProcessor::setTypeOfNextNewPlugin (type);
        auto p = std::make_unique<TavrinAudioProcessor>();
        juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Undefined);
        return p;
    }
}

TEST (EditorLink, TheProcessorMakesItsEditorAndWarmsUpThroughTheRegisteredFunctions)
{
    const ScopedFunctions scope (&recording);

    struct Case { juce::AudioProcessor::WrapperType type; int prepares; };
    for (const auto c : { Case { juce::AudioProcessor::wrapperType_VST3, 1 },
                          Case { juce::AudioProcessor::wrapperType_Standalone, 1 },
                          Case { juce::AudioProcessor::wrapperType_Undefined, 0 } })
    {
        calls = {};
        auto p = makeProcessor (c.type);
        EXPECT_EQ (calls.prepareSoon, 0) << "nothing before the processor is prepared to play";

        p->prepareToPlay (48000.0, 256);
        EXPECT_EQ (calls.prepareSoon, c.prepares) << "only a plug-in instance warms up, wrapper " << (int) c.type;

        EXPECT_EQ (p->createEditor(), nullptr);
        EXPECT_EQ (calls.editorFor, p.get()) << "the registered function makes the editor of this processor";

        EXPECT_EQ (calls.waitForWorker, 0);
        p.reset();
        EXPECT_EQ (calls.waitForWorker, 1) << "a processor going away waits for the warm-up's worker";
    }
}

TEST (EditorLink, WithNothingRegisteredTheProcessorMakesNoEditorButStillSaysItHasOne)
{
    const ScopedFunctions scope (nullptr);

    auto p = makeProcessor (juce::AudioProcessor::wrapperType_VST3);
    p->prepareToPlay (48000.0, 256);
    EXPECT_EQ (p->createEditor(), nullptr);
    EXPECT_EQ (p->createEditorIfNeeded(), nullptr);
    EXPECT_TRUE (p->hasEditor());
    p.reset();
    EXPECT_EQ (calls.prepareSoon + calls.waitForWorker, 0);
}
