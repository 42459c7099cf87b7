/*
 * Supplies voice-control settings from two sources: a table of fill functions compiled in, and
 * text files on disk. makeFactory lets one table entry overwrite parts of a default-constructed
 * VoiceCtl and then names the result, while readFile rebuilds the settings from the text that
 * writeFile stored. For saving, proposedSaveName gives a name and fileForName turns a name into a
 * path that writeFile can take.
 */
#include "presets/VoiceControlPresets.h"

#include "platform/SafeFile.h"
#include "platform/PresetFolders.h"

namespace VoiceControlPresets
{
namespace
{
    // These index the first dimension of VoiceCtl::s, so their order must agree with the row order
    // there; inserting an entry in the middle would redirect the presets below to other rows.
    enum Row { pan = 0, pitch, cutoff, envs, mod1, mod2 };

    /** Writes a repeating pattern of values into one row. */
    void setRow (VoiceCtl& v, int row, std::initializer_list<float> values)
    {
        // Copied to a vector because an initializer_list cannot be indexed. The list must not be
        // empty, or the modulo below would divide by zero. With four values, column 5 takes
        // cycle[5 % 4], the second value.
        const std::vector<float> cycle (values);
        for (int i = 0; i < VoiceCtl::columnCount; ++i)
            v.s[(size_t) row][(size_t) i] = cycle[(size_t) i % cycle.size()];
    }

    std::vector<Factory> buildFactory()
    {
        std::vector<Factory> list;
        list.push_back ({ "Default", [] (VoiceCtl&) {} });
        list.push_back ({ "2 Voice Spread", [] (VoiceCtl& v) {
            setRow (v, pan, { -0.6f, 0.6f });
            setRow (v, pitch, { -0.06f, 0.06f });
        } });
        list.push_back ({ "3 Voice Spread", [] (VoiceCtl& v) {
            setRow (v, pan, { 0.0f, -0.7f, 0.7f });
            setRow (v, pitch, { 0.0f, -0.07f, 0.07f });
        } });
        list.push_back ({ "4 Voice Spread", [] (VoiceCtl& v) {
            setRow (v, pan, { -0.75f, 0.75f, -0.3f, 0.3f });
            setRow (v, pitch, { -0.08f, 0.08f, -0.03f, 0.03f });
        } });
        list.push_back ({ "8 Voice Spread", [] (VoiceCtl& v) {
            for (int i = 0; i < VoiceCtl::columnCount; ++i)
            {
                // Runs from 0 at i = 0 to 2 at i = 7, so both formulas below are centred on zero;
                // the 7 fits eight columns.
                const auto position = 2.0f * (float) i / 7.0f;
                // The alternating sign makes columns i and 7 - i share a pan position while their
                // pitches are opposite: columns 0 and 7 both get 0.85, with pitch -0.1 and 0.1.
                v.s[pan][(size_t) i] = 0.85f * (1.0f - position) * (i % 2 == 0 ? 1.0f : -1.0f);
                v.s[pitch][(size_t) i] = 0.1f * (position - 1.0f);
            }
        } });
        list.push_back ({ "Analog Drift", [] (VoiceCtl& v) { v.r = { 0.08f, 6.0f, 1.5f, 0.08f }; } });
        list.push_back ({ "Analog Drift (Heavy)", [] (VoiceCtl& v) { v.r = { 0.2f, 18.0f, 5.0f, 0.25f }; } });
        list.push_back ({ "Ping-Pong Pan", [] (VoiceCtl& v) { setRow (v, pan, { -0.9f, 0.9f }); } });
        list.push_back ({ "Round Robin Cutoff", [] (VoiceCtl& v) { setRow (v, cutoff, { 0.0f, -0.12f, 0.08f, -0.05f }); } });
        list.push_back ({ "Round Robin Envelopes", [] (VoiceCtl& v) { setRow (v, envs, { 0.0f, 0.15f, -0.1f, 0.25f }); } });
        list.push_back ({ "Strummed Pad", [] (VoiceCtl& v) {
            setRow (v, pan, { -0.5f, 0.5f });
            setRow (v, envs, { 0.0f, 0.05f, 0.1f, 0.15f, 0.2f, 0.25f, 0.3f, 0.35f });
            v.r[1] = 4.0f;
        } });
        list.push_back ({ "Mod Steps (1 up, 2 alternate)", [] (VoiceCtl& v) {
            for (int i = 0; i < VoiceCtl::columnCount; ++i)
                v.s[mod1][(size_t) i] = 2.0f * (float) i / 7.0f - 1.0f;
            setRow (v, mod2, { -1.0f, 1.0f });
        } });
        return list;
    }
}

const std::vector<Factory>& factory()
{
    static const std::vector<Factory> list = buildFactory();
    return list;
}

VoiceCtl makeFactory (int index)
{
    const auto& list = factory();
    // An index of -1 gives the first entry and 99 the last, so a stale index still yields a
    // preset.
    const auto& entry = list[(size_t) juce::jlimit (0, (int) list.size() - 1, index)];
    VoiceCtl settings;
    entry.fill (settings);
    settings.setName (entry.name);
    return settings;
}

juce::File folder()
{
    return getPresetsRoot().getChildFile ("Voice Control");
}

juce::Array<juce::File> listUserFiles()
{
    auto files = folder().findChildFiles (juce::File::findFiles, false, "*.tvc");
    // findChildFiles promises no order, so the list is sorted to look the same on each call.
    std::sort (files.begin(), files.end(), [] (const juce::File& a, const juce::File& b) {
        return a.getFullPathName().compareIgnoreCase (b.getFullPathName()) < 0;
    });
    return files;
}

juce::String proposedSaveName (const VoiceCtl& current)
{
    const auto name = current.getName();
    return name == "Default" ? juce::String (defaultSaveName) : name;
}

juce::File fileForName (const juce::String& name)
{
    // Path separators are among the characters removed, so "A/B" becomes "AB" and cannot name a
    // subfolder.
    auto stem = juce::File::createLegalFileName (name.trim());
    if (stem.isEmpty() || stem == "." || stem == "..")
        stem = "Untitled";
    return folder().getChildFile (stem + ".tvc");
}

juce::String readFile (const juce::File& file, VoiceCtl& settings)
{
    const auto failure = "Could not read " + file.getFileName();
    juce::MemoryBlock bytes;
    juce::String why;
    // The size case is recognised by the first word of the reason SafeFile gives, so the two texts
    // must stay in step. The 64 KB is written out by hand and must follow maxFileBytes.
    if (! SafeFile::readBytes (file, maxFileBytes, bytes, &why))
        return why.startsWith ("larger") ? failure + " (larger than 64 KB)" : failure;

    // Replaces the whole object, so the name has to be set afterwards.
    settings = VoiceCtl::fromString (bytes.toString());
    settings.setName (file.getFileNameWithoutExtension());
    return {};
}

juce::String writeFile (const VoiceCtl& settings, const juce::File& file)
{
    // The folder comes first, and a failure there skips the write. The two false arguments select
    // 8-bit text without a byte-order mark.
    const auto written = file.getParentDirectory().createDirectory().wasOk()
                         && file.replaceWithText (settings.toString(), false, false, "\r\n");
    return written ? juce::String() : "Could not write " + file.getFileName();
}
}
