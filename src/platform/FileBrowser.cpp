/*
 * Opens a folder in the desktop's file browser by handing a command to a launcher. reveal() picks
 * the folder and passes it to openFolder(), which checks that it exists and builds the command; an
 * empty launcher falls back to launchDetached().
 */
#include "platform/FileBrowser.h"

#include <cerrno>
#include <string>
#include <vector>

#if JUCE_LINUX || JUCE_BSD
 #include <sys/wait.h>
 #include <unistd.h>
#endif

namespace FileBrowser
{
    bool launchDetached (const juce::StringArray& command)
    {
        if (command.isEmpty())
            return false;

#if JUCE_LINUX || JUCE_BSD
        // Both vectors are filled before the fork, so the child need not allocate. storage must be
        // complete before argv takes pointers into it, since growing it could move the strings.
        std::vector<std::string> storage;
        for (const auto& argument : command)
            storage.push_back (argument.toStdString());

        std::vector<char*> argv;
        for (auto& argument : storage)
            argv.push_back (argument.data());
        argv.push_back (nullptr);

        // Fork twice so the browser is not our child: nothing is left to reap later.
        const auto child = ::fork();
        if (child < 0)
            return false;

        if (child == 0)
        {
            ::setsid();
            const auto grandchild = ::fork();
            if (grandchild == 0)
            {
                ::execvp (argv[0], argv.data());
                ::_exit (127);
            }
            ::_exit (grandchild < 0 ? 1 : 0);
        }

        int status = 0;
        while (::waitpid (child, &status, 0) < 0 && errno == EINTR) {}
        // Exit code 0 means that the second fork succeeded; the result of execvp is not part of
        // it.
        return WIFEXITED (status) && WEXITSTATUS (status) == 0;
#else
        return juce::File (command[command.size() - 1]).startAsProcess();
#endif
    }

    bool openFolder (const juce::File& folder, const Launcher& launch)
    {
        if (! folder.isDirectory())
            return false;

        const juce::StringArray command { "xdg-open", folder.getFullPathName() };
        return launch ? launch (command) : launchDetached (command);
    }

    bool reveal (const juce::File& file, const Launcher& launch)
    {
        return openFolder (file.isDirectory() ? file : file.getParentDirectory(), launch);
    }
}
