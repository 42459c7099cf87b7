/*
 * Renders the instrument's editor to PNG files by showing it on a real X display and reading the
 * screen back. The command runs in two roles: the parent parses the options, builds one scratch
 * home per theme and starts this same executable again with --child, and the child opens the
 * editor for each image and captures it. Between images the child rebuilds the whole state from
 * one base XML tree, so the images don't depend on each other. The parent passes the page and view
 * arguments on as typed, and both processes derive the same list of images from them.
 */
#include "SnapshotCommand.h"

#include "CommandLine.h"
#include "ScreenCapture.h"
#include "host/StateFile.h"
#include "snapshot/SnapshotViews.h"
#include "snapshot/WhenShowing.h"

#include "plugin/TavrinAudioProcessor.h"
#include "ui/TavrinAudioProcessorEditor.h"

#include "sequencer/arp/ArpBankState.h"
#include "sequencer/arp/ArpFactory.h"
#include "sequencer/clip/ClipBankState.h"
#include "sequencer/clip/FactoryClips.h"

#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <cmath>

#include <iostream>
#include <optional>
#include <tuple>

namespace SnapshotCommand
{
// Printed to standard output for --help, and to standard error after the message when the options
// can't be parsed.
const char* const usageText =
    "usage: tavrin_host snapshot --out DIR [--state FILE] [--page P|all] [--view V[,V...]|all|every]\n"
    "                            [--theme 0..3|all] [--scale S] [--home H] [--fixture-library]\n"
    "                            [--fixture F] [--list-views]\n"
    "\n"
    "  Builds the instrument and its editor in this process, shows the editor on the X display\n"
    "  (run under xvfb-run -a on a headless machine) and writes\n"
    "  DIR/<page>-<view>-t<theme>-<percent>.png, one image for each page and view asked for.\n"
    "\n"
    "  --out DIR      folder for the images (created when missing)\n"
    "  --state FILE   a preset file or a saved state chunk to open (default: a fresh instance)\n"
    "  --page P       page 0..5 or its name (osc, mixer, mod, fx, seq, global), or all (default 0)\n"
    "  --view V       \"simple\" or \"advanced\" (default), \"main\" (the mode the state holds), or\n"
    "                 another view (browser, clip, pattern, arp, or lane0..lane5 for the GLOBAL\n"
    "                 page's voice-control lane; preset-menu, main-menu, save-dialog; over the\n"
    "                 browser gear-menu, folder-menu (a pack folder's row), pack-details,\n"
    "                 pack-export and delete-confirm (the question before two user presets\n"
    "                 are deleted; needs --fixture-library for user presets); several views go\n"
    "                 in separated by commas; all gives main,\n"
    "                 simple, browser, clip, pattern and arp; every gives main and simple on\n"
    "                 each page and each other view on its own page (--list-views names them);\n"
    "                 without --state, clip shows a factory clip with SHOW MACROS and a scale,\n"
    "                 pattern a factory pattern with Accent and Strum notes, arp the Basics bank\n"
    "                 with names shown, a +7 transpose and slot 3 selected; on the OSC page,\n"
    "                 source-menu (OSC A Spectral, its name label's menu), load-menu (OSC A\n"
    "                 Sample, its Load menu), display-menu (OSC A's display menu), display-zoom\n"
    "                 (OSC A's display zoomed in), import-overlay (a \"saw.wav\" held over OSC A's\n"
    "                 wavetable import), unison-options (OSC A's unison call-out),\n"
    "                 wavetable-editor (OSC A's wavetable editor window), spectral-filter (OSC A\n"
    "                 Spectral, its filter editor window), warp-remap (OSC A with a Remap warp,\n"
    "                 its remap editor window) and drawn-filter (FILTER 1 on as Draw SVF, its\n"
    "                 band editor); oscmap and oscmap-vel open the OSC MAP window in KEY or VEL\n"
    "                 view; the windows are moved over the editor's middle; on the MOD page,\n"
    "                 lab-light shows the Lab in LIGHT mode after AUTO-WIRE with the light\n"
    "                 between rays M1 and M3, lab-light-off with the light switched off, lfowin\n"
    "                 opens the LFO window over the editor, dna-seed (the Lab's bare seed),\n"
    "                 dna-tree (40 branches grown from a fixed seed, one selected), dna-audio\n"
    "                 (the AUDIO vine) and dna-off (the tree switched off); cloner-empty (the\n"
    "                 sound cloner switched on, no sound), cloner-sound (a generated \"Bell\"\n"
    "                 loaded), cloner-score50 and cloner-score100 (that sound after a search\n"
    "                 that reached 50 % or 100 %)\n"
    "  --theme T      0..3, or all for the four themes (default 3)\n"
    "  --scale S      interface scale 0.5..2 (default 1)\n"
    "  --home H       a folder copied as the home of each run (its Documents and settings)\n"
    "  --fixture-library\n"
    "                 adds a small preset library to each run's home (30 presets in Factory,\n"
    "                 User and Packs folders, with categories, tags, dates and ratings) for\n"
    "                 the browser view; no factory set is written beside it\n"
    "  --fixture F    sets up the patch before the images: osc-types (OSC A wavetable with a\n"
    "                 Remap warp, B granular, C spectral), osc-loaded (A sample, B multisample\n"
    "                 on its zone tab, C off), osc-sliced (A an auto-sliced sample, B spectral\n"
    "                 with a Smear warp, C off) or osc-sliced-3d (the same, B as a 3D stack),\n"
    "                 noise-sample (NOISE plays a loaded sample), geiger (NOISE on its Geiger\n"
    "                 face), mixer-routed (OSC A routed to BUS 1, FILTER 1 on, a reverb on\n"
    "                 BUS 1), fx-types (MAIN holds one unit of each effect type), fx-live\n"
    "                 (the same with Chorus, Reverb and Utility off and a held saw played\n"
    "                 through the rack before each image, so meters and read-outs show signal),\n"
    "                 lfo-shape, lfo-path, lfo-chaos, lfo-sh (three LFOs, three matrix slots,\n"
    "                 LFO 1 in that mode; lfo-shape in BPM with TRIP on a triplet rate) or\n"
    "                 seq-random (8 steps in the loop, random steps from a fixed seed); the\n"
    "                 sounds are generated into the run's home\n"
    "  --list-views   prints the page number and name of each view --view every takes, one a\n"
    "                 line, and ends\n";

namespace
{
using CommandLine::resolvePath;
using CommandLine::parseNumber;

// runThemes treats every non-zero code of a child as a failed theme, so a child's usage error also
// ends as exitFailed in the parent.
constexpr int exitOk = 0;
constexpr int exitFailed = 1;
constexpr int exitUsage = 2;

// The limit grows with the work: --page all with --view all makes 6 x 6 = 36 images, so the child
// gets 120000 + 36 x 15000 = 660000 ms before it is killed.
constexpr int childTimeoutMs = 120000;      // per run, plus imageTimeoutMs per image
constexpr int imageTimeoutMs = 15000;
constexpr int settleMs = 200;
// maxWaitMs limits how long a blank window is retried, and pendingWaitMs how long a view may wait
// for focus or its menu. Both run inside the child and belong to a single image.
constexpr int maxWaitMs = 8000;
constexpr int pendingWaitMs = 6000;

// The position in this list is the page number, so "fx" means page 3. The order must match the
// editor's page numbers, because the index is written to uiPage.
const juce::StringArray pageNames { "osc", "mixer", "mod", "fx", "seq", "global" };
const juce::StringArray allViews { "main", "simple", "browser", "clip", "pattern", "arp" };
const juce::StringArray fixtureNames { "osc-types", "osc-loaded", "noise-sample", "geiger", "mixer-routed", "fx-types", "fx-live", "osc-sliced",
                                       "osc-sliced-3d", "lfo-shape", "lfo-path", "lfo-chaos", "lfo-sh", "seq-random" };

/** One image: a page and a view on it. */
struct Shot
{
    int page;
    juce::String view;
};

// The parsed command line, shared by both roles. The defaults give one image: page 0, advanced
// view, theme 3, scale 1.
struct Options
{
    juce::File outDir;
    std::optional<juce::File> stateFile, home;
    std::vector<int> pages { 0 };
    juce::StringArray views { "advanced" };
    // The arguments as typed, kept beside their parsed forms so that runThemes can hand them to
    // the child, which parses them again with the same code.
    juce::String pageArg = "0", viewArg = "advanced";
    juce::String fixture;
    std::vector<int> themes { 3 };
    double scale = 1.0;
    bool child = false;
    bool fixtureLibrary = false;
    bool listViews = false;
    // Makes shots() ignore pages and views, since each view then comes with its own page.
    bool every = false;

    /** The images of one theme, in order. */
    std::vector<Shot> shots() const
    {
        // Pages form the outer loop: --page all --view simple,arp gives 0-simple, 0-arp, 1-simple
        // and so on, 12 images. The parent also calls this, for the count that sets the child's
        // time limit.
        std::vector<Shot> result;
        if (every)
        {
            // Two mode images on each of the six pages come first, 12 in all, followed by each
            // listed view once on the page it belongs to.
            for (int page = 0; page < 6; ++page)
                for (const auto* view : { "main", "simple" })
                    result.push_back ({ page, view });
            for (const auto& view : SnapshotViews::all())
                result.push_back ({ view.page, view.name });
            return result;
        }
        for (const auto page : pages)
            for (const auto& view : views)
                result.push_back ({ page, view });
        return result;
    }
};

// main, simple and advanced are modes that setViewKeys handles through the state; other names must
// be known to SnapshotViews, which opens them on the editor.
bool isKnownView (const juce::String& view)
{
    return view == "main" || view == "simple" || view == "advanced" || SnapshotViews::isView (view);
}

// Fills o from the arguments and returns an empty string, or returns the error text at the first
// bad one, leaving o partly filled. A repeated option overrides its earlier value. Checks that
// involve several options or the file system come after the loop, so the order of the arguments
// doesn't matter for them.
juce::String parseOptions (const juce::StringArray& args, Options& o)
{
    bool haveOut = false;

    for (int i = 0; i < args.size(); ++i)
    {
        const auto& arg = args[i];
        // An option that takes a value must be listed here as well as in the chain below;
        // otherwise its value stays empty and the next argument is read as an option of its own.
        const auto needsValue = arg == "--out" || arg == "--state" || arg == "--page" || arg == "--view"
                             || arg == "--theme" || arg == "--scale" || arg == "--home" || arg == "--fixture";

        if (needsValue && i + 1 >= args.size())
            return "missing value after " + arg;

        // Stepping i skips the value in the next round. arg is a reference to the array element,
        // so it still names the option afterwards.
        const auto value = needsValue ? args[++i] : juce::String();

        if (arg == "--out")
        {
            o.outDir = resolvePath (value);
            haveOut = true;
        }
        else if (arg == "--state")
        {
            o.stateFile = resolvePath (value);
        }
        else if (arg == "--fixture")
        {
            // applyFixture relies on this check: its last branch takes any name that it hasn't
            // matched before.
            if (! fixtureNames.contains (value))
                return "--fixture needs one of " + fixtureNames.joinIntoString (", ") + ": " + value;
            o.fixture = value;
        }
        else if (arg == "--home")
        {
            o.home = resolvePath (value);
        }
        else if (arg == "--page")
        {
            // Names are compared in lower case, so FX works like fx, while all must be typed in
            // lower case.
            const auto named = pageNames.indexOf (value.toLowerCase());
            const auto page = parseNumber (value);
            if (value == "all")
                o.pages = { 0, 1, 2, 3, 4, 5 };
            else if (named >= 0)
                o.pages = { named };
            else if (! page || *page != std::floor (*page) || *page < 0 || *page > 5)
                return "--page needs a page number from 0 to 5, a page name or all: " + value;
            else
                o.pages = { (int) *page };
            o.pageArg = value;
        }
        else if (arg == "--view")
        {
            // Assigned rather than just set, so a later --view cancels an earlier every. For
            // every, the views list is left alone, because shots() doesn't read it.
            o.every = value == "every";
            if (value == "all")
                o.views = allViews;
            else if (! o.every)
            {
                o.views = juce::StringArray::fromTokens (value, ",", {});
                for (const auto& view : o.views)
                    if (! isKnownView (view))
                        return "--view needs simple, advanced, main, all, every or a view of --list-views: " + view;
            }
            o.viewArg = value;
        }
        else if (arg == "--theme")
        {
            if (value == "all")
            {
                o.themes = { 0, 1, 2, 3 };
            }
            else
            {
                const auto theme = parseNumber (value);
                if (! theme || *theme != std::floor (*theme) || *theme < 0 || *theme > 3)
                    return "--theme needs 0, 1, 2, 3 or all: " + value;
                o.themes = { (int) *theme };
            }
        }
        else if (arg == "--scale")
        {
            const auto scale = parseNumber (value);
            if (! scale || *scale < 0.5 || *scale > 2.0)
                return "--scale needs a scale from 0.5 to 2: " + value;
            o.scale = *scale;
        }
        else if (arg == "--child")
        {
            // Added by runThemes to the command lines it starts. It makes run() render in this
            // process, under the home and settings already prepared by the parent.
            o.child = true;
        }
        else if (arg == "--fixture-library")
        {
            o.fixtureLibrary = true;
        }
        else if (arg == "--list-views")
        {
            o.listViews = true;
        }
        else if (arg.startsWith ("-"))
        {
            return "unknown option " + arg;
        }
        else
        {
            // The editor is built from the code linked into this program, not from a bundle.
            return "unexpected argument " + arg + " (the snapshot takes no bundle)";
        }
    }

    // Listing the views writes no images, so it ends here before --out is demanded.
    if (o.listViews)
        return {};
    if (! haveOut)
        return "no --out folder given";
    if (o.home && ! o.home->isDirectory())
        return "--home is not a folder: " + o.home->getFullPathName();
    // Checked in the parent too, so that an unusable state file is reported once, before any
    // scratch home is made or process started.
    if (o.stateFile)
        if (const auto error = StateFile::checkOption (*o.stateFile); error.isNotEmpty())
            return error;

    return {};
}

// For page 0, advanced, theme 3 and scale 1 this gives 0-advanced-t3-100.png; the geiger fixture
// makes it 0-advanced-geiger-t3-100.png. Rounding is needed because 1.15 * 100.0 comes out just
// below 115 and a plain cast would print 114.
juce::String imageName (const Options& o, int page, const juce::String& view, int theme)
{
    return juce::String (page) + "-" + view + (o.fixture.isEmpty() ? juce::String() : "-" + o.fixture) + "-t" + juce::String (theme) + "-"
         + juce::String (juce::roundToInt (o.scale * 100.0)) + ".png";
}

//==============================================================================
/** The patch state tree to open, as XML: from a chunk, a preset file or the instance. */
juce::Result readStateTree (const Options& o, TavrinAudioProcessor& processor, std::unique_ptr<juce::XmlElement>& params)
{
    if (o.stateFile)
        return StateFile::readPatch (*o.stateFile, params);

    // Without a file, the new processor's own saved state is the base, so the tree has the layout
    // that setStateInformation reads back later.
    juce::MemoryBlock data;
    processor.getStateInformation (data);
    return StateFile::patchFromData (data, "the instance's state", params);
}

/** Replaces the child of params named like tree by tree. */
void replaceChild (juce::XmlElement& params, const juce::ValueTree& tree)
{
    // Loops so that repeated children of that name all go and just the new one remains. The
    // elements removed are deleted as well.
    while (auto* old = params.getChildByName (tree.getType()))
        params.removeChildElement (old, true);
    // An invalid tree gives no XML, and the call then only removes the old child. addChildElement
    // takes ownership, hence the release.
    if (auto xml = tree.createXml())
        params.addChildElement (xml.release());
}

// Writes a parameter into the XML, not into the processor, so it takes effect once the tree is
// turned into a chunk and loaded. The first PARAM with this id is changed; when there is none, one
// is appended, so ids absent from the saved state work too.
void setParameter (juce::XmlElement& params, const juce::String& id, double value)
{
    for (auto* p : params.getChildWithTagNameIterator ("PARAM"))
        if (p->getStringAttribute ("id") == id)
        {
            p->setAttribute ("value", value);
            return;
        }
    auto* p = params.createNewChildElement ("PARAM");
    p->setAttribute ("id", id);
    p->setAttribute ("value", value);
}

/** Without a state file, the clip view shows the first factory clip in slot 1 (its first two
    notes sliding, the Macro 1 lane beside Velocity), two more clips in slots 2 (the preview
    clip) and 3, with SHOW MACROS on and a major scale, and the pattern view a factory
    pattern with notes on the Accent and Strum rows; the OSC content views and windows set
    OSC A's source type (and a Remap warp for warp-remap); drawn-filter turns FILTER 1 on as
    Draw SVF; the oscmap views put OSC A on keys 48..72 with Fold on. */
void addPageContent (const juce::String& view, juce::XmlElement& params)
{
    // Each branch edits only the XML tree, before the editor exists. Views without a branch of
    // their own keep the patch as it is.
    if (view == "clip")
    {
        ClipAdv::ClipArray clips;
        clips[0] = FactoryClips::all().front().build();
        // Two sliding notes, so the snapshot shows the slide curves and their nodes.
        for (size_t i = 0; i < juce::jmin ((size_t) 2, clips[0].notes.size()); ++i)
        {
            // The slide times follow the note's length: a note of length 1.0 gets points at 0, 0.5
            // and 1.0. The first note rises to 2 and stays there, the second dips to -3 and comes
            // back to -1.
            const auto length = clips[0].notes[i].length;
            clips[0].notes[i].slide = { { 0.0, 0.0f }, { length * 0.5, i == 0 ? 2.0f : -3.0f }, { length, i == 0 ? 2.0f : -1.0f } };
        }
        // The Macro 1 lane beside Velocity under the roll, with a few points.
        clips[0].lanes = { 0, 12 };
        clips[0].automation[0] = { { 0.0, 0.2f }, { 1.0, 0.8f }, { 2.5, 0.5f }, { 3.5, 0.9f } };
        // Clips in slots 2 and 3 too, slot 4 empty, and slot 2 the preview clip.
        clips[1] = FactoryClips::find ("Walking Bass");
        clips[2] = FactoryClips::find ("Four On The Floor");
        ClipAdv::BankSettings settings;
        // These indices count from zero, so preview = 1 marks slot 2.
        settings.showMacros = true;
        settings.preview = 1;
        replaceChild (params, ClipAdv::bankStateToTree (clips, settings));
        setParameter (params, "scaleType", 1.0);
    }
    else if (view == "pattern")
    {
        ArpAdv::BankContent content;
        content.reset();
        // Looked up by name, not by position. If no entry has the name, pattern 0 stays as reset()
        // left it and holds just the strum note added below.
        for (const auto& entry : ArpAdv::factoryPatterns())
            if (entry.name == "Bass Pulse")
                content.patterns[0] = entry.build();
        content.patterns[0].addNote (ArpAdv::strumRow, 1.0, 3.0, 100.0f);
        content.patterns[0].sortNotes();
        replaceChild (params, ArpAdv::stateToTree (content, {}));
    }
    else if (view == "arp")
    {
        // The "Basics" bank with names shown on two slots, a transposed slot and slot 3
        // selected; slot 6 plays a pattern, drawn as its miniature.
        ArpAdv::BankContent content;
        // The factory bank is loaded into content first, and the edits below are laid over it; in
        // the other order the bank could replace them.
        ArpAdv::bankFromTree (ArpAdv::factoryBankTree (ArpAdv::factoryBanks().front()), content);
        content.names[0] = "Walk Up";
        content.names[3] = "Bounce";
        content.bank[1].transp = 7;
        content.bank[5].shape = ArpAdv::patternMode;
        // Pattern 5 goes with bank slot 5, which was switched to pattern mode just above, so both
        // indices must stay equal.
        for (const auto& entry : ArpAdv::factoryPatterns())
            if (entry.name == "Bass Pulse")
                content.patterns[5] = entry.build();
        ArpAdv::PanelSettings settings;
        settings.bankName = "Basics";
        settings.selected = 2;
        settings.showNames = true;
        replaceChild (params, ArpAdv::stateToTree (content, settings));
    }
    else if (view == "source-menu" || view == "load-menu" || view == "import-overlay")
    {
        setParameter (params, "osc1On", 1.0);
        // The three views share this branch because they differ only in OSC A's source type: 4 for
        // source-menu, 1 for load-menu, and 0 for import-overlay, which needs the wavetable type.
        setParameter (params, "osc1Type", view == "source-menu" ? 4.0 : view == "load-menu" ? 1.0 : 0.0);
    }
    else if (view == "unison-options" || view == "wavetable-editor" || view == "spectral-filter" || view == "warp-remap")
    {
        setParameter (params, "osc1On", 1.0);
        setParameter (params, "osc1Type", view == "spectral-filter" ? 4.0 : 0.0);
        if (view == "warp-remap")
            setParameter (params, "osc1Warp1Mode", 24.0);
    }
    else if (view == "drawn-filter")
    {
        setParameter (params, "f1On", 1.0);
        setParameter (params, "f1Type", 115.0);
    }
    else if (view == "lab-light-off")
    {
        // This one is an attribute on the root element, not a PARAM child, so setParameter would
        // put it in the wrong place.
        params.setAttribute ("labLightOn", false);
    }
    else if (view == "oscmap" || view == "oscmap-vel")
    {
        setParameter (params, "kmapALo", 48.0);
        setParameter (params, "kmapAHi", 72.0);
        setParameter (params, "kmapAFold", 1.0);
    }
}

// Turns a copy of the base tree into the state for one image. With --state the patch itself is
// left untouched, so only the page, the scale and, where asked for, the mode differ from the file.
void setViewKeys (const Options& o, int page, const juce::String& view, juce::XmlElement& params)
{
    if (! o.stateFile)
        addPageContent (view, params);

    params.setAttribute ("uiPage", page);
    params.setAttribute ("uiScale", o.scale);

    // Only these two names force a mode. For main and every opened view the attribute keeps what
    // the state holds, which is how main shows the saved mode.
    if (view == "simple" || view == "advanced")
        params.setAttribute ("uiMode", view);
}

//==============================================================================
/** A decaying two-partial tone at `hz`, one second, written as 16-bit mono WAV. */
juce::Result writeTone (const juce::File& file, double hz)
{
    // The buffer holds 44100 samples, one second. The two sines add up to at most 0.6 + 0.25 =
    // 0.85, so the 16-bit file can't clip, and the envelope has fallen to exp(-3), about 5 %, at
    // the end.
    constexpr double rate = 44100.0;
    juce::AudioBuffer<float> buffer (1, (int) rate);
    for (int i = 0; i < buffer.getNumSamples(); ++i)
    {
        const auto t = i / rate;
        const auto phase = juce::MathConstants<double>::twoPi * hz * t;
        buffer.setSample (0, i, (float) (std::exp (-3.0 * t) * (0.6 * std::sin (phase) + 0.25 * std::sin (3.01 * phase))));
    }

    // JUCE opens an existing file for output at its end, so an old file has to go first or the new
    // data would be appended to it.
    file.deleteFile();
    std::unique_ptr<juce::OutputStream> out (file.createOutputStream().release());
    if (out == nullptr)
        return juce::Result::fail ("cannot write " + file.getFullPathName());

    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatWriter> writer (wav.createWriterFor (out.get(), rate, 1, 16, {}, 0));
    if (writer == nullptr)
        return juce::Result::fail ("cannot encode " + file.getFullPathName());
    // From here the writer owns the stream and deletes it. The release must wait until the writer
    // is known to exist: when creation fails the stream still belongs to out, and releasing it
    // earlier would leak it.
    out.release();
    // The WAV header gets its final sizes when the writer is destroyed, so the file is complete
    // once this function has returned.
    writer->writeFromAudioSampleBuffer (buffer, 0, buffer.getNumSamples());
    return juce::Result::ok();
}

/** Sets up the fixture's oscillators in the patch; its sounds go into folder. */
juce::Result applyFixture (const juce::String& fixture, const juce::File& folder, juce::XmlElement& params)
{
    if (fixture.isEmpty())
        return juce::Result::ok();

    if (fixture == "mixer-routed")
    {
        // The effect is both switched on by its parameter and listed in the bus's layout
        // attribute, the same pairing that the effect rack fixtures below use.
        setParameter (params, "osc1Route", 2.0);
        setParameter (params, "f1On", 1.0);
        setParameter (params, "fb1RevOn", 1.0);
        params.setAttribute ("fxLayout1", "Rev:0");
        return juce::Result::ok();
    }

    if (fixture == "seq-random")
    {
        // What Randomize gives, from a fixed seed so the images repeat.
        static constexpr int pitches[] = { 0, 3, 5, 7, 10, 12, -2, -5 };
        // Each step draws four numbers in a fixed order: mod, velocity, pitch, on. Changing that
        // order, or drawing them inside one expression, would give other steps from the same seed
        // and change the images.
        juce::Random random (64);
        juce::StringArray steps;
        for (int i = 0; i < 16; ++i)
        {
            const auto mod = random.nextFloat();
            const auto velocity = 0.5f + 0.5f * random.nextFloat();
            const auto pitch = pitches[random.nextInt (8)];
            const auto on = random.nextFloat() < 0.75f ? 1 : 0;
            // One step reads on,pitch,velocity,mod, for example 1,7,0.750,0.250. The velocity lies
            // between 0.5 and 1, and about three steps in four are on.
            steps.add (juce::String (on) + "," + juce::String (pitch) + "," + juce::String (velocity, 3) + ","
                       + juce::String (mod, 3));
        }
        // All 16 steps are written, although only 8 are in the loop.
        setParameter (params, "seqSteps", 8.0);
        replaceChild (params, juce::ValueTree ("SEQSTEPS", { { "steps", steps.joinIntoString (";") } }));
        return juce::Result::ok();
    }

    if (fixture == "fx-types" || fixture == "fx-live")
    {
        // Each short name is used twice: Dist becomes the layout entry Dist:0 and the parameter
        // fxDistOn. The order here is the order of the units in the layout.
        const char* const units[] { "Dist", "Flt", "Eq", "Chor", "Flan", "Phas", "Dim", "Dly", "Rev",
                                    "Comp", "Lim", "Bode", "Util", "SpLH", "SpLMH", "SpMS", "Conv" };
        juce::StringArray layout;
        for (const auto* unit : units)
        {
            layout.add (juce::String (unit) + ":0");
            setParameter (params, "fx" + juce::String (unit) + "On", 1.0);
        }
        params.setAttribute ("fxLayout", layout.joinIntoString (";"));
        if (fixture == "fx-live")
        {
            // Runs after the loop above, so it switches off units that were just switched on;
            // setParameter finds the same elements again and overwrites them.
            for (const auto* unit : { "Chor", "Rev", "Util" })
                setParameter (params, "fx" + juce::String (unit) + "On", 0.0);
            setParameter (params, "fxCompThresh", -30.0);
            setParameter (params, "fxLimThresh", -6.0);
            setParameter (params, "fxDistFiltMode", 1.0);
            setParameter (params, "fxDimHypUnison", 3.0);
        }
        return juce::Result::ok();
    }

    if (fixture.startsWith ("lfo-"))
    {
        // Three LFOs and three matrix slots; LFO 1 in the fixture's mode.
        params.setAttribute ("lfoCount", 3);
        // The old matrix is removed whole, so that just the three rows below are in it whatever
        // the base state held.
        while (auto* old = params.getChildByName ("MODS"))
            params.removeChildElement (old, true);
        auto* mods = params.createNewChildElement ("MODS");
        mods->setAttribute ("v", 4);
        for (const auto& [source, dest, amount] : { std::tuple { 0, "osc1Pos", 0.5 }, { 15, "osc1Pan", -0.3 }, { 2, "osc2Level", 0.25 } })
        {
            auto* row = mods->createNewChildElement ("MOD");
            row->setAttribute ("source", source);
            row->setAttribute ("dest", dest);
            row->setAttribute ("amount", amount);
        }
        // lfo-shape is the case without a name in this chain and falls through to 0.
        const auto mode = fixture == "lfo-path" ? 1.0 : fixture == "lfo-chaos" ? 2.0 : fixture == "lfo-sh" ? 4.0 : 0.0;
        setParameter (params, "lfo1Type", mode);
        if (fixture == "lfo-shape")
        {
            setParameter (params, "lfo1Sync", 1.0);
            setParameter (params, "lfo1Trip", 1.0);
            setParameter (params, "lfo1Beat", 19.0);   // "1/4 t"
        }
        return juce::Result::ok();
    }

    // From here on the fixtures need sound files. Creating a folder that already exists counts as
    // success.
    if (! folder.createDirectory())
        return juce::Result::fail ("cannot create " + folder.getFullPathName());

    if (fixture == "noise-sample" || fixture == "geiger")
    {
        // The tone is written before its path enters the state, so the file is there when the
        // processor loads the chunk.
        const auto drone = folder.getChildFile ("Low Drone.wav");
        if (const auto written = writeTone (drone, 97.0); written.failed())
            return written;
        setParameter (params, "noiseOn", 1.0);
        setParameter (params, "noiseType", 5.0);
        params.setAttribute ("noiseFile", drone.getFullPathName());
        if (fixture == "geiger")
        {
            setParameter (params, "geigerOn", 1.0);
            setParameter (params, "geigerCount", 400.0);
        }
        return juce::Result::ok();
    }

    const auto pluck = folder.getChildFile ("Glass Pluck.wav");
    const auto low = folder.getChildFile ("Soft Keys C2.wav"), high = folder.getChildFile ("Soft Keys C4.wav");
    const auto multi = folder.getChildFile ("Soft Keys.sfz");
    // All remaining fixtures get the same three tones, though each uses only some of them. The
    // first failed write ends the fixture.
    for (const auto& [file, hz] : { std::pair { pluck, 220.0 }, { low, 65.41 }, { high, 261.63 } })
        if (const auto written = writeTone (file, hz); written.failed())
            return written;
    // The sample names are relative to the .sfz file, so the three files must stay in one folder.
    // The two regions meet between keys 59 and 60 without a gap, and the key centres fit the
    // tones: 36 is C2 at 65.41 Hz, 60 is C4 at 261.63 Hz.
    if (! multi.replaceWithText ("<region> sample=Soft Keys C2.wav lokey=0 hikey=59 pitch_keycenter=36\n"
                                 "<region> sample=Soft Keys C4.wav lokey=60 hikey=127 pitch_keycenter=60\n"))
        return juce::Result::fail ("cannot write " + multi.getFullPathName());

    // Switches all three on; the branches that show OSC C off set osc3On back to 0 afterwards.
    for (int osc = 1; osc <= 3; ++osc)
        setParameter (params, "osc" + juce::String (osc) + "On", 1.0);

    if (fixture == "osc-types")
    {
        setParameter (params, "osc1Type", 0.0);
        setParameter (params, "osc1Table", 5.0);
        setParameter (params, "osc1Warp1Mode", 24.0);
        setParameter (params, "osc2Type", 3.0);
        setParameter (params, "osc3Type", 4.0);
        params.setAttribute ("osc2SampleFile", pluck.getFullPathName());
        params.setAttribute ("osc3SampleFile", pluck.getFullPathName());
    }
    else if (fixture.startsWith ("osc-sliced"))
    {
        setParameter (params, "osc1Type", 1.0);
        setParameter (params, "osc1SmpStart", 0.1);
        setParameter (params, "osc2Type", 4.0);
        setParameter (params, "osc2Warp1Mode", 66.0);
        setParameter (params, "osc2Warp1Amt", 0.5);
        setParameter (params, "osc3On", 0.0);
        params.setAttribute ("osc1SampleFile", pluck.getFullPathName());
        params.setAttribute ("osc2SampleFile", pluck.getFullPathName());
        params.setAttribute ("osc1SliceMode", 1);
        params.setAttribute ("osc1SliceThr", 0.3);
        params.setAttribute ("osc1SlicePoints", "0,0.18,0.41,0.66");
        params.setAttribute ("osc1SlicePlay", 0);
        // The only difference between osc-sliced and osc-sliced-3d; the flag is stored as 1 or 0.
        params.setAttribute ("osc2View3D", fixture == "osc-sliced-3d");
    }
    else
    {
        // Only osc-loaded gets here, because parseOptions accepts no other name that the tests
        // above let through.
        setParameter (params, "osc1Type", 1.0);
        setParameter (params, "osc1SmpLoopMode", 1.0);
        setParameter (params, "osc2Type", 2.0);
        setParameter (params, "osc3On", 0.0);
        params.setAttribute ("osc1SampleFile", pluck.getFullPathName());
        params.setAttribute ("osc2MultiFile", multi.getFullPathName());
        params.setAttribute ("osc2GrainView", 2);
    }
    return juce::Result::ok();
}

// Runs the message loop for about this long, in steps of 20 ms. A plain sleep would not do:
// painting, timers and window events are handled on this same thread and would stand still.
void pumpMessages (int milliseconds)
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) milliseconds;
    while (juce::Time::getMillisecondCounter() < end)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
}

// Shows the editor and grabs its area until the picture is no longer blank. It fails if the editor
// doesn't fit on the screen or stays blank too long. The editor stays open on every return; the
// caller closes it.
juce::Result captureEditor (juce::AudioProcessorEditor& editor, juce::Image& result, int extraSettleMs = 0)
{
    const auto screen = ScreenCapture::screenArea();
    // Taken before the window appears, and of the whole screen, because the editor's final place
    // and size are known only later. The matching part is cut out for the blank test.
    const auto before = ScreenCapture::grab (screen);

    editor.setTopLeftPosition (0, 0);
    editor.addToDesktop (juce::ComponentPeer::windowAppearsOnTaskbar);
    editor.setVisible (true);
    editor.toFront (true);

    juce::Rectangle<int> area;
    // The clock starts before the waits below, so they count towards maxWaitMs. With 2500 ms extra
    // and a full pending wait about 8900 ms pass before the loop, yet the time check comes after
    // the grab, so at least one capture is made.
    const auto start = juce::Time::getMillisecondCounter();

    pumpMessages (settleMs + extraSettleMs);
    // A view still waiting for the focus, or for its menu to show, gets its time.
    if (WhenShowing::pending() > 0)
    {
        const auto until = juce::Time::getMillisecondCounter() + (juce::uint32) pendingWaitMs;
        while (WhenShowing::pending() > 0 && juce::Time::getMillisecondCounter() < until)
            pumpMessages (20);
        // The menu or window that was waited for has only just opened, and needs time to paint as
        // well.
        pumpMessages (settleMs);
    }

    for (;;)
    {
        editor.repaint();
        pumpMessages (100);

        // Worked out anew in each round, since the window can still move or change size. The
        // capture counts in physical pixels while JUCE's bounds are logical, so the conversion
        // matters on a scaled display.
        area = juce::Desktop::getInstance().getDisplays().logicalToPhysical (editor.getScreenBounds());

        // An area that sticks out of the screen would make the grab return an invalid image, which
        // counts as blank. Testing it here gives a message with both sizes instead of a wait until
        // the time limit.
        if (! screen.contains (area))
            return juce::Result::fail ("the screen (" + juce::String (screen.getWidth()) + " x " + juce::String (screen.getHeight())
                                       + ") is smaller than the editor (" + juce::String (area.getWidth()) + " x "
                                       + juce::String (area.getHeight()) + "): use a larger display, e.g. xvfb-run -s \"-screen 0 3840x2160x24\"");

        result = ScreenCapture::grab (area);

        if (! ScreenCapture::isBlank (result, before.getClippedImage (area)))
            return juce::Result::ok();

        if (juce::Time::getMillisecondCounter() - start > (juce::uint32) maxWaitMs)
            return juce::Result::fail ("the editor's window stayed blank");
    }
}

/** Closes what a view left open beyond the editor (a menu, a dialog of its own), so that the
    next image shows only its own view. */
void closeLeftovers()
{
    // Menus and modal dialogs are asked to close first, and the message loop runs so that they
    // can. Only then does the sweep below hide the windows that are still there.
    juce::PopupMenu::dismissAllActiveMenus();
    juce::ModalComponentManager::getInstance()->cancelAllModalComponents();
    pumpMessages (50);
    auto& desktop = juce::Desktop::getInstance();
    // Counts down, so the index stays valid if a callback takes windows off the desktop. Leftovers
    // are hidden and not deleted, because this function doesn't own them; tooltip windows are left
    // as they are.
    for (int i = desktop.getNumComponents(); --i >= 0;)
        if (auto* c = desktop.getComponent (i); c != nullptr && c->isVisible() && dynamic_cast<juce::TooltipWindow*> (c) == nullptr)
            c->setVisible (false);
    pumpMessages (50);
}

juce::Result writePng (const juce::Image& image, const juce::File& file)
{
    // A FileOutputStream on an existing file starts at its end, so without this a second run would
    // append to the old image.
    file.deleteFile();
    juce::FileOutputStream out (file);

    if (! out.openedOk())
        return juce::Result::fail ("cannot write " + file.getFullPathName());

    juce::PNGImageFormat png;
    if (! png.writeImageToStream (image, out))
        return juce::Result::fail ("cannot encode " + file.getFullPathName());

    return juce::Result::ok();
}

// Used both for preparing the processor and for the blocks it plays, so no block is larger than
// what prepareToPlay announced.
constexpr double sampleRateHz = 48000.0;
constexpr int blockSizeSamples = 512;

/** Plays a held saw through the processor for 40 blocks, so that the meters and the
    effect displays' read-outs have signal. */
void playHeldNote (TavrinAudioProcessor& processor)
{
    constexpr int block = blockSizeSamples;
    // The processor reads its input from and writes its output to the same buffer, so it needs the
    // larger of the two channel counts.
    juce::AudioBuffer<float> buffer (juce::jmax (processor.getTotalNumInputChannels(), processor.getTotalNumOutputChannels()), block);
    juce::MidiBuffer midi;
    // 40 blocks of 512 samples are 20480 samples, about 0.43 s at 48 kHz. The note-on goes into
    // the first block alone and no note-off follows, so the note is still held when the editor
    // opens.
    for (int b = 0; b < 40; ++b)
    {
        buffer.clear();
        midi.clear();
        if (b == 0)
            midi.addEvent (juce::MidiMessage::noteOn (1, 48, (juce::uint8) 120), 0);
        processor.processBlock (buffer, midi);
    }
}

/** One theme in this process: the settings file under the current home already names it. */
int runChild (const Options& o)
{
    if (! ScreenCapture::hasDisplay())
    {
        std::cerr << "error: snapshot needs an X display (run it under xvfb-run -a)\n";
        return exitFailed;
    }

    // Starts JUCE's message system. It must come before the processor and the editors, and as the
    // first local object it is also destroyed after them.
    const juce::ScopedJuceInitialiser_GUI gui;
    const auto theme = o.themes.front();
    // Prepared as a host prepares it before it opens the editor.
    TavrinAudioProcessor processor;
    processor.setRateAndBufferSizeDetails (sampleRateHz, blockSizeSamples);
    processor.prepareToPlay (sampleRateHz, blockSizeSamples);

    // Prints the error and returns the exit code, so that each step below can fail in one line.
    const auto fail = [] (const juce::Result& r) {
        std::cerr << "error: " << r.getErrorMessage() << "\n";
        return exitFailed;
    };

    std::unique_ptr<juce::XmlElement> params;
    if (const auto read = readStateTree (o, processor, params); read.failed())
        return fail (read);

    if (! o.outDir.createDirectory())
        return fail (juce::Result::fail ("cannot create " + o.outDir.getFullPathName()));

    // HOME points at the scratch home that the parent made, so the generated sounds disappear
    // together with it.
    const auto fixtureFolder = juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile ("fixture");
    if (const auto fixed = applyFixture (o.fixture, fixtureFolder, *params); fixed.failed())
        return fail (fixed);

    for (const auto& [page, view] : o.shots())
    {
        // A copy for each image: what addPageContent writes for one view must not show up in the
        // next.
        juce::XmlElement viewParams (*params);
        setViewKeys (o, page, view, viewParams);
        const auto chunk = StateFile::toChunk (viewParams);
        // Loaded before the editor is created, so the editor is built with the right page, scale
        // and mode from the start.
        processor.setStateInformation (chunk.getData(), (int) chunk.getSize());
        if (o.fixture == "fx-live")
            playHeldNote (processor);

        // The unique_ptr owns the editor; tavrinEditor is the same object seen as its own type,
        // and must not be used after the reset below.
        std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditorIfNeeded());
        auto* tavrinEditor = dynamic_cast<TavrinAudioProcessorEditor*> (editor.get());
        if (tavrinEditor == nullptr)
            return fail (juce::Result::fail ("the instrument has no editor"));
        SnapshotViews::open (view, *tavrinEditor);

        juce::Image image;
        // Menus, dialogs and windows open once the editor shows and has the focus: give them time.
        const auto captured = captureEditor (*editor, image, SnapshotViews::opensLater (view) ? 2500 : 0);
        // Read before the editor is deleted, for the line printed at the end. It is in logical
        // pixels while the image is in physical ones, so the two sizes can differ.
        const auto size = editor->getBounds();
        // The editor must be gone before the next image, because createEditorIfNeeded returns an
        // editor that is still active instead of building one. Cleaning up comes before the
        // failure check, so it happens in both cases.
        editor.reset();
        closeLeftovers();

        if (captured.failed())
            return fail (captured);

        const auto file = o.outDir.getChildFile (imageName (o, page, view, theme));
        if (const auto written = writePng (image, file); written.failed())
            return fail (written);

        // The parent collects this output and prints it once the child has ended.
        std::cout << "Wrote: " << file.getFullPathName() << " (" << image.getWidth() << " x " << image.getHeight()
                  << ", editor " << size.getWidth() << " x " << size.getHeight() << ")\n";
    }
    return exitOk;
}

/** Writes the browser's fixture library below a Documents folder: presets whose patch is the
    default sound (an empty state), known dates, and ratings.xml. The Factory folder's marker
    names the current factory version, so the program writes no factory set beside it. */
juce::Result writeFixtureLibrary (const juce::File& documents)
{
    const auto root = documents.getChildFile ("Tavrin/Presets");

    // One row of the table. The path is relative to the Presets folder and has no extension; its
    // last part becomes the preset's name, and 0 stars means not rated.
    struct Preset
    {
        const char* path;
        const char* category;
        const char* tags;
        const char* description;
        int stars;
    };
    static const Preset presets[] = {
        { "Factory/Bass/Deep Sub", "Bass", "deep, dark", "A round sine sub", 5 },
        { "Factory/Bass/Growl 2", "Bass", "dirty", "Filtered saw growl", 3 },
        { "Factory/Bass/Growl 10", "Bass", "dirty, wide", "", 0 },
        { "Factory/Lead/Glass Lead", "Lead", "bright", "Glassy sync lead", 4 },
        { "Factory/Lead/Mono Saw", "Lead", "classic", "", 2 },
        { "Factory/Pad/Cloud Pad", "Pad", "warm, airy", "Slow evolving texture", 5 },
        { "Factory/Pad/Dusk", "Pad", "dark, slow", "", 1 },
        { "Factory/Keys/Soft Keys", "Keys", "warm", "Mellow electric piano", 0 },
        { "Factory/Pluck/Pluck Bell", "Pluck", "bright, short", "", 3 },
        { "Factory/Arp/Arp Run", "Arp", "rhythmic", "Runs with the arpeggiator", 0 },
        { "Factory/FX/Riser", "FX", "noise, long", "An eight bar riser", 2 },
        { "Factory/Drums/Kick 808", "808", "punchy", "", 4 },
        { "User/Bass/My Bass", "Bass", "warm, deep", "Made on a Sunday", 4 },
        { "User/Bass/Sub/Sub Layer", "Bass", "deep", "", 0 },
        { "User/Bassline/Walking", "Bass", "groove", "", 1 },
        { "User/Lead/Screamer", "Lead", "dirty, bright", "Loud", 5 },
        { "User/Pad/Night Pad", "Pad", "dark, warm", "", 3 },
        { "User/Set 2/Idea A", "Keys", "sketch", "", 0 },
        { "User/Set 10/Idea B", "Pluck", "sketch", "", 0 },
        { "User/Imported/Brass Stab", "Brass", "short", "", 2 },
        { "User/Strings/Slow Strings", "Strings", "warm, slow", "Long attack", 4 },
        { "Packs/Neon/Neon Lead", "Lead", "bright, retro", "From the Neon pack", 3 },
        { "Packs/Neon/Neon Pad", "Pad", "retro, wide", "", 0 },
        { "Packs/Neon/Bass/Neon Bass", "Bass", "retro", "", 5 },
        { "Packs/Neon/Bass/Low/Neon Sub", "Bass", "retro, deep", "", 1 },
        { "Packs/Foobar/Foo Bell", "Bell", "glass", "", 2 },
        { "Packs/Foobar/Foo Chord", "Chord", "wide", "", 0 },
        { "Packs/Field/Rain Texture", "Texture", "noise", "Field recording feel", 3 },
        { "Packs/Field/Wind Drone", "Drone", "noise, long", "", 0 },
        { "Packs/Field/Deep/Deep/Deep/Abyss", "Drone", "dark", "Five folders down", 4 },
    };

    juce::XmlElement ratings ("Ratings");
    // Each preset is dated whole days before this moment: preset 0 by 0 days, preset 1 by 7919 %
    // 240 = 239, preset 2 by 238. All thirty dates differ and come out the same in every run.
    // Months count from zero in juce::Time.
    const auto baseTime = juce::Time (2026, 0, 5, 12, 0).toMilliseconds();

    for (int i = 0; i < (int) std::size (presets); ++i)
    {
        const auto& p = presets[i];
        // The extension is appended as text, and the slashes in the path turn into nested folders,
        // which the next step creates.
        const auto file = root.getChildFile (juce::String (p.path) + ".tavrin");
        if (! file.getParentDirectory().createDirectory())
            return juce::Result::fail ("cannot create " + file.getParentDirectory().getFullPathName());

        juce::XmlElement preset ("TavrinPreset");
        preset.setAttribute ("version", "1");
        preset.setAttribute ("name", file.getFileNameWithoutExtension());
        preset.setAttribute ("author", juce::String (p.path).startsWith ("User/") ? "Me" : "Tavrin");
        preset.setAttribute ("category", p.category);
        preset.setAttribute ("description", p.description);
        preset.setAttribute ("tags", p.tags);
        preset.createNewChildElement ("PARAMS");
        // Written before the date is set, since writing the file would move its modification time
        // to now.
        if (! preset.writeTo (file))
            return juce::Result::fail ("cannot write " + file.getFullPathName());

        // Dates spread over months, so the date column sorts visibly.
        file.setLastModificationTime (juce::Time (baseTime - (juce::int64) ((i * 7919) % 240) * 86400000));

        // Presets without stars get no entry at all. The entry's key is the path below the Presets
        // folder, extension included.
        if (p.stars > 0)
        {
            auto* r = ratings.createNewChildElement ("R");
            r->setAttribute ("file", juce::String (p.path) + ".tavrin");
            r->setAttribute ("stars", p.stars);
        }
    }

    // The factory version the program checks; with it current, no factory set is written.
    if (! root.getChildFile ("Factory/.version").replaceWithText ("4"))
        return juce::Result::fail ("cannot write the factory marker");
    if (! ratings.writeTo (root.getChildFile ("ratings.xml")))
        return juce::Result::fail ("cannot write ratings.xml");

    return juce::Result::ok();
}

/** A scratch home for one theme: a copy of the fixture home whose settings name the theme. */
juce::Result makeScratchHome (const Options& o, int theme, const juce::File& scratch)
{
    // Copied first, so that the library and the theme written below go on top of what the given
    // home contains. The folder passed as --home is only read.
    if (o.home && ! o.home->copyDirectoryTo (scratch))
        return juce::Result::fail ("cannot copy " + o.home->getFullPathName() + " to " + scratch.getFullPathName());

    scratch.getChildFile ("Documents").createDirectory();

    if (o.fixtureLibrary)
        if (const auto written = writeFixtureLibrary (scratch.getChildFile ("Documents")); written.failed())
            return written;

    // Must agree with the XDG_CONFIG_HOME that runThemes sets, which is .config below the same
    // scratch folder.
    const auto settings = scratch.getChildFile (".config/Tavrin/Tavrin.settings");
    if (! settings.getParentDirectory().createDirectory())
        return juce::Result::fail ("cannot create " + settings.getParentDirectory().getFullPathName());

    // The plug-in reads its display settings from this file; the format is its own.
    juce::PropertiesFile::Options options;
    // The negative delay turns off saving by timer, so the file is written by the explicit save()
    // below, whose result can be checked.
    options.storageFormat = juce::PropertiesFile::storeAsXML;
    options.millisecondsBeforeSaving = -1;
    // Loads the settings file if the copied home brought one, so its other values survive and only
    // the theme is replaced.
    juce::PropertiesFile file (settings, options);
    file.setValue ("theme", juce::var (theme));

    if (! file.save())
        return juce::Result::fail ("cannot write " + settings.getFullPathName());

    return juce::Result::ok();
}

// Starts one child process per theme, each with a home of its own. A scratch home that can't be
// made ends the command at once, whereas a failed child only sets the exit code and the next theme
// still runs.
int runThemes (const Options& o)
{
    const auto self = juce::File::getSpecialLocation (juce::File::currentExecutableFile);
    auto exitCode = exitOk;

    for (const auto theme : o.themes)
    {
        // The random part of the name keeps themes, and commands running at the same time, out of
        // each other's folders.
        const auto scratch = juce::File::getSpecialLocation (juce::File::tempDirectory)
                                 .getChildFile ("tavrin-snapshot-" + juce::Uuid().toString());

        if (const auto made = makeScratchHome (o, theme, scratch); made.failed())
        {
            std::cerr << "error: " << made.getErrorMessage() << "\n";
            scratch.deleteRecursively();
            return exitFailed;
        }

        // env sets the variables for the child alone. --home and --fixture-library are not passed
        // on, because their content is already in the scratch home; --child keeps the new process
        // from starting children itself.
        juce::StringArray command { "env",
                                    "HOME=" + scratch.getFullPathName(),
                                    "XDG_CONFIG_HOME=" + scratch.getChildFile (".config").getFullPathName(),
                                    "XDG_DOCUMENTS_DIR=" + scratch.getChildFile ("Documents").getFullPathName(),
                                    self.getFullPathName(), "snapshot", "--child",
                                    "--out", o.outDir.getFullPathName(), "--page", o.pageArg,
                                    "--view", o.viewArg, "--theme", juce::String (theme),
                                    "--scale", juce::String (o.scale) };
        if (o.stateFile)
            command.addArray ({ "--state", o.stateFile->getFullPathName() });
        if (o.fixture.isNotEmpty())
            command.addArray ({ "--fixture", o.fixture });

        juce::ChildProcess child;
        // Stays false when the child can't be started, so that case ends in the same error as a
        // timeout.
        auto finished = false;
        juce::String output;

        // Themes run one after another: every run shows its window at the same place, and
        // the capture reads what the screen shows there. The output stays far below a pipe's
        // capacity, so waiting before reading cannot stall.
        if (child.start (command, juce::ChildProcess::wantStdOut | juce::ChildProcess::wantStdErr))
        {
            finished = child.waitForProcessToFinish (childTimeoutMs + imageTimeoutMs * (int) o.shots().size());
            if (! finished)
                child.kill();
            output = child.readAllProcessOutput();
        }

        // The child has ended or been killed by now, so nothing it needs is removed. The images
        // are in the --out folder and not in here.
        scratch.deleteRecursively();
        std::cout << output;

        if (! finished || child.getExitCode() != 0)
        {
            std::cerr << "error: the snapshot of theme " << theme << " failed\n";
            exitCode = exitFailed;
        }
    }

    return exitCode;
}
} // namespace

int run (const juce::StringArray& args)
{
    // Looked for anywhere in the arguments before parsing, so help is shown even when other
    // options are wrong.
    if (args.contains ("--help") || args.contains ("-h"))
    {
        std::cout << usageText;
        return exitOk;
    }

    Options options;

    if (const auto error = parseOptions (args, options); error.isNotEmpty())
    {
        std::cerr << "error: " << error << "\n\n" << usageText;
        return exitUsage;
    }

    // Prints page number and name, the same pairs that --view every appends after the mode images.
    if (options.listViews)
    {
        for (const auto& view : SnapshotViews::all())
            std::cout << view.page << " " << view.name << "\n";
        return exitOk;
    }

    return options.child ? runChild (options) : runThemes (options);
}
}
