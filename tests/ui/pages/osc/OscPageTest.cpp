/*
 * Drives the oscillator page without a mouse or an open window and checks its layout, the noise
 * section's changing controls, the dimming of switched-off sections and noise files dropped on it.
 * Tests set parameters or call the page's handlers directly, then read component bounds,
 * visibility, painted pixels and the resulting parameters and state. A newly loaded noise sample
 * reaches the page through the noise display's timer callback, so tests call that by hand before
 * looking at the controls. The last test uses a whole editor and carries a dropped file through
 * saving and restoring.
 */
#include "plugin/content/OscContentState.h"
#include "ui/pages/osc/OscPage.h"

#include "content/ContentFixtures.h"
#include "support/GuiTestSupport.h"
#include "support/ScopedContentRoot.h"
#include "support/TestPrompts.h"
#include "ui/EditorTestSupport.h"
#include "ui/look/ThemeTestSupport.h"
#include "ui/pages/osc/GeigerView.h"
#include "ui/pages/osc/NoiseButtons.h"
#include "ui/pages/osc/NoiseView.h"
#include "ui/widgets/EditorModSources.h"
#include "ui/widgets/WidgetTestSupport.h"

#include <gtest/gtest.h>

#include <thread>

namespace oscPageTest
{

namespace
{
struct OscPageTest : WidgetFixture
{
    ScopedTheme theme { 0 };
    // Declared after the theme, so it is destroyed before the theme and before the base fixture's
    // processor, which it was built on.
    std::unique_ptr<OscPage> page;

    // The page is built from the parameters as they stand at the call, and setBounds lays it out.
    // The default size is the one the fixed coordinates in the tests belong to.
    OscPage& makePage (int width = 1600, int height = 786)
    {
        page = std::make_unique<OscPage> (*processor);
        page->setBounds (0, 0, width, height);
        return *page;
    }

    // Needs makePage first, as page is null until then. The result is in page coordinates and
    // follows the latest layout.
    juce::Rectangle<int> area (OscPage::SectionIndex i) const { return page->sections[(size_t) i].area; }

    // Writes 4410 samples at 44.1 kHz, a tenth of a second of a 220 Hz sine. A failed write is
    // reported with EXPECT because a fatal assertion cannot be used in a function that returns a
    // value.
    juce::File writeNoise (const juce::File& file)
    {
        file.getParentDirectory().createDirectory();
        EXPECT_TRUE (ContentFixtures::writeWav (file, { ContentFixtures::sine (4410, 220.0, 44100.0) }, 44100.0));
        return file;
    }

    /** The veil paintOverChildren leaves on an empty image. */
    juce::Image overlay()
    {
        // The image starts fully transparent, so a pixel's alpha is exactly what the painting
        // added there, and 0 means it was left alone.
        juce::Image image (juce::Image::ARGB, page->getWidth(), page->getHeight(), true);
        juce::Graphics g (image);
        page->paintOverChildren (g);
        return image;
    }
};
} // namespace

TEST_F (OscPageTest, SectionsFillTheTwoRowsAt1600By786)
{
    makePage();
    EXPECT_EQ (area (OscPage::subSection), juce::Rectangle<int> (0, 0, 100, 708));
    EXPECT_EQ (page->oscA.getX(), 106);
    // Worked from the right edge: the filter panel starts at 1600 - 252 = 1348, and with a 6-pixel
    // gap the noise section runs from 1230 to 1342. The bottom row uses gaps of 8 instead: 430 + 8
    // = 438 and 798 + 8 = 806.
    EXPECT_EQ (area (OscPage::noiseSection), juce::Rectangle<int> (1600 - 252 - 6 - 112, 0, 112, 708));
    EXPECT_EQ (page->oscC.getRight(), area (OscPage::noiseSection).getX() - 6);
    EXPECT_EQ (page->filterPanel.getBounds(), juce::Rectangle<int> (1348, 0, 252, 708));
    EXPECT_EQ (area (OscPage::filterSection), juce::Rectangle<int> (0, 716, 430, 70));
    EXPECT_EQ (area (OscPage::filterEnvSection), juce::Rectangle<int> (438, 716, 360, 70));
    EXPECT_EQ (area (OscPage::ampEnvSection), juce::Rectangle<int> (806, 716, 794, 70));

    // Bottom knobs stand right of each section's left part, at most 62 wide.
    EXPECT_EQ (page->filterKnobs[0]->getBounds(), juce::Rectangle<int> (156, 718, 53, 66));
    // The section leaves 794 - 156 = 638 for five knobs, about 127 each, so the limit of 62
    // applies and the fifth starts at 806 + 156 + 248 = 1210. The filter knobs have less room and
    // come out at 53.
    EXPECT_EQ (page->ampEnvKnobs[4]->getBounds(), juce::Rectangle<int> (806 + 156 + 4 * 62, 718, 62, 66));
    EXPECT_EQ (page->filterToggle.getBounds(), juce::Rectangle<int> (8, 720, 24, 24));

    // A tiny page squeezes everything without negative sizes.
    page->setBounds (0, 0, 90, 60);
    // At 90 by 60 the page is narrower than the 100-pixel sub section alone, so widths got by
    // subtraction have to stop at zero.
    for (auto* child : page->getChildren())
        EXPECT_TRUE (child->getWidth() >= 0 && child->getHeight() >= 0);
}

TEST_F (OscPageTest, NoiseFaceFollowsTheLoadedSample)
{
    // 430 high: the noise display's rest is 240, so a quarter (60) and a third (80) both fit 44..84.
    makePage (1600, 430);
    auto& p = *page;
    // The flags stand for loop, one shot, start, random and stereo, in that order. The generated
    // face shows stereo alone; the sample face shows the other four.
    const auto faceOf = [&p]
    {
        return std::array<bool, 5> { p.loopButton->isVisible(), p.oneShotButton->isVisible(), p.startField->isVisible(),
                                     p.randField->isVisible(), p.stereoField->isVisible() };
    };

    EXPECT_EQ (faceOf(), (std::array<bool, 5> { false, false, false, false, true }));
    EXPECT_EQ (p.noiseView->getHeight(), 80);

    // The type alone does not switch the face: a sample must be loaded as well.
    setParameter ("noiseType", 5.0f); // no sample loaded yet: still the generated face
    p.noiseView->timerCallback();
    EXPECT_EQ (faceOf(), (std::array<bool, 5> { false, false, false, false, true }));

    processor->oscillatorContent().selectFactoryNoise (0);
    p.noiseView->timerCallback(); // the display reports the change and the page lays out again
    EXPECT_EQ (faceOf(), (std::array<bool, 5> { true, true, true, true, false }));
    EXPECT_EQ (p.noiseView->getHeight(), 60);
    // The hidden stereo field still gets bounds: it shares the place of the two mode buttons, so
    // the faces can swap without overlapping.
    EXPECT_EQ (p.stereoField->getBounds(), p.loopButton->getBounds().getUnion (p.oneShotButton->getBounds()));
    EXPECT_EQ (p.startField->getY(), p.noiseView->getBottom() + 3);

    // Nothing unloads the sample here, so the change of type by itself has to bring the generated
    // face back.
    setParameter ("noiseType", 1.0f);
    p.noiseView->timerCallback();
    EXPECT_EQ (faceOf(), (std::array<bool, 5> { false, false, false, false, true }));
    EXPECT_EQ (p.noiseView->getHeight(), 80);
}

TEST_F (OscPageTest, AmpEnvKnobsFollowTheBeatSwitch)
{
    makePage();
    const auto ids = [this]
    {
        juce::StringArray s;
        for (auto* knob : page->ampEnvKnobs)
            s.add (knob->paramId);
        return s.joinIntoString (",");
    };
    // Four of the ids gain a B when beats are on; sustain is a level, not a time, and keeps its
    // parameter.
    EXPECT_EQ (ids(), "env1A,env1H,env1D,env1S,env1R");

    setParameter ("env1Bpm", 1.0f);
    // Checked with no timer call or message loop in between, so a change made on this thread must
    // rebuild the knobs at once.
    EXPECT_EQ (ids(), "env1AB,env1HB,env1DB,env1S,env1RB");
    EXPECT_TRUE (page->ampEnvBeats);
    EXPECT_EQ (page->ampEnvKnobs[0]->getBounds(), juce::Rectangle<int> (806 + 156, 718, 62, 66)); // laid out again

    // Setting the value it already has must leave the knobs in place. A needless rebuild would
    // delete components that may be in use, so the pointer itself is compared.
    const auto* first = page->ampEnvKnobs[0];
    setParameter ("env1Bpm", 1.0f);
    EXPECT_EQ (page->ampEnvKnobs[0], first);

    // A page opened on a beat patch starts with the beat knobs.
    OscPage second (*processor);
    EXPECT_EQ (second.ampEnvKnobs[0]->paramId, "env1AB");
}

TEST_F (OscPageTest, GeigerFaceFollowsTheParameterAndTheTabs)
{
    makePage();
    processor->oscillatorContent().selectFactoryNoise (0);
    page->noiseView->timerCallback();
    // Makes sure the sample controls are showing first; otherwise finding them hidden later would
    // prove nothing.
    ASSERT_TRUE (page->loopButton->isVisible());

    // Hosts may change parameters from another thread, while components belong to the message
    // thread. The join makes sure the change has been made, and the dispatch loop then gives the
    // page 50 ms to act on it.
    std::thread host ([this] { setParameter ("geigerOn", 1.0f); });
    host.join();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (50);

    EXPECT_TRUE (page->geigerTab->getToggleState());
    EXPECT_FALSE (page->noiseTab->getToggleState());
    EXPECT_TRUE (page->geigerView->isVisible());
    for (auto* knob : page->geigerKnobs)
        EXPECT_TRUE (knob->isVisible());
    for (auto* c : std::initializer_list<juce::Component*> { page->noiseView.get(), page->noiseNameBox.get(), &page->keyButton,
                                                             page->loopButton.get(), page->oneShotButton.get(), page->startField.get(),
                                                             page->randField.get(), page->stereoField.get(), page->noiseKnobs[0] })
        EXPECT_FALSE (c->isVisible());

    // Geiger face layout: display above, the knobs in two rows of the lower part.
    const auto inner = area (OscPage::noiseSection).reduced (6);
    // With an inner height of 708 - 12 = 696, rest is 644 and k is min (354, 150) = 150. The view
    // then spans y 58 to 552, and two knob rows of 73 after a gap of 4 end at 702, the inner
    // bottom edge.
    const auto rest = inner.getHeight() - 22 - 6 - 20 - 4, k = juce::jmin (rest * 11 / 20, 150);
    EXPECT_EQ (page->geigerView->getBounds(), juce::Rectangle<int> (inner.getX(), inner.getY() + 52, inner.getWidth(), rest - k));
    EXPECT_EQ (page->geigerKnobs[3]->getBottom(), page->geigerView->getBottom() + 4 + 2 * ((k - 4) / 2));

    // Clicking the Noise tab switches back as one complete gesture.
    GuiTest::ParameterRecorder recorder (*processor);
    page->noiseTab->setToggleState (true, juce::sendNotification);
    EXPECT_FALSE (page->geigerTab->getToggleState());
    EXPECT_EQ (getParameterValue (processor->apvts, "geigerOn"), 0.0f);
    ASSERT_EQ (recorder.events.size(), 3u);
    EXPECT_EQ (recorder.events.front().kind, GuiTest::ParameterRecorder::Event::gestureBegin);
    EXPECT_EQ (recorder.events.back().kind, GuiTest::ParameterRecorder::Event::gestureEnd);
    // The factory sample is still loaded, so the sample face returns rather than the generated
    // one.
    EXPECT_TRUE (page->loopButton->isVisible());
    EXPECT_FALSE (page->geigerView->isVisible());
}

TEST_F (OscPageTest, SwitchedOffSectionsAreDimmedBelowTheirToggles)
{
    makePage();
    const auto veilAlpha = [this] (juce::Point<int> at) { return (int) overlay().getPixelAt (at.x, at.y).getAlpha(); };
    const auto sub = area (OscPage::subSection), filter = area (OscPage::filterSection);
    const juce::Point<int> subBody (50, 200), subToggleLine (50, page->subToggle.getBottom() - 2);
    const juce::Point<int> filterBody (300, 750), besideFilterToggle (page->filterToggle.getRight() + 1, page->filterToggle.getY() + 5);

    // Both switches are set explicitly, so the clear starting picture does not depend on the
    // parameter defaults.
    setParameter ("subOn", 1.0f);
    setParameter ("fltOn", 1.0f);
    EXPECT_EQ (veilAlpha (subBody), 0);
    EXPECT_EQ (veilAlpha (filterBody), 0);

    setParameter ("subOn", 0.0f);
    EXPECT_FALSE (page->subToggle.getToggleState());
    EXPECT_NEAR (veilAlpha (subBody), 0x94, 2);
    // The sub section's veil starts below its toggle, so this point level with the toggle stays
    // clear, whereas the filter section is veiled at title height too, except around its toggle.
    EXPECT_EQ (veilAlpha (subToggleLine), 0);
    // x 102 lies in the gap between the sub section, which ends at 100, and oscillator A at 106:
    // the veil must not spill over.
    EXPECT_EQ (veilAlpha ({ sub.getRight() + 2, 200 }), 0);

    setParameter ("fltOn", 0.0f);
    EXPECT_NEAR (veilAlpha (filterBody), 0x94, 2);
    EXPECT_NEAR (veilAlpha ({ filter.getX() + 60, filter.getY() + 10 }), 0x94, 2); // the title line too
    EXPECT_EQ (veilAlpha (besideFilterToggle), 0);                                  // the hole around the toggle

    setParameter ("subOn", 1.0f);
    EXPECT_EQ (veilAlpha (subBody), 0);
}

TEST_F (OscPageTest, OnlyOneAudioFileOverNoiseIsTakenAsADrop)
{
    ScopedContentRoot root ("osc-page", "drops");
    makePage();
    const auto noise = area (OscPage::noiseSection).getCentre();
    const auto elsewhere = area (OscPage::subSection).getCentre();

    struct Case
    {
        juce::StringArray files;
        bool interested;
    };
    const auto folder = TestFolders::root().getChildFile ("osc-page").getChildFile ("drops");
    // None of these files has been written yet, so the answer has to come from the paths: a single
    // file with an audio extension in either case.
    const std::vector<Case> cases { { { folder.getChildFile ("a.wav").getFullPathName() }, true },
                                    { { folder.getChildFile ("A.MP3").getFullPathName() }, true },
                                    { { folder.getChildFile ("set.sfz").getFullPathName() }, false },
                                    { { folder.getChildFile ("a.wav").getFullPathName(), folder.getChildFile ("b.wav").getFullPathName() }, false } };
    for (const auto& c : cases)
        EXPECT_EQ (page->isInterestedInFileDrag (c.files), c.interested) << c.files.joinIntoString (",");

    const juce::StringArray one { folder.getChildFile ("A.MP3").getFullPathName() };
    page->fileDragMove (one, noise.x, noise.y);
    EXPECT_TRUE (page->fileDragOver);
    EXPECT_GT (overlay().getPixelAt (noise.x, noise.y).getAlpha(), 0);
    page->fileDragMove (one, elsewhere.x, elsewhere.y);
    EXPECT_FALSE (page->fileDragOver);

    // A drop outside NOISE only clears the highlight.
    const auto wav = writeNoise (folder.getChildFile ("Hiss.wav"));
    page->fileDragMove (one, noise.x, noise.y);
    page->filesDropped ({ wav.getFullPathName() }, elsewhere.x, elsewhere.y);
    EXPECT_FALSE (page->fileDragOver);
    EXPECT_EQ (processor->apvts.state.getProperty ("noiseFile").toString(), juce::String());

    // The same file now lands on the section: its path goes into the state, the noise type becomes
    // 5 and the name is shown without its extension.
    page->filesDropped ({ wav.getFullPathName() }, noise.x, noise.y);
    EXPECT_EQ (processor->apvts.state.getProperty ("noiseFile").toString(), wav.getFullPathName());
    EXPECT_EQ (getParameterValue (processor->apvts, "noiseType"), 5.0f);
    EXPECT_EQ (page->noiseDisplayName(), "Hiss");

    // An unreadable file: the error is shown, the source stays, the page still lays out.
    juce::StringArray errors;
    // Catches the message instead of showing it. The handler holds a reference to errors, which is
    // declared first and so outlives it.
    TestPrompts prompts;
    prompts.onMessage = [&errors] (const Prompts::Message& m) { errors.add (m.text); };
    const auto broken = folder.getChildFile ("Broken.wav");
    broken.replaceWithText ("not audio");
    // Emptied by hand, so that bounds found afterwards prove the failed drop still laid out the
    // page.
    page->noiseView->setBounds ({});
    page->filesDropped ({ broken.getFullPathName() }, noise.x, noise.y);
    EXPECT_EQ (errors, juce::StringArray ("Could not read Broken.wav"));
    EXPECT_EQ (page->noiseDisplayName(), "Hiss");
    EXPECT_FALSE (page->noiseView->getBounds().isEmpty());
}

TEST_F (OscPageTest, ModeButtonsSetOneShotAndShowIt)
{
    makePage();
    processor->oscillatorContent().selectFactoryNoise (0);
    page->noiseView->timerCallback();

    // Calls the handler directly, with no mouse press, so the active look has to follow from the
    // parameter change it makes.
    page->oneShotButton->onClick();
    EXPECT_EQ (getParameterValue (processor->apvts, "noiseOneShot"), 1.0f);
    EXPECT_TRUE (page->oneShotButton->isActive());
    EXPECT_FALSE (page->loopButton->isActive());

    // True once a painted pixel lies within a distance of 8 of the highlight colour. Alpha is
    // forced to 255 first, so transparency does not count in the comparison.
    const auto green = [] (juce::Component& c)
    {
        const auto image = GuiTest::paintToImage (c);
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                if (colourDistance (image.getPixelAt (x, y).withAlpha ((juce::uint8) 255), juce::Colour (0xffb8f05a)) < 8)
                    return true;
        return false;
    };
    EXPECT_TRUE (green (*page->oneShotButton));
    EXPECT_FALSE (green (*page->loopButton));

    page->loopButton->onClick();
    EXPECT_EQ (getParameterValue (processor->apvts, "noiseOneShot"), 0.0f);
    EXPECT_TRUE (green (*page->loopButton));
}

TEST (OscPageEditorTest, DroppedNoiseTravelsEmbeddedInTheState)
{
    EditorFixture fixture ("osc-page-noise-drop");
    auto& editor = fixture.open();
    auto& page = editor.oscPage;
    TestPrompts prompts;
    // No message is expected on this path, so one that appears fails the test with its text.
    prompts.onMessage = [] (const Prompts::Message& m) { ADD_FAILURE() << m.text.toStdString(); };

    const auto file = fixture.folders.base.getChildFile ("Rumble.wav");
    ASSERT_TRUE (ContentFixtures::writeWav (file, { ContentFixtures::sine (8000, 90.0, 44100.0) }, 44100.0));
    const auto centre = page.sections[OscPage::noiseSection].area.getCentre();
    page.filesDropped ({ file.getFullPathName() }, centre.x, centre.y);

    EXPECT_EQ (fixture.state().getProperty ("noiseFile").toString(), file.getFullPathName());
    EXPECT_EQ (getParameterValue (fixture.processor.apvts, "noiseType"), 5.0f);
    page.noiseView->timerCallback(); // the next frame
    EXPECT_TRUE (page.loopButton->isVisible());
    EXPECT_TRUE (page.oneShotButton->isVisible());

    juce::Array<juce::File> files;
    // Building the menu also fills files, and the same array must go back with the chosen item's
    // id.
    const auto menu = page.buildNoiseMenu (files);
    const auto* embed = findItem (menu, "Embed in Preset");
    ASSERT_NE (embed, nullptr);
    EXPECT_TRUE (embed->isEnabled);
    page.handleNoiseMenuResult (embed->itemID, files);
    EXPECT_TRUE (fixture.processor.oscillatorContent().hasEmbeddedNoise());

    juce::MemoryBlock chunk;
    // The state is taken while the editor is open and the sample embedded, before the source file
    // goes.
    fixture.processor.getStateInformation (chunk);
    fixture.close();
    // With the file gone, the restored processor can get the sample and its name only from the
    // saved chunk. Should the deletion fail, the test stops, since the rest would prove nothing.
    ASSERT_TRUE (file.deleteFile());

    TavrinAudioProcessor restored;
    restored.setStateInformation (chunk.getData(), (int) chunk.getSize());
    EXPECT_TRUE (restored.oscillatorContent().isNoiseSample());
    EXPECT_EQ (restored.oscillatorContent().getNoiseName(), "Rumble");
    EXPECT_EQ (getParameterValue (restored.apvts, "noiseType"), 5.0f);
}

} // namespace oscPageTest
