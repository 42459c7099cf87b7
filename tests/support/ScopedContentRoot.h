#pragma once

#include "platform/UserFolders.h"
#include "support/TestFolders.h"

/** Points the user's content root at a fresh folder under the test root, group/name, for one
    test, and back to the default afterwards. */
struct ScopedContentRoot
{
    ScopedContentRoot (const juce::String& group, const juce::String& name)
    {
        const auto documents = TestFolders::root().getChildFile (group).getChildFile (name);
        documents.deleteRecursively();
        documents.createDirectory();
        UserFolders::setOverrides (documents, {});
    }

    ~ScopedContentRoot() { UserFolders::setOverrides ({}, {}); }

    ScopedContentRoot (const ScopedContentRoot&) = delete;
    ScopedContentRoot& operator= (const ScopedContentRoot&) = delete;
};
