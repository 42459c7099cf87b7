#include "engine/voice/VoiceArena.h"

#include "OscTestRig.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <set>

namespace voiceArenaTest
{

TEST (VoiceArena, HandsOutLineAlignedSlotsInsideItsBlockUntilFull)
{
    VoiceArena arena (100, 3);
    EXPECT_EQ (arena.take (129), nullptr) << "larger than a slot";

    std::set<const void*> seen;
    for (int i = 0; i < 3; ++i)
    {
        auto* p = arena.take (100);
        ASSERT_NE (p, nullptr);
        EXPECT_EQ (reinterpret_cast<std::uintptr_t> (p) % 64, 0u);
        EXPECT_TRUE (arena.holds (p));
        EXPECT_TRUE (arena.holds (static_cast<char*> (p) + 99));
        EXPECT_TRUE (seen.insert (p).second);
    }
    EXPECT_EQ (arena.take (1), nullptr) << "full";

    int elsewhere = 0;
    EXPECT_FALSE (arena.holds (&elsewhere));
    EXPECT_EQ (VoiceArena (64, 0).take (1), nullptr);
}

TEST (VoiceArena, VoicesInItAndPastItAreDeletedAsAnyVoice)
{
    // The first voice takes the arena's one slot, the second finds it full and goes on the
    // heap; both are deleted through the base class, as the synthesiser deletes its voices.
    OscTest::Rig rig;
    VoiceArena arena (SynthVoice::arenaSlotBytes(), 1);
    std::unique_ptr<juce::SynthesiserVoice> inArena (new (arena) SynthVoice (rig.refs, rig.engine));
    std::unique_ptr<juce::SynthesiserVoice> onHeap (new (arena) SynthVoice (rig.refs, rig.engine));
    EXPECT_TRUE (arena.holds (inArena.get()));
    EXPECT_FALSE (arena.holds (onHeap.get()));
    std::unique_ptr<juce::SynthesiserVoice> plain (new SynthVoice (rig.refs, rig.engine));
    EXPECT_FALSE (arena.holds (plain.get()));
}

} // namespace voiceArenaTest
