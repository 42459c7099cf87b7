#pragma once

#include "content/ContentFixtures.h"
#include "platform/PresetFolders.h"
#include "presets/packs/PackFormat.h"
#include "support/ScopedContentRoot.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

/** Small builders shared by the pack tests: preset files written as plain XML, archives with
    any entry names, and a fresh Documents root per test. */
namespace PackFixtures
{
    inline juce::String testName()
    {
        return ::testing::UnitTest::GetInstance()->current_test_info()->name();
    }

    /** A pack description with a name and an author. */
    inline PresetPacks::PackInfo info (const juce::String& name, const juce::String& author = {})
    {
        PresetPacks::PackInfo i;
        i.name = name;
        i.author = author;
        return i;
    }

    /** Key and value pairs, in order. */
    using Pairs = std::vector<std::pair<juce::String, juce::String>>;

    /** A preset file with the given state properties and PARAM values. */
    inline juce::File writePreset (const juce::File& file, const Pairs& properties,
                                   const Pairs& params = {}, const juce::String& author = {})
    {
        juce::XmlElement root ("TavrinPreset");
        root.setAttribute ("version", "1");
        root.setAttribute ("name", file.getFileNameWithoutExtension());
        if (author.isNotEmpty())
            root.setAttribute ("author", author);
        auto* state = root.createNewChildElement ("PARAMS");
        for (const auto& [key, value] : properties)
            state->setAttribute (key, value);
        for (const auto& [id, value] : params)
        {
            auto* param = state->createNewChildElement ("PARAM");
            param->setAttribute ("id", id);
            param->setAttribute ("value", value);
        }
        file.getParentDirectory().createDirectory();
        EXPECT_TRUE (root.writeTo (file));
        return file;
    }

    inline juce::File writeWav (const juce::File& file, int length = 4096, double hz = 220.0)
    {
        file.getParentDirectory().createDirectory();
        EXPECT_TRUE (ContentFixtures::writeWav (file, { ContentFixtures::sine (length, hz, 44100.0) }, 44100.0));
        return file;
    }

    /** A valid pack description. */
    inline juce::String packXml (const juce::String& name)
    {
        return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<TavrinPack version=\"1\" name=\"" + name
             + "\"><Description>d</Description></TavrinPack>";
    }

    /** Writes an archive of text entries (name, content) in the given order. */
    inline juce::File writeArchive (const juce::File& file, const std::vector<std::pair<juce::String, juce::String>>& entries)
    {
        juce::ZipFile::Builder builder;
        for (const auto& [name, text] : entries)
            builder.addEntry (new juce::MemoryInputStream (text.toRawUTF8(), text.getNumBytesAsUTF8(), true), 9, name,
                              juce::Time::getCurrentTime());
        file.getParentDirectory().createDirectory();
        file.deleteFile();
        juce::FileOutputStream out (file);
        EXPECT_TRUE (out.openedOk() && builder.writeToStream (out, nullptr));
        return file;
    }

    /** The entry names of an archive, in stored order. */
    inline juce::StringArray entryNames (const juce::File& archive)
    {
        juce::ZipFile zip (archive);
        juce::StringArray names;
        for (int i = 0; i < zip.getNumEntries(); ++i)
            names.add (zip.getEntry (i)->filename);
        return names;
    }

    inline std::unique_ptr<juce::XmlElement> readEntryXml (const juce::File& archive, const juce::String& name)
    {
        juce::ZipFile zip (archive);
        const auto* entry = zip.getEntry (name);
        if (entry == nullptr)
            return {};
        std::unique_ptr<juce::InputStream> in (zip.createStreamForEntry (*entry));
        return juce::parseXML (in->readEntireStreamAsString());
    }

    /** The patch state of a preset entry inside an archive. */
    inline juce::String stateProperty (const juce::File& archive, const juce::String& preset, const juce::String& key)
    {
        const auto xml = readEntryXml (archive, preset);
        return xml != nullptr && xml->getFirstChildElement() != nullptr ? xml->getFirstChildElement()->getStringAttribute (key, "<absent>")
                                                                          : "<no preset>";
    }
}
