#include "support/TestFolders.h"

#include <cstdlib>
#include <unistd.h>

namespace TestFolders
{
    juce::File root()
    {
        // ctest runs many test processes at once: each gets a folder of its own.
        static const auto folder = juce::File::getSpecialLocation (juce::File::tempDirectory)
                                       .getChildFile ("tavrin-tests-" + juce::String ((int) ::getpid()));
        return folder;
    }

    void install()
    {
        // The home folder decides where Documents and the preferences live, so pointing it
        // at a fresh folder keeps every test away from the real ones.
        const auto home = root().getChildFile ("home");
        const auto documents = home.getChildFile ("Documents");
        documents.createDirectory();
        home.getChildFile (".config").createDirectory();
        home.getChildFile (".local/share").createDirectory();
        ::setenv ("HOME", home.getFullPathName().toRawUTF8(), 1);
        ::setenv ("XDG_DOCUMENTS_DIR", documents.getFullPathName().toRawUTF8(), 1);
        // The desktop trash lives under the data folder: deleted test files go there.
        ::setenv ("XDG_DATA_HOME", home.getChildFile (".local/share").getFullPathName().toRawUTF8(), 1);
    }

    void remove()
    {
        root().deleteRecursively();
    }
}
