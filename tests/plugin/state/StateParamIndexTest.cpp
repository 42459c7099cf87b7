#include "plugin/state/StateParamIndex.h"
#include "plugin/state/StateParams.h"

#include <gtest/gtest.h>

namespace stateParamIndexTest
{

TEST (StateParamIndex, AnswersAsTheTreeLookupsDoAndKeepsUpWithItsOwnChanges)
{
    juce::ValueTree tree ("PARAMS");
    tree.appendChild (juce::ValueTree ("MODS"), nullptr);
    setStateParamValue (tree, "a", 1.0);
    juce::ValueTree noValue ("PARAM");
    noValue.setProperty ("id", "b", nullptr);
    tree.appendChild (noValue, nullptr);
    juce::ValueTree duplicate ("PARAM");   // a second child with id "a": the first counts
    duplicate.setProperty ("id", "a", nullptr);
    duplicate.setProperty ("value", 9.0, nullptr);
    tree.appendChild (duplicate, nullptr);

    StateParamIndex index (tree);
    for (const auto* id : { "a", "b", "c" })
    {
        EXPECT_EQ (index.has (id), hasStateParam (tree, id)) << id;
        EXPECT_EQ (index.get (id), getStateParamValue (tree, id)) << id;
    }
    EXPECT_EQ (index.get ("a"), 1.0f);

    // Setting goes into the tree: an existing id changes in place, a new one is appended once.
    index.set ("a", 2.0);
    index.set ("c", 3.0);
    index.set ("c", 4.0);
    EXPECT_EQ (getStateParamValue (tree, "a"), 2.0f);
    EXPECT_EQ (getStateParamValue (tree, "c"), 4.0f);
    EXPECT_EQ (index.get ("c"), 4.0f);
    EXPECT_EQ (tree.getNumChildren(), 5);
}

} // namespace stateParamIndexTest
