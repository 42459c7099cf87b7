/*
 * Follows one preset from its author to a listener: saved with its sounds, exported as a pack,
 * imported under another content root and loaded by a second processor. The archive is the link
 * between the two halves, and the author's processor and root are gone before the listener's half
 * begins. What loads must therefore come from the installed pack, which the sample path check
 * confirms.
 */
#include "engine/tables/MultiData.h"
#include "factory/FactoryPresetUpkeep.h"
#include "plugin/TavrinAudioProcessor.h"
#include "plugin/content/OscContentState.h"
#include "presets/PresetFile.h"
#include "presets/PresetManager.h"
#include "presets/packs/PackExport.h"
#include "presets/packs/PackFixtures.h"
#include "presets/packs/PackImport.h"

namespace packRoundTripTest
{

namespace
{
    // Leaves the author empty, so the name found after the import can only have come from the
    // pack.
    PresetInfo leadInfo()
    {
        PresetInfo info;
        info.name = "Lead";
        return info;
    }
}

TEST (PackRoundTrip, ExportedPresetsLoadTheirContentFromTheInstalledPack)
{
    // Sits at a path that does not depend on the content root, so both halves can reach it. An
    // archive from an earlier run is deleted first, so it cannot pass for a new export.
    const auto archive = TestFolders::root().getChildFile ("packs/roundtrip.TavrinPack");
    archive.deleteFile();

    {
        // The author's computer: a sample, a two-sample multisample and a wavetable file.
        ScopedContentRoot author ("packs", "RoundTripAuthor");
        const auto media = getPresetsRoot().getParentDirectory().getChildFile ("Media");
        const auto wav = PackFixtures::writeWav (media.getChildFile ("lead.wav"), 8192, 330.0);
        const auto table = PackFixtures::writeWav (media.getChildFile ("table.wav"), 8192, 110.0);
        PackFixtures::writeWav (media.getChildFile ("Keys/low.wav"));
        PackFixtures::writeWav (media.getChildFile ("Keys/high.wav"));
        const auto sfz = media.getChildFile ("Keys/Keys.sfz");
        // Two regions split the keyboard at note 60, which gives the two zones counted at the end.
        // Sample names are relative to the SFZ file, so the WAV files sit beside it.
        ASSERT_TRUE (sfz.replaceWithText ("<region> sample=low.wav hikey=59\n<region> sample=high.wav lokey=60\n"));

        TavrinAudioProcessor source;
        ASSERT_EQ (source.oscillatorContent().loadSample (0, wav), "");
        ASSERT_EQ (source.oscillatorContent().loadSfz (1, sfz), "");
        ASSERT_EQ (source.oscillatorContent().loadTableFromAudio (2, table), "");
        auto state = source.apvts.copyState();
        stripUiProperties (state);
        const auto folder = getPresetsRoot().getChildFile ("User/Mine");
        ASSERT_TRUE (writePresetFile (folder.getChildFile ("Lead.tavrin"), state, leadInfo()));

        const auto result = PresetPacks::exportPack (folder, archive, PackFixtures::info ("Shared Sounds", "Ann"));
        ASSERT_TRUE (result.ok) << result.message;
        EXPECT_EQ (result.sampleCount, 4);
        EXPECT_TRUE (result.missing.isEmpty()) << result.missing.joinIntoString (", ");
    }

    // From here the presets root is a different one, with no pack installed yet.
    ScopedContentRoot listener ("packs", "RoundTripListener");
    const auto imported = PresetPacks::importPack (archive);
    ASSERT_TRUE (imported.ok) << imported.message;
    const auto pack = PresetPacks::packsFolder().getChildFile ("Shared Sounds");
    EXPECT_EQ (imported.folder, pack);

    TavrinAudioProcessor p;
    auto& manager = PresetManager::of (p);
    FactoryPresetUpkeep::of (manager).setFactoryWriter ({});
    manager.rescan();
    const auto index = manager.indexOfFile (pack.getChildFile ("Lead.tavrin"));
    // Guards the cast below: a negative index turned into size_t would read far outside the list.
    ASSERT_GE (index, 0);
    EXPECT_EQ (manager.getPresets()[(size_t) index].author, "Ann");
    ASSERT_TRUE (manager.loadPreset (pack.getChildFile ("Lead.tavrin")));

    ASSERT_NE (p.oscillatorContent().getSample (0), nullptr);
    // Compares the path and not just the presence of a sample, since the author's own lead.wav
    // would also load as one if it were still on disk.
    EXPECT_EQ (p.oscillatorContent().getSample (0)->path, pack.getChildFile ("Samples/lead.wav").getFullPathName());
    ASSERT_NE (p.oscillatorContent().getMulti (1), nullptr);
    EXPECT_EQ (p.oscillatorContent().getMulti (1)->zones.size(), 2u);
    // The table takes its name from table.wav without the extension, and that name has to survive
    // the move.
    EXPECT_EQ (p.oscillatorContent().getTableName (2), "table");

    PresetPacks::PackInfo info;
    // Reads the installed description back, so the counts stored with the pack must agree with
    // what was exported: one preset and the same four samples.
    ASSERT_TRUE (PresetPacks::readPackInfoFromFolder (pack, info));
    EXPECT_EQ (info.presetCount, 1);
    EXPECT_EQ (info.sampleCount, 4);
}

} // namespace packRoundTripTest
