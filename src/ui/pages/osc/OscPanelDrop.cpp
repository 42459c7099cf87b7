// OscPanel: files dragged onto the panel. One audio file over a wavetable oscillator goes
// through the editor's import overlay; any other accepted file loads at once.

#include "plugin/content/OscContentState.h"
#include "ui/pages/osc/OscPanel.h"

#include "plugin/TavrinAudioProcessor.h"
#include "ui/pages/osc/WaveImportOverlay.h"

namespace
{
/** A dragged path as a file; drag sources hand over absolute paths, and an odd one only
    fails to match an extension or to load. */
juce::File draggedFile (const juce::String& path)
{
    // Skips JUCE's check that the path is absolute, so an odd string from a drag source yields a
    // file object instead of tripping an assertion.
    return juce::File::createFileWithoutCheckingPath (path);
}

constexpr const char* audioExtensions = "wav;aif;aiff;flac;ogg;mp3";
} // namespace

bool OscPanel::isInterestedInFileDrag (const juce::StringArray& files)
{
    // Only a single-file drag is accepted, which is why the handlers below can let files[0] stand
    // for the whole drag.
    if (files.size() != 1)
        return false;
    const auto file = draggedFile (files[0]);
    // The extension match ignores case and takes the semicolon list as alternatives; sfz counts
    // only while the source type is 2.
    return file.hasFileExtension (audioExtensions) || (sourceType() == 2 && file.hasFileExtension ("sfz"));
}

juce::Rectangle<int> OscPanel::importArea() const
{
    const auto w = getWidth(), h = getHeight();
    // Capping top at h - 8 keeps the height from going negative. With the toggle's bottom at 30
    // and h = 300, top is 28 and the area runs from y = 32 to 296; with h = 20, top is 12 and the
    // height 0.
    const auto top = juce::jmin (juce::jmax (h - 8, 0), powerToggle.getBottom() - 2);
    return { 4, top + 4, juce::jmax (w - 8, 0), juce::jmax (h - 8, 0) - top };
}

void OscPanel::fileDragEnter (const juce::StringArray& files, int x, int y)
{
    fileDragOver = true;

    // Whether the overlay gets shown here settles the later steps: fileDragMove and filesDropped
    // test its visibility, and paintOverChildren draws the plain hint while it is hidden.
    if (importOverlay != nullptr && sourceType() == 0 && files.size() == 1 && ! draggedFile (files[0]).hasFileExtension ("sfz"))
    {
        importOverlay->show (importOverlay->getLocalArea (this, importArea()), colour, draggedFile (files[0]).getFileName());
        importOverlay->updateHover (importOverlay->getLocalPoint (this, juce::Point<int> (x, y)));
    }
    repaint();
}

void OscPanel::fileDragMove (const juce::StringArray&, int x, int y)
{
    if (importOverlay != nullptr && importOverlay->isVisible())
        importOverlay->updateHover (importOverlay->getLocalPoint (this, juce::Point<int> (x, y)));
}

void OscPanel::fileDragExit (const juce::StringArray&)
{
    fileDragOver = false;
    if (importOverlay != nullptr)
        importOverlay->hide();
    repaint();
}

void OscPanel::filesDropped (const juce::StringArray& files, int x, int y)
{
    fileDragOver = false;
    repaint();
    if (files.isEmpty())
        return;

    const auto file = draggedFile (files[0]);

    if (importOverlay != nullptr && importOverlay->isVisible())
    {
        const auto choice = importOverlay->buttonAt (importOverlay->getLocalPoint (this, juce::Point<int> (x, y)));
        // A negative choice means the drop landed on no button, so it cancels the import and loads
        // nothing.
        if (choice < 0)
        {
            importOverlay->hide();
            return;
        }

        importOverlay->setMessage ("Importing \"" + file.getFileName() + "\"\n" + WaveImportOverlay::buttonLabel (choice) + " ...");

        // The delay lets the message paint before the import blocks the message thread.
        juce::Component::SafePointer<OscPanel> self (this);
        // The file and choice are captured by value, and the SafePointer turns null if the panel
        // is deleted during the 40 ms. The overlay stays up until runImport hides it.
        juce::Timer::callAfterDelay (40, [self, file, choice]
        {
            if (self != nullptr)
                self->runImport (file, choice);
        });
        return;
    }

    runContentJob ([this, file] { return processor.oscillatorContent().loadOscillatorFile (oscIndex, file); });
}

void OscPanel::runImport (const juce::File& file, int choice)
{
    const auto method = WaveImportOverlay::conversionMethodFor (choice);
    const auto type = WaveImportOverlay::sourceTypeFor (choice);

    juce::String error;
    // A conversion method takes precedence over a source type. If both are negative nothing loads
    // and error stays empty, so the overlay just closes.
    if (method >= 0)
        error = processor.oscillatorContent().importAudioAsTable (oscIndex, file, method);
    else if (type >= 0)
        error = processor.oscillatorContent().loadSampleWithType (oscIndex, file, type);

    if (importOverlay != nullptr)
        importOverlay->hide();
    if (error.isNotEmpty())
        reportError (error);
    updateVisibility();
}
