/*
 * Checks that VersionMarker::holds accepts a marker file with the wanted version and turns down
 * everything else quickly. Each case puts something different at the same path, then the answer
 * and the time taken are both checked.
 */
#include "factory/VersionMarker.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>

namespace versionMarkerTest
{

TEST (VersionMarker, HoldsOnlyForASmallRegularFileWithTheVersion)
{
    const auto folder = juce::File::createTempFile ("version-marker");
    ASSERT_TRUE (folder.createDirectory());
    const auto marker = folder.getChildFile (".version");

    struct Case { const char* what; std::function<void()> make; bool holds; };
    // Opening a FIFO for reading normally waits for a writer, and /dev/zero never ends, so a plain
    // read of either would hang. The 100 ms limit below catches that.
    const Case cases[] = {
        { "missing", [] {}, false },
        { "the version", [&] { marker.replaceWithText ("7\n"); }, true },
        { "another version", [&] { marker.replaceWithText ("6"); }, false },
        { "too large", [&] { marker.replaceWithText ("7" + juce::String::repeatedString (" ", 100)); }, false },
        { "a FIFO", [&] { ASSERT_EQ (::mkfifo (marker.getFullPathName().toRawUTF8(), 0600), 0); }, false },
        { "a link to /dev/zero", [&] { ASSERT_EQ (::symlink ("/dev/zero", marker.getFullPathName().toRawUTF8()), 0); }, false },
    };
    for (const auto& c : cases)
    {
        // mkfifo and symlink fail if the path already exists, so the previous case must be removed
        // first.
        marker.deleteFile();
        c.make();
        const auto started = std::chrono::steady_clock::now();
        EXPECT_EQ (VersionMarker::holds (marker, "7"), c.holds) << c.what;
        EXPECT_LT (std::chrono::steady_clock::now() - started, std::chrono::milliseconds (100)) << c.what;
    }
    marker.deleteFile();
    folder.deleteRecursively();
}

} // namespace versionMarkerTest
