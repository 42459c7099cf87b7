/*
 * Checks the noise menu of the oscillator page: its items and ticks, what each choice does to the
 * processor, and the arrows that step through the same noises. Building the menu also fills a list
 * of user files, and a chosen file id is an index into that list, so the menu has to be built
 * before a file is chosen. Choices are handed to the page's result handler as plain ids, without a
 * menu on screen. Each test gets its own content folder.
 */
#include "plugin/content/OscContentState.h"
#include "ui/pages/osc/NoiseMenu.h"

#include "content/ContentFixtures.h"
#include "engine/tables/NoiseLibrary.h"
#include "support/ScopedContentRoot.h"
#include "support/TestPrompts.h"
#include "ui/pages/osc/NoiseButtons.h"
#include "ui/widgets/EditorModSources.h"
#include "ui/widgets/WidgetTestSupport.h"

#include <gtest/gtest.h>

namespace noiseMenuTest
{

namespace
{
/** A page in a fresh content root whose Noises folder holds the named files. */
struct NoiseMenuTest : WidgetFixture
{
    // Named after the running test so that tests do not see each other's files. Declared before
    // page, so the folder is set up before the page is built and outlives it.
    ScopedContentRoot root { "noise-menu", ::testing::UnitTest::GetInstance()->current_test_info()->name() };
    OscPage page { *processor };

    // Writes the same sine as WAV data under each name, whatever the extension, so the names alone
    // tell the files apart. A failed ASSERT leaves this helper but not the calling test.
    void addNoiseFiles (std::initializer_list<const char*> names)
    {
        const auto folder = NoiseMenu::noisesFolder();
        folder.createDirectory();
        for (auto* name : names)
            ASSERT_TRUE (ContentFixtures::writeWav (folder.getChildFile (name), { ContentFixtures::sine (2000, 300.0, 44100.0) },
                                                    44100.0));
    }

    // Refills files together with the menu, because choose resolves file ids against that list.
    juce::PopupMenu menu()
    {
        files.clear();
        return page.buildNoiseMenu (files);
    }

    /** The item with this id anywhere in menu, with the text of its top-level parent. */
    static const juce::PopupMenu::Item* itemWithId (const juce::PopupMenu& m, int id)
    {
        // The second argument makes the iterator enter submenus; entries that open a submenu are
        // skipped. The pointer returned refers into m, so the menu must outlive it.
        for (juce::PopupMenu::MenuItemIterator it (m, true); it.next();)
            if (it.getItem().itemID == id && it.getItem().subMenu == nullptr)
                return &it.getItem();
        return nullptr;
    }

    float value (const char* id) { return getParameterValue (processor->apvts, id); }
    // Acts as if the item with this id had been picked from the menu built last.
    void choose (int result) { page.handleNoiseMenuResult (result, files); }

    juce::Array<juce::File> files;
};
} // namespace

TEST_F (NoiseMenuTest, EmptyFolderMenuTicksTheTypeAndDisablesEmbed)
{
    setParameter ("noiseType", 1.0f);
    const auto m = menu();
    const auto texts = menuTexts (m);

    // There is no "User" entry while the Noises folder holds no files.
    EXPECT_EQ (texts, juce::StringArray ({ "Attacks", "Organics", "Risers", "Textures", "-", "Color", "Types", "-",
                                           "Show Sample in Folder", "Load Sample...", "Embed in Preset" }));
    // A ticked top-level entry shows which submenu holds the current noise; Pink, type 1, is under
    // "Color".
    EXPECT_TRUE (findItem (m, "Color")->isTicked);
    EXPECT_FALSE (findItem (m, "Types")->isTicked);
    EXPECT_FALSE (findItem (m, "Attacks")->isTicked);
    // A computed noise type has no sample that could be embedded.
    EXPECT_FALSE (findItem (m, "Embed in Preset")->isEnabled);
    EXPECT_FALSE (findItem (m, "Embed in Preset")->isTicked);

    // A type's id is typeBase plus the value of the noiseType parameter.
    const auto* pink = itemWithId (m, NoiseMenu::typeBase + 1);
    ASSERT_NE (pink, nullptr);
    EXPECT_EQ (pink->text, "Pink");
    EXPECT_TRUE (pink->isTicked);
    EXPECT_EQ (itemWithId (m, NoiseMenu::typeBase + 12)->text, "Metallic");
    EXPECT_FALSE (itemWithId (m, NoiseMenu::typeBase + 12)->isTicked);

    // Every library noise under its category with id 2000 + index.
    for (int i = 0; i < numLibraryNoises; ++i)
        EXPECT_EQ (itemWithId (m, NoiseMenu::libraryBase + i)->text, noiseLibrary()[(size_t) i].name);

    // The name box opens it; the handler acts on the result.
    MenuCatcher catcher;
    // The catcher receives the menu in place of the screen, so its result callback can be called
    // with an id below.
    page.noiseNameBox->onClick();
    ASSERT_TRUE (MenuCatcher::caught().has_value());
    MenuCatcher::caught()->handleResult (NoiseMenu::typeBase + 2);
    EXPECT_EQ (value ("noiseType"), 2.0f);
}

TEST_F (NoiseMenuTest, LibraryAndUserChoicesLoadAndTickTheirItems)
{
    addNoiseFiles ({ "b tape.wav", "A hum.flac", "notes.txt" });
    auto m = menu();
    // Three files were written, but notes.txt is not offered.
    ASSERT_EQ (files.size(), 2);
    const auto* user = findItem (m, "User");
    ASSERT_NE (user, nullptr);
    // Items are sorted by name and lose their extension, so fileBase + 1 stands for "b tape"
    // although it was written first.
    EXPECT_EQ (menuTexts (*user->subMenu), juce::StringArray ({ "A hum", "b tape" }));

    choose (NoiseMenu::fileBase + 1);
    // Choosing a file stores its full path in the state and sets the type to 5, the value used for
    // a loaded source.
    EXPECT_EQ (processor->apvts.state.getProperty ("noiseFile").toString(), files[1].getFullPathName());
    EXPECT_EQ (value ("noiseType"), 5.0f);
    EXPECT_EQ (page.noiseDisplayName(), "b tape");
    m = menu();
    EXPECT_TRUE (itemWithId (m, NoiseMenu::fileBase + 1)->isTicked);
    // The file's own item is ticked but "User" is not, unlike a library category, which is ticked
    // along with its noise.
    EXPECT_FALSE (findItem (m, "User")->isTicked);
    EXPECT_TRUE (findItem (m, "Embed in Preset")->isEnabled);

    const auto library = 3;
    choose (NoiseMenu::libraryBase + library);
    EXPECT_EQ (page.noiseDisplayName(), noiseLibrary()[(size_t) library].name);
    m = menu();
    EXPECT_TRUE (itemWithId (m, NoiseMenu::libraryBase + library)->isTicked);
    EXPECT_TRUE (findItem (m, noiseLibrary()[(size_t) library].category)->isTicked);
    EXPECT_FALSE (findItem (m, "Color")->isTicked);
    EXPECT_FALSE (findItem (m, "Types")->isTicked);

    // Switched off first to show that choosing a type also turns the noise on.
    setParameter ("noiseOn", 0.0f);
    choose (NoiseMenu::typeBase + 9);
    EXPECT_EQ (value ("noiseType"), 9.0f);
    EXPECT_EQ (value ("noiseOn"), 1.0f);
    EXPECT_TRUE (findItem (menu(), "Types")->isTicked);

    choose (0);   // a dismissed menu changes nothing
    EXPECT_EQ (value ("noiseType"), 9.0f);
    // Only two files are listed, so index 7 must be ignored instead of being read.
    choose (NoiseMenu::fileBase + 7);   // beyond the copied list
    EXPECT_EQ (value ("noiseType"), 9.0f);
}

TEST_F (NoiseMenuTest, EmbedSwitchesTheStoredAudio)
{
    addNoiseFiles ({ "Steam.wav" });
    // Called only to fill files, so that fileBase refers to Steam.wav.
    menu();
    choose (NoiseMenu::fileBase);
    // The same id works as a switch: the first choice puts the audio into the state, the second
    // takes it out again.
    choose (NoiseMenu::embedId);
    const auto& state = processor->apvts.state;
    EXPECT_TRUE (processor->oscillatorContent().hasEmbeddedNoise());
    EXPECT_TRUE (state.hasProperty ("noiseEmbedData"));
    EXPECT_TRUE (findItem (menu(), "Embed in Preset")->isTicked);

    choose (NoiseMenu::embedId);
    EXPECT_FALSE (processor->oscillatorContent().hasEmbeddedNoise());
    EXPECT_FALSE (state.hasProperty ("noiseEmbedData"));
}

TEST_F (NoiseMenuTest, ShowInFolderRevealsTheFileOrMakesTheFolder)
{
    std::vector<juce::StringArray> launched;
    TestPrompts prompts;
    // Records the command instead of opening a file manager, and returns true to report success.
    prompts.onLaunch = [&launched] (const juce::StringArray& command) { launched.push_back (command); return true; };

    const auto folder = NoiseMenu::noisesFolder();
    // Asking for the folder's path must not create it, otherwise the next check would prove
    // nothing.
    ASSERT_FALSE (folder.exists());
    // With no file loaded the folder itself is shown, so it has to be created first.
    choose (NoiseMenu::showInFolderId);
    EXPECT_TRUE (folder.isDirectory());
    ASSERT_EQ (launched.size(), 1u);
    EXPECT_TRUE (launched[0].contains (folder.getFullPathName()));

    addNoiseFiles ({ "Grit.wav" });
    menu();
    choose (NoiseMenu::fileBase);
    // Now a file is loaded, and showing it must launch a second command.
    choose (NoiseMenu::showInFolderId);
    EXPECT_EQ (launched.size(), 2u);
}

TEST_F (NoiseMenuTest, ArrowsStepLibraryFilesThenTypesAndWrap)
{
    setParameter ("noiseType", 1.0f);
    // The argument is a step: this moves the current noise forward by one and selects the result.
    page.buildNoiseList (1);
    EXPECT_EQ (page.noiseDisplayName(), "Brown");
    page.buildNoiseList (1);
    EXPECT_EQ (page.noiseDisplayName(), "Blue");

    // The list starts with the library in category order.
    const auto list = NoiseMenu::flatList (0);
    // Of the types 0 to 12, type 5 is left out because it stands for a loaded source, so 12 follow
    // the library.
    ASSERT_EQ (list.size(), (size_t) numLibraryNoises + 12);
    const auto first = noiseLibrary()[(size_t) list.front().index];

    // Type 12 is the last entry, so a step forward wraps to the first library noise, and a step
    // back returns to "Metallic".
    setParameter ("noiseType", 12.0f);
    page.buildNoiseList (1);
    EXPECT_EQ (value ("noiseType"), 5.0f);
    EXPECT_EQ (page.noiseDisplayName(), first.name);
    page.buildNoiseList (-1);
    EXPECT_EQ (page.noiseDisplayName(), "Metallic");

    // With a user file it follows the last library noise and precedes White.
    addNoiseFiles ({ "Kettle Hum.wav" });
    processor->oscillatorContent().selectFactoryNoise (list[(size_t) numLibraryNoises - 1].index);
    // The new file is found without building the menu first, so the list is read afresh for the
    // step.
    page.buildNoiseList (1);
    EXPECT_EQ (page.noiseDisplayName(), "Kettle Hum");
    page.buildNoiseList (1);
    EXPECT_EQ (page.noiseDisplayName(), "White");

    // Type 5 without any source answers "Custom" and steps from the start of the list.
    TavrinAudioProcessor fresh;
    // A separate processor is used because the first one still holds the sources chosen above.
    OscPage other (fresh);
    auto* type = fresh.apvts.getParameter ("noiseType");
    type->setValueNotifyingHost (type->convertTo0to1 (5.0f));
    EXPECT_EQ (other.noiseDisplayName(), "Custom");
    // With no current entry to start from, a step forward lands on the first noise, not the
    // second.
    other.buildNoiseList (1);
    EXPECT_EQ (other.noiseDisplayName(), first.name);
}

} // namespace noiseMenuTest
