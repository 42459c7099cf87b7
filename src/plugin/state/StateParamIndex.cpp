/*
 * Walks the tree's parameter children once into a hash map from id to child and answers lookups
 * from that map. A juce::ValueTree is a handle to shared data, so writing through a mapped child
 * changes the tree itself.
 */
#include "plugin/state/StateParamIndex.h"

namespace
{
    const juce::Identifier paramType { "PARAM" };
    const juce::Identifier idKey { "id" };
    const juce::Identifier valueKey { "value" };
}

StateParamIndex::StateParamIndex (juce::ValueTree& t) : tree (t)
{
    children.reserve ((size_t) tree.getNumChildren());
    // try_emplace leaves an existing entry alone, so the first of two children with the same id
    // wins, as in a front-to-back search.
    for (const auto& child : tree)
        if (child.hasType (paramType))
            children.try_emplace (child.getProperty (idKey).toString(), child);
}

bool StateParamIndex::has (const juce::String& id) const
{
    return children.find (id) != children.end();
}

std::optional<float> StateParamIndex::get (const juce::String& id) const
{
    const auto found = children.find (id);
    // A child without a value reads as absent here, although has() still reports it.
    if (found == children.end() || ! found->second.hasProperty (valueKey))
        return std::nullopt;
    return (float) found->second.getProperty (valueKey);
}

void StateParamIndex::set (const juce::String& id, double value)
{
    auto found = children.find (id);
    if (found == children.end())
    {
        juce::ValueTree child (paramType);
        child.setProperty (idKey, id, nullptr);
        tree.appendChild (child, nullptr);
        found = children.emplace (id, child).first;
    }
    found->second.setProperty (valueKey, value, nullptr);
}
