#include "plugin/TavrinAudioProcessor.h"
#include "plugin/clips/ClipBank.h"
#include "support/ClipBankAccess.h"

#include <gtest/gtest.h>

#include <thread>

namespace clipBankSnapshotTest
{

namespace
{
    /** Takes the current snapshot the way the block callback does: one try of the flag. */
    void takeOnAudioSide (TavrinAudioProcessor& p, std::shared_ptr<const ClipAdv::Bank>& held)
    {
        std::thread audio ([&]
        {
            if (clipsOf (p).clipBankHandOff.handOffFlag().tryEnter())
            {
                held = clipsOf (p).clipBankHandOff.latest();
                clipsOf (p).clipBankHandOff.handOffFlag().exit();
            }
        });
        audio.join();
    }
}

TEST (ClipBankSnapshot, BanksHeldByTheAudioSideDieOnlyOnTheMessageThread)
{
    ASSERT_TRUE (juce::MessageManager::getInstance()->isThisTheMessageThread());

    TavrinAudioProcessor p;
    clipsOf (p).clips[0].name = "First";
    p.clipBank().publishClipBank();

    std::shared_ptr<const ClipAdv::Bank> audioSide;
    takeOnAudioSide (p, audioSide);
    ASSERT_NE (audioSide, nullptr);
    EXPECT_EQ (audioSide->clips[0].name, "First");
    const std::weak_ptr<const ClipAdv::Bank> first = audioSide;

    for (int i = 0; i < 3; ++i)
    {
        clipsOf (p).clips[0].name = "Edit " + juce::String (i);
        p.clipBank().publishClipBank();
    }
    EXPECT_FALSE (first.expired());
    EXPECT_EQ (audioSide->clips[0].name, "First") << "a published bank never changes";

    // The audio side moves on: its old reference drops on its own thread, but the bank
    // survives there because the keep-alive list still holds it.
    takeOnAudioSide (p, audioSide);
    EXPECT_EQ (audioSide->clips[0].name, "Edit 2");
    EXPECT_FALSE (first.expired());

    p.clipBank().publishClipBank();
    EXPECT_TRUE (first.expired()) << "the next publish on the message thread releases it";
    EXPECT_FALSE (audioSide == nullptr);
}

} // namespace clipBankSnapshotTest
