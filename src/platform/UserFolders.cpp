/*
 * Resolves the documents and preferences folders, where an override that is not an empty file wins
 * over the platform's own location. setOverrides writes both roots under the same spin lock the
 * two getters take, so neither copies a juce::File while it is being replaced.
 */
#include "platform/UserFolders.h"

namespace UserFolders
{
    namespace
    {
        struct Overrides
        {
            juce::SpinLock lock;
            juce::File documents, preferences;
        };

        Overrides& overrides()
        {
            static Overrides o;
            return o;
        }
    }

    juce::File documents()
    {
        {
            auto& o = overrides();
            const juce::SpinLock::ScopedLockType sl (o.lock);
            if (o.documents != juce::File())
                return o.documents;
        }

        // The inner block has ended, so the spin lock is not held during this lookup. An unset or
        // relative value falls through to Documents in the home folder.
        const auto xdg = juce::SystemStats::getEnvironmentVariable ("XDG_DOCUMENTS_DIR", {});
        if (juce::File::isAbsolutePath (xdg))
            return juce::File (xdg);

        return juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile ("Documents");
    }

    juce::File preferences()
    {
        {
            auto& o = overrides();
            const juce::SpinLock::ScopedLockType sl (o.lock);
            if (o.preferences != juce::File())
                return o.preferences;
        }

        return juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory);
    }

    void setOverrides (const juce::File& documentsRoot, const juce::File& preferencesRoot)
    {
        auto& o = overrides();
        const juce::SpinLock::ScopedLockType sl (o.lock);
        o.documents = documentsRoot;
        o.preferences = preferencesRoot;
    }
}
