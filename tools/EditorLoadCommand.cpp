/*
 * Measures what an open plug-in editor costs in CPU time, using two roles of the same executable.
 * The parent prepares a home folder with settings, then starts itself again as a child with HOME
 * pointing there, first to create the factory library if it is absent and then to measure. The
 * child loads the plug-in, sets its state and runs an audio thread while the main thread pumps
 * messages. It measures three stretches in turn: no window, a bare host window, and the real
 * editor. The editor's figures are differences between these stretches, so their order and the
 * audio load must stay the same throughout.
 */
#include "EditorLoadCommand.h"

#include "CommandLine.h"
#include "ScreenCapture.h"
#include "host/PluginHost.h"
#include "host/StateFile.h"
#include "ui/FrameClock.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <pthread.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <iostream>
#include <map>
#include <optional>
#include <thread>

namespace juce
{
// JUCE's own blocking dispatch of one message (juce_events), as its message loop uses it.
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
}

namespace EditorLoadCommand
{
const char* const usageText =
    "usage: tavrin_host editor-load <bundle.vst3> [--seconds S] [--notes N] [--page P] [--view V]\n"
    "                               [--theme T] [--scale X] [--fps F] [--settle S] [--state FILE]\n"
    "                               [--home H]\n"
    "\n"
    "  Opens the plug-in's editor in a window on the X display while an audio thread calls\n"
    "  processBlock at 48 kHz, block 256, paced in real time, and prints what the open editor\n"
    "  costs: the editor's share of one core (the process's CPU time minus the audio thread's),\n"
    "  how much of that the host's own window takes (a window of the same size showing nothing\n"
    "  of the plug-in, measured before; editor_own is the rest), the process without a window,\n"
    "  the audio thread's share with and without the editor, the busiest threads, and the time\n"
    "  the editor took to open and to show its first picture. Run it under a virtual display\n"
    "  with a window manager, e.g.\n"
    "    xvfb-run -a -s \"-screen 0 3840x2160x24\" bash -c 'openbox & sleep 1; tavrin_host editor-load ...'\n"
    "  The machine's other load shows in the figures: repeat a run and read a range.\n"
    "\n"
    "  --seconds S  length of the measurement (default 8)\n"
    "  --settle S   time between the first picture and the measurement (default 3)\n"
    "  --notes N    notes held from the start, 0 .. 16 (default 0)\n"
    "  --page P     page 0..5 or its name (osc, mixer, mod, fx, seq, global) (default osc)\n"
    "  --view V     another view the editor opens with (simple, advanced, browser, clip,\n"
    "               pattern, arp ...; default the state's own)\n"
    "  --theme T    0..3 (default 0)\n"
    "  --scale X    interface scale 0.5..2 (default 1)\n"
    "  --fps F      the animation frame rate preference (default: the program's default)\n"
    "  --state FILE a preset file or a saved state chunk to open (default: the Init sound)\n"
    "  --home H     use H as HOME, kept after the run (--theme and --fps change its settings\n"
    "               file); by default a scratch home is made and removed after. A home without\n"
    "               the factory library gets it from a first open, timed and printed as such\n";

namespace
{
using CommandLine::resolvePath;
using CommandLine::parseNumber;

constexpr int exitOk = 0;
constexpr int exitFailed = 1;
// Returned for a command line that cannot be parsed, so a caller can tell it from a run that
// started and failed, which gives 1.
constexpr int exitUsage = 2;

constexpr double sampleRateHz = 48000.0;
constexpr int blockSize = 256;
// Must not exceed the number of entries in the audio thread's chord table, which is indexed by
// note number up to this limit.
constexpr int maxNotes = 16;
constexpr double noEditorSettleSeconds = 1.0;
constexpr double noEditorSeconds = 3.0;
constexpr double hostWindowSettleSeconds = 1.0;
constexpr double hostWindowSeconds = 3.0;
// The size at scale 1 of the bare host window, which stands in for the editor's. It has to match
// the real editor's size, or the host's share is measured on a window of another area. At scale
// 0.5 it gives 800 x 432.
constexpr int editorWidth = 1600, editorHeight = 864;
constexpr int firstPictureTimeoutMs = 30000;
constexpr int libraryTimeoutMs = 120000;

const juce::StringArray pageNames { "osc", "mixer", "mod", "fx", "seq", "global" };

// The values here are the defaults used when an option is absent. An unset fps means the settings
// file's frame rate is not touched. The child and prepare flags are set by the parent's own
// command line and are not listed in the usage text.
struct Options
{
    juce::File bundle;
    std::optional<juce::File> stateFile, home;
    double seconds = 8.0, settle = 3.0, scale = 1.0;
    int notes = 0, page = 0, theme = 0;
    std::optional<int> fps;
    juce::String view;
    bool child = false, prepare = false;
};

// Returns an empty string on success and otherwise the message to print. Options are filled in as
// they are read, so after an error they are only partly set. A repeated option overrides the
// earlier one, while a second bundle is an error.
juce::String parseOptions (const juce::StringArray& args, Options& o)
{
    bool haveBundle = false;

    // The range is checked on the double before the cast, so a huge number is refused and never
    // overflows an int. "3.0" gives 3 and "2.5" gives nothing.
    const auto wholeIn = [] (const juce::String& text, int lo, int hi) -> std::optional<int> {
        const auto v = parseNumber (text);
        if (! v || *v != std::floor (*v) || *v < lo || *v > hi)
            return std::nullopt;
        return (int) *v;
    };

    for (int i = 0; i < args.size(); ++i)
    {
        const auto& arg = args[i];
        const auto needsValue = arg == "--seconds" || arg == "--settle" || arg == "--notes" || arg == "--page" || arg == "--view"
                             || arg == "--theme" || arg == "--scale" || arg == "--fps" || arg == "--state" || arg == "--home";

        if (needsValue && i + 1 >= args.size())
            return "missing value after " + arg;

        // Advancing i here consumes the value, so it is not read again as an option or bundle. A
        // value that begins with a dash is taken as well: "--seconds -1" fails on its range and
        // not as an unknown option.
        const auto value = needsValue ? args[++i] : juce::String();

        if (arg == "--seconds" || arg == "--settle")
        {
            const auto s = parseNumber (value);
            // The measurement needs at least half a second, since it is divided by its own length
            // and short stretches are coarse. The settling time may be 0, in which case measuring
            // starts right after the first picture.
            if (! s || *s < (arg == "--seconds" ? 0.5 : 0.0) || *s > 600.0)
                return arg + " needs a length in seconds up to 600: " + value;
            (arg == "--seconds" ? o.seconds : o.settle) = *s;
        }
        else if (arg == "--notes")
        {
            const auto n = wholeIn (value, 0, maxNotes);
            if (! n)
                return "--notes needs a whole number from 0 to " + juce::String (maxNotes) + ": " + value;
            o.notes = *n;
        }
        else if (arg == "--page")
        {
            const auto named = pageNames.indexOf (value.toLowerCase());
            const auto n = wholeIn (value, 0, 5);
            if (named < 0 && ! n)
                return "--page needs a page number from 0 to 5 or a page name: " + value;
            // A name wins over a number, and its position in pageNames is the page number: "Mod"
            // is lowered to "mod" and gives 2, the same as "2". Reordering the names would
            // therefore change which page opens.
            o.page = named >= 0 ? named : *n;
        }
        else if (arg == "--view")
        {
            // The restricted alphabet keeps the name a single word, so it cannot break up the
            // space-separated RESULT line it is printed on.
            if (value.isEmpty() || ! value.containsOnly ("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_-"))
                return "--view needs a name of letters, digits, '-' or '_': " + value;
            o.view = value;
        }
        else if (arg == "--theme")
        {
            const auto t = wholeIn (value, 0, 3);
            if (! t)
                return "--theme needs 0, 1, 2 or 3: " + value;
            o.theme = *t;
        }
        else if (arg == "--scale")
        {
            const auto s = parseNumber (value);
            if (! s || *s < 0.5 || *s > 2.0)
                return "--scale needs a scale from 0.5 to 2: " + value;
            o.scale = *s;
        }
        else if (arg == "--fps")
        {
            const auto f = wholeIn (value, 0, 1000);
            if (! f)
                return "--fps needs a whole number from 0 to 1000: " + value;
            o.fps = *f;
        }
        else if (arg == "--state")
        {
            o.stateFile = resolvePath (value);
        }
        else if (arg == "--home")
        {
            o.home = resolvePath (value);
        }
        else if (arg == "--child")
        {
            o.child = true;
        }
        else if (arg == "--prepare")
        {
            o.prepare = true;
        }
        else if (arg.startsWith ("-"))
        {
            return "unknown option " + arg;
        }
        else if (! haveBundle)
        {
            o.bundle = resolvePath (arg);
            haveBundle = true;
        }
        else
        {
            return "more than one bundle given: " + arg;
        }
    }

    if (! haveBundle)
        return "no bundle given";
    // A given home must exist already, since it is kept and reused. Only the scratch home is
    // created by the program.
    if (o.home && ! o.home->isDirectory())
        return "--home is not a folder: " + o.home->getFullPathName();
    if (o.stateFile)
        return StateFile::checkOption (*o.stateFile);

    return {};
}

//==============================================================================
double nowSeconds()
{
    return juce::Time::getMillisecondCounterHiRes() * 0.001;
}

// Works for the process clock and for a single thread's clock alike. The struct starts at zero, so
// a clock that cannot be read yields 0.
double cpuSeconds (clockid_t clock)
{
    timespec ts {};
    clock_gettime (clock, &ts);
    return (double) ts.tv_sec + (double) ts.tv_nsec * 1.0e-9;
}

/** CPU seconds of every thread of this process by thread id, with the thread's name. */
std::map<int, std::pair<juce::String, double>> threadTimes()
{
    std::map<int, std::pair<juce::String, double>> times;
    const auto ticks = (double) sysconf (_SC_CLK_TCK);

    for (const auto& entry : juce::File ("/proc/self/task").findChildFiles (juce::File::findDirectories, false))
    {
        const auto stat = entry.getChildFile ("stat").loadFileAsString();
        // The name sits in parentheses and may itself contain spaces or parentheses, so the last
        // closing one marks its end. A thread that exits between the listing and the read leaves
        // an empty text, which has no parenthesis and is skipped.
        const auto open = stat.indexOfChar ('('), close = stat.lastIndexOfChar (')');
        if (open < 0 || close < open)
            continue;

        // After the name: state, ppid, pgrp, session, tty, tpgid, flags, minflt, cminflt,
        // majflt, cmajflt, utime, stime.
        const auto fields = juce::StringArray::fromTokens (stat.substring (close + 2), " ", {});
        if (fields.size() < 13)
            continue;

        // The scheduler's run time in nanoseconds where the kernel gives it; the clock-tick
        // counts of stat come in 10 ms steps, too coarse for a few seconds at a few percent.
        const auto schedstat = entry.getChildFile ("schedstat").loadFileAsString();
        // The first number in schedstat is nanoseconds on the CPU: 1500000000 gives 1.5 s. The
        // fallback adds user and system ticks: with 100 ticks a second, 150 and 30 give 1.8 s.
        const auto cpu = schedstat.isNotEmpty() ? (double) schedstat.upToFirstOccurrenceOf (" ", false, false).getLargeIntValue() * 1.0e-9
                                                : (fields[11].getLargeIntValue() + fields[12].getLargeIntValue()) / ticks;
        times[entry.getFileName().getIntValue()] = { stat.substring (open + 1, close), cpu };
    }
    return times;
}

//==============================================================================
/** Calls processBlock in real time, one block per period, on its own thread. */
class AudioThread
{
public:
    // Keeps a reference to the plug-in, which must outlive this object. The caller declares the
    // host first, so the destructor here joins the thread before the instance goes.
    AudioThread (juce::AudioPluginInstance& p, int notesToHold) : plugin (p), notes (notesToHold) {}

    ~AudioThread() { stop(); }

    // Returns only once the thread has stored its CPU clock and id. The clock is a plain field,
    // and the ready flag is what makes it visible to the measuring thread, so a reading taken
    // earlier would use an unset clock.
    void start()
    {
        thread = std::thread ([this] { run(); });
        while (! ready.load())
            std::this_thread::sleep_for (std::chrono::milliseconds (1));
    }

    // May be called twice: after the join the thread is no longer joinable, so the destructor's
    // call does nothing.
    void stop()
    {
        if (thread.joinable())
        {
            quit = true;
            thread.join();
        }
    }

    // Valid only while the thread runs, because the clock belongs to that thread. Readings must be
    // finished before stop().
    double cpuSeconds() const { return EditorLoadCommand::cpuSeconds (clock); }

    std::atomic<long> blocks { 0 }, lateBlocks { 0 };
    std::atomic<int> tid { 0 };

private:
    void run()
    {
        pthread_getcpuclockid (pthread_self(), &clock);
        // The kernel's thread id equals the directory name under /proc/self/task, which lets the
        // reports find this thread in the per-thread list.
        tid = (int) gettid();
        pthread_setname_np (pthread_self(), "audio");
        ready = true;

        // processBlock works in place, so the buffer needs room for the larger of the input and
        // output counts. The minimum of one keeps the buffer usable when a plug-in reports no
        // channels.
        const auto channels = juce::jmax (1, plugin.getTotalNumInputChannels(), plugin.getTotalNumOutputChannels());
        juce::AudioBuffer<float> buffer (channels, blockSize);
        juce::MidiBuffer midi;
        midi.ensureSize (1024);

        using Clock = std::chrono::steady_clock;
        // 256 / 48000 s is about 5.33 ms between blocks.
        const auto period = std::chrono::duration_cast<Clock::duration> (std::chrono::duration<double> (blockSize / sampleRateHz));
        auto next = Clock::now();

        // A spread chord from C3 up, so held notes sound like a pad rather than a cluster.
        static constexpr int chord[] = { 48, 55, 60, 64, 67, 71, 72, 76, 79, 83, 84, 88, 91, 95, 96, 100 };

        while (! quit.load())
        {
            // The buffer still holds the previous block's output, which would otherwise be fed
            // back to the plug-in as input.
            buffer.clear();
            midi.clear();
            // Notes start in the very first block and get no note-off, so they are held through
            // every stretch. The load they cause is thus in both sides of each comparison.
            if (blocks.load() == 0)
                for (int i = 0; i < notes; ++i)
                    midi.addEvent (juce::MidiMessage::noteOn (1, chord[i], (juce::uint8) 100), 0);

            plugin.processBlock (buffer, midi);
            ++blocks;

            // The due time advances by a fixed period and not from the current time, so small
            // delays do not add up and the average rate stays at real time.
            next += period;
            const auto now = Clock::now();
            // A block is late when it finishes after the next one is due. With a lag of up to 20
            // periods, about 107 ms, the following blocks run without sleeping until the schedule
            // is met, and each one still behind counts as late too.
            if (now > next)
            {
                ++lateBlocks;
                // Far behind (a stall): start the schedule again rather than race to catch up.
                if (now - next > 20 * period)
                    next = now;
            }
            std::this_thread::sleep_until (next);
        }
    }

    juce::AudioPluginInstance& plugin;
    const int notes;
    std::thread thread;
    std::atomic<bool> ready { false }, quit { false };
    clockid_t clock {};
};

//==============================================================================
/** CPU of the process and the audio thread over a stretch of time, the message loop running. */
struct Stretch
{
    double wall = 0.0, process = 0.0, audio = 0.0;
    long blocks = 0, late = 0;
    std::vector<std::tuple<double, int, juce::String>> threads;   // share, tid, name; busiest first

    // Turns CPU seconds into a share of one core: 0.4 s over an 8 s stretch is 5 %. Several busy
    // threads together can exceed 100.
    double percent (double cpu) const { return wall > 0.0 ? 100.0 * cpu / wall : 0.0; }
};

/** Wakes the message loop once when a stretch is due to end, so that a wait for the next
    message ends in time. (An earlier version woke it ten times a second, a cost the figures
    counted as the editor's.) A wake that comes early asks again for the time left. */
struct EndTimer final : juce::Timer
{
    explicit EndTimer (double endSeconds) : end (endSeconds) { timerCallback(); }

    void timerCallback() override
    {
        // Rounding up keeps a remainder such as 0.4 ms from becoming 0, which would stop the timer
        // before the end and leave the loop blocked until some other message came.
        const auto leftMs = (int) std::ceil ((end - nowSeconds()) * 1000.0);
        if (leftMs > 0)
            startTimer (leftMs);
        else
            stopTimer();
    }

    const double end;
};

/** Runs the message loop for `seconds` the way a host's loop does: blocked until a message
    or an event arrives. (MessageManager::runDispatchLoopUntil polls and sleeps a millisecond
    at a time on Linux, which costs a few percent of a core by itself.) */
void pumpFor (double seconds)
{
    const auto end = nowSeconds() + seconds;
    // The dispatch below blocks with no time limit of its own, so this timer has to exist before
    // the loop starts.
    EndTimer wake (end);
    while (nowSeconds() < end)
        juce::dispatchNextMessageOnSystemQueue (false);
}

// Takes readings before and after pumping messages and keeps the differences. The audio thread
// must be running, and the call must come from the message thread, since the plug-in's timers and
// painting happen inside pumpFor.
Stretch measure (AudioThread& audio, double seconds)
{
    Stretch s;
    const auto threadsBefore = threadTimes();
    const auto blocksBefore = audio.blocks.load(), lateBefore = audio.lateBlocks.load();
    // The wall clock is read first here and last at the end, so it encloses both CPU readings.
    // Listing the threads comes before and after these readings, which keeps its cost out of the
    // process figure.
    const auto t0 = nowSeconds();
    const auto p0 = cpuSeconds (CLOCK_PROCESS_CPUTIME_ID), a0 = audio.cpuSeconds();

    pumpFor (seconds);

    s.process = cpuSeconds (CLOCK_PROCESS_CPUTIME_ID) - p0;
    s.audio = audio.cpuSeconds() - a0;
    s.wall = nowSeconds() - t0;
    s.blocks = audio.blocks.load() - blocksBefore;
    s.late = audio.lateBlocks.load() - lateBefore;

    for (const auto& [tid, after] : threadTimes())
    {
        const auto before = threadsBefore.find (tid);
        // A thread started during the stretch has no earlier reading, so its whole time counts.
        // One that ended in between is absent from this list, though its time is still in the
        // process total.
        const auto used = after.second - (before != threadsBefore.end() ? before->second.second : 0.0);
        if (used > 0.0)
            s.threads.emplace_back (s.percent (used), tid, after.first);
    }
    std::sort (s.threads.begin(), s.threads.end(), [] (const auto& a, const auto& b) { return std::get<0> (a) > std::get<0> (b); });
    return s;
}

/** The busiest threads of a stretch, the audio thread marked with a star. */
juce::String busiest (const Stretch& s, int audioTid)
{
    juce::String text;
    // Five entries at most, and fewer if fewer threads used CPU time. It relies on the list being
    // sorted by falling share already.
    for (size_t i = 0; i < juce::jmin ((size_t) 5, s.threads.size()); ++i)
        text << " " << std::get<2> (s.threads[i]) << (std::get<1> (s.threads[i]) == audioTid ? "*" : "") << " "
             << juce::String (std::get<0> (s.threads[i]), 1) << " %;";
    return text;
}

juce::String pct (double value)
{
    return juce::String (value, 2) + " %";
}

//==============================================================================
/** True once the editor's area on screen differs from what was there before and is not black. */
bool showsPicture (const juce::Image& now, const juce::Image& before)
{
    // Images that cannot be compared count as no picture yet, so the caller keeps waiting.
    if (! now.isValid() || ! before.isValid() || now.getBounds() != before.getBounds())
        return false;

    const juce::Image::BitmapData a (now, juce::Image::BitmapData::readOnly), b (before, juce::Image::BitmapData::readOnly);
    bool differs = false, black = true;

    // Samples every fourth pixel of every fourth row, which is enough to notice a picture and
    // keeps the check short. The loop stops after a row once both questions are settled: something
    // changed and something is not black.
    for (int y = 0; y < now.getHeight() && (! differs || black); y += 4)
    {
        const auto* pa = reinterpret_cast<const juce::uint32*> (a.getLinePointer (y));
        const auto* pb = reinterpret_cast<const juce::uint32*> (b.getLinePointer (y));
        for (int x = 0; x < now.getWidth(); x += 4)
        {
            differs = differs || pa[x] != pb[x];
            // The mask drops the top byte, so an opaque black pixel such as 0xff000000 counts as
            // black. A window that is mapped but not yet painted can show black, which differs
            // from the earlier screen without being a picture.
            black = black && (pa[x] & 0xffffffu) == 0;
        }
    }
    return differs && ! black;
}

struct OpenTimes
{
    // Times are in milliseconds from the moment the editor is asked for. The picture time stays at
    // -1 until a picture has been seen.
    double createdMs = 0.0, shownMs = 0.0, firstDispatchMs = 0.0, pictureMs = -1.0;
};

/** The host's own part of an open editor: a window of the editor's size on the desktop, as
    the host puts the plug-in's editor in, with nothing of the plug-in in it. */
struct HostWindowOnly final : juce::AudioProcessorEditor
{
    // Shown with the same desktop flag as the real editor, so the window manager and the message
    // loop handle both windows alike.
    HostWindowOnly (juce::AudioProcessor& p, juce::Rectangle<int> size) : juce::AudioProcessorEditor (p)
    {
        setBounds (size);
        addToDesktop (juce::ComponentPeer::windowAppearsOnTaskbar);
        setVisible (true);
    }

    void paint (juce::Graphics& g) override { g.fillAll (juce::Colours::darkgrey); }
};

/** The CPU share, over a stretch, of the threads other than the audio thread that were still
    there in a later one: what of the earlier stretch goes on in the later. (A plug-in may run
    its own message thread only until its editor is attached to the host's loop.) */
double shareOfThreadsStillThere (const Stretch& earlier, const Stretch& later, int audioTid)
{
    double share = 0.0;
    for (const auto& [percent, tid, name] : earlier.threads)
    {
        juce::ignoreUnused (name);
        // Threads are matched by id, since names can repeat. Say the main thread took 2 %, a
        // helper that later vanished 1.5 % and audio 5 %: the result is 2 %. A thread that used no
        // CPU time in the later stretch is not in its list and counts as gone.
        const auto there = std::any_of (later.threads.begin(), later.threads.end(), [t = tid] (const auto& e) { return std::get<1> (e) == t; });
        if (tid != audioTid && there)
            share += percent;
    }
    return share;
}

// Opens the editor and waits for its first picture by comparing screen grabs with one taken before
// the window appeared. On a timeout the editor is already stored in the caller's pointer, so the
// caller owns it on failure as well.
juce::Result openEditor (juce::AudioPluginInstance& plugin, std::unique_ptr<juce::AudioProcessorEditor>& editor, OpenTimes& times)
{
    const auto screen = ScreenCapture::screenArea();

    const auto t0 = nowSeconds();
    editor.reset (plugin.createEditorIfNeeded());
    if (editor == nullptr)
        return juce::Result::fail ("the plug-in has no editor");
    times.createdMs = (nowSeconds() - t0) * 1000.0;

    // Placed at the origin before its area is worked out, so the grabs cover where the window will
    // appear. Clipping to the screen matters for an editor larger than the display.
    editor->setTopLeftPosition (0, 0);
    const auto area = juce::Desktop::getInstance().getDisplays().logicalToPhysical (editor->getScreenBounds()).getIntersection (screen);

    // The captures' own time is not counted, this one of the screen before the window too.
    const auto g0 = nowSeconds();
    const auto before = ScreenCapture::grab (area);
    double captureSeconds = nowSeconds() - g0;

    editor->addToDesktop (juce::ComponentPeer::windowAppearsOnTaskbar);
    editor->setVisible (true);
    editor->toFront (true);
    times.shownMs = (nowSeconds() - t0 - captureSeconds) * 1000.0;

    for (bool first = true;; first = false)
    {
        // Dispatches in short slices, unlike pumpFor, because the screen has to be checked again
        // even if no message arrives. The first slice may take much longer than 1 ms if the
        // plug-in does heavy work in its first messages.
        juce::MessageManager::getInstance()->runDispatchLoopUntil (1);
        if (first)
            times.firstDispatchMs = (nowSeconds() - t0 - captureSeconds) * 1000.0;

        const auto c0 = nowSeconds();
        const auto image = ScreenCapture::grab (area);
        const auto painted = showsPicture (image, before);
        captureSeconds += nowSeconds() - c0;

        if (painted)
        {
            // The picture was there when its grab began, at c0, so this last grab is taken back
            // out of captureSeconds. With t0 = 0, c0 = 1.0 s, earlier grabs of 0.3 s and a last
            // one of 0.1 s, that is 1.0 - (0.4 - 0.1) = 0.7 s, or 700 ms.
            times.pictureMs = (c0 - t0 - (captureSeconds - (nowSeconds() - c0))) * 1000.0;
            return juce::Result::ok();
        }
        if ((nowSeconds() - t0) * 1000.0 > firstPictureTimeoutMs)
            return juce::Result::fail ("the editor's window showed nothing within " + juce::String (firstPictureTimeoutMs / 1000) + " s");
    }
}

// Takes a patch from the given file, or from the fresh instance when there is none, changes its
// interface attributes and loads it back. It has to run before the editor is created, so that the
// editor opens with the wanted page, scale and view.
juce::Result setUpState (const Options& o, PluginHost& host)
{
    std::unique_ptr<juce::XmlElement> params;
    if (o.stateFile)
    {
        if (const auto read = StateFile::readPatch (*o.stateFile, params); read.failed())
            return read;
    }
    else
    {
        juce::MemoryBlock data;
        if (const auto got = host.getPluginChunk (data); got.failed())
            return got;
        if (const auto read = StateFile::patchFromData (data, "the instance's state", params); read.failed())
            return read;
    }

    params->setAttribute ("uiPage", o.page);
    params->setAttribute ("uiScale", o.scale);
    // A saved state may carry a view of its own, which would open in place of the requested page.
    // Simple and advanced are modes and go to uiMode. Other names go to uiView, and uiMode then
    // stays as the state had it.
    params->removeAttribute ("uiView");
    if (o.view == "simple" || o.view == "advanced")
        params->setAttribute ("uiMode", o.view);
    else if (o.view.isNotEmpty())
        params->setAttribute ("uiView", o.view);

    return host.setPluginChunk (StateFile::toChunk (*params));
}

// The parent sets XDG_DOCUMENTS_DIR to the home's Documents folder when it starts a child, so this
// path is the same file the parent looks for in runParent. The two paths must be changed together.
juce::File factoryMarker()
{
    const auto documents = juce::SystemStats::getEnvironmentVariable ("XDG_DOCUMENTS_DIR", {});
    const auto folder = documents.isNotEmpty() ? juce::File (documents)
                                               : juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile ("Documents");
    return folder.getChildFile ("Tavrin/Presets/Factory/.version");
}

/** One measurement in this process: HOME already holds the settings (and library) to use. */
int runChild (const Options& o)
{
    if (! ScreenCapture::hasDisplay())
    {
        std::cerr << "error: editor-load needs an X display (run it under xvfb-run -a with a window manager)\n";
        return exitFailed;
    }

    // Declared before the host and the editor so that it is destroyed after them, as both need
    // JUCE's message system while they shut down.
    const juce::ScopedJuceInitialiser_GUI gui;
    const auto fail = [] (const juce::Result& r) {
        std::cerr << "error: " << r.getErrorMessage() << "\n";
        return exitFailed;
    };
    // A virtual display reports no refresh rate, and JUCE then refreshes the host's windows at
    // 100 Hz, where a host on a monitor refreshes them at the monitor's rate: the host's own
    // window would cost more here than in a studio. Before any window is made, displays
    // without a rate are given 60 Hz, the common monitor's.
    FrameClock::fillUnknownRefreshRates (FrameClock::desktopDisplays(), 60.0);

    const auto loadStart = nowSeconds();
    PluginHost host;
    if (const auto loaded = host.load (o.bundle, sampleRateHz, blockSize); loaded.failed())
        return fail (loaded);
    const auto loadMs = (nowSeconds() - loadStart) * 1000.0;

    if (const auto set = setUpState (o, host); set.failed())
        return fail (set);

    auto& plugin = *host.getInstance();
    // Declared after the host, so on an early return the editor is deleted before the plug-in
    // instance it belongs to.
    std::unique_ptr<juce::AudioProcessorEditor> editor;
    OpenTimes times;

    if (o.prepare)
    {
        // Read before the editor opens, because opening it may write the marker and the report has
        // to say which case this was.
        const auto hadLibrary = factoryMarker().existsAsFile();
        if (const auto opened = openEditor (plugin, editor, times); opened.failed())
            return fail (opened);
        const auto start = nowSeconds();
        // Messages are pumped during the wait, so work the plug-in does on the message thread can
        // go on. If the marker is there already, the wait is skipped and the reported library time
        // equals the picture time.
        while (! factoryMarker().existsAsFile() && (nowSeconds() - start) * 1000.0 < libraryTimeoutMs)
            pumpFor (0.05);
        std::cout << "First open (" << (hadLibrary ? "library already there" : "fresh home: the factory library is written")
                  << "): created in " << juce::String (times.createdMs, 0) << " ms, first dispatch returned at "
                  << juce::String (times.firstDispatchMs, 0) << " ms, first picture at " << juce::String (times.pictureMs, 0)
                  << " ms; library " << (factoryMarker().existsAsFile() ? "written" : "NOT written") << " after "
                  << juce::String (times.pictureMs + (nowSeconds() - start) * 1000.0, 0) << " ms\n";
        editor.reset();
        return exitOk;
    }

    AudioThread audio (plugin, o.notes);
    audio.start();

    // Lets the work after loading and the first notes die down, so the figures without an editor
    // show a steady state.
    pumpFor (noEditorSettleSeconds);
    const auto without = measure (audio, noEditorSeconds);

    Stretch hostWindow;
    {
        // The editor's size at the scale asked (no editor is made before the timed open).
        const auto size = juce::Rectangle<int> (juce::roundToInt (editorWidth * o.scale), juce::roundToInt (editorHeight * o.scale));
        // Lives only in this block, so it is closed before the timed open and cannot cover the
        // editor or add to its cost.
        HostWindowOnly window (plugin, size);
        pumpFor (hostWindowSettleSeconds);
        hostWindow = measure (audio, hostWindowSeconds);
    }

    if (const auto opened = openEditor (plugin, editor, times); opened.failed())
    {
        audio.stop();
        return fail (opened);
    }

    pumpFor (o.settle);
    const auto with = measure (audio, o.seconds);
    const auto size = editor->getBounds();

    // The editor is deleted while audio still runs, and its bounds were read just before. The
    // audio thread stops after that, when no further clock readings are needed; the report uses
    // only its stored id.
    editor.reset();
    audio.stop();

    const auto editorShare = with.percent (with.process - with.audio);
    // What the process spends outside the audio thread with no editor (the host's loop, the
    // processor's own timers and threads) is there with the editor too: the rest is the editor's.
    const auto idleShare = without.percent (without.process - without.audio);
    // With 9 % while the editor is open, 1.5 % idle and 3 % for the bare window's remaining
    // threads, net is 7.5 and own is 6. Both are differences of separate stretches, so noise can
    // make a small one negative.
    const auto netShare = editorShare - idleShare;
    const auto hostWindowShare = shareOfThreadsStillThere (hostWindow, with, audio.tid.load());
    const auto ownShare = editorShare - hostWindowShare;

    // The last line repeats the main figures as key=value pairs. There "editor" is everything
    // outside the audio thread, host window included, while editor_own and editor_net have the
    // bare window and the idle process taken off.
    std::cout << "Editor: page " << pageNames[o.page].toUpperCase() << (o.view.isNotEmpty() ? ", view " + o.view : juce::String())
              << ", theme " << o.theme << ", scale " << o.scale << ", window " << size.getWidth() << " x " << size.getHeight()
              << ", " << o.notes << " notes held; plug-in loaded in " << juce::String (loadMs, 0) << " ms\n"
              << "Open: created in " << juce::String (times.createdMs, 0) << " ms, on the desktop at "
              << juce::String (times.shownMs, 0) << " ms, first dispatch returned at " << juce::String (times.firstDispatchMs, 0)
              << " ms, first picture at " << juce::String (times.pictureMs, 0) << " ms\n"
              << "No editor (" << juce::String (without.wall, 1) << " s): process " << pct (without.percent (without.process))
              << ", audio thread " << pct (without.percent (without.audio)) << ", the rest " << pct (idleShare) << "\n"
              << "  busiest threads:" << busiest (without, audio.tid.load()) << "\n"
              << "The host's own window (" << juce::String (hostWindow.wall, 1) << " s, nothing of the plug-in in it): "
              << pct (hostWindow.percent (hostWindow.process - hostWindow.audio)) << " outside the audio thread, "
              << pct (hostWindowShare) << " in the threads still there with the editor\n"
              << "  busiest threads:" << busiest (hostWindow, audio.tid.load()) << "\n"
              << "Editor open (" << juce::String (with.wall, 1) << " s after " << juce::String (o.settle, 1)
              << " s): editor " << pct (editorShare) << " (" << pct (ownShare) << " more than the host's own window, "
              << pct (netShare) << " more than no window), audio thread "
              << pct (with.percent (with.audio)) << ", process " << pct (with.percent (with.process)) << " of one core\n"
              << "  busiest threads:" << busiest (with, audio.tid.load()) << "\n"
              << "Audio: " << with.blocks << " blocks (" << with.late << " late)\n"
              << "RESULT page=" << pageNames[o.page] << " view=" << (o.view.isEmpty() ? "-" : o.view) << " theme=" << o.theme
              << " scale=" << o.scale << " notes=" << o.notes << " editor=" << juce::String (editorShare, 2)
              << " editor_own=" << juce::String (ownShare, 2) << " host_window=" << juce::String (hostWindowShare, 2)
              << " editor_net=" << juce::String (netShare, 2) << " audio=" << juce::String (with.percent (with.audio), 2)
              << " audio_no_editor=" << juce::String (without.percent (without.audio), 2)
              << " open_ms=" << juce::String (times.pictureMs, 0) << "\n";
    return exitOk;
}

//==============================================================================
juce::Result writeSettings (const juce::File& home, const Options& o)
{
    const auto settings = home.getChildFile (".config/Tavrin/Tavrin.settings");
    if (! settings.getParentDirectory().createDirectory())
        return juce::Result::fail ("cannot create " + settings.getParentDirectory().getFullPathName());

    juce::PropertiesFile::Options options;
    options.storageFormat = juce::PropertiesFile::storeAsXML;
    options.millisecondsBeforeSaving = -1;
    // Loads an existing file on construction, so in a kept home the other settings survive. A
    // frame rate from an earlier run also stays unless --fps is given.
    juce::PropertiesFile file (settings, options);
    file.setValue ("theme", juce::var (o.theme));
    if (o.fps)
        file.setValue ("fps", juce::var (*o.fps));

    // The negative delay set above turns off automatic saving, so nothing would be sure to reach
    // the disk without this call.
    if (! file.save())
        return juce::Result::fail ("cannot write " + settings.getFullPathName());
    return juce::Result::ok();
}

bool runProcess (const juce::File& home, const juce::StringArray& args, int timeoutMs)
{
    // The variables are set through env, which leaves this process's own environment alone.
    // XDG_CONFIG_HOME must point to the folder where writeSettings put the file, or the child
    // would start with other settings.
    juce::StringArray command { "env",
                                "HOME=" + home.getFullPathName(),
                                "XDG_CONFIG_HOME=" + home.getChildFile (".config").getFullPathName(),
                                "XDG_DOCUMENTS_DIR=" + home.getChildFile ("Documents").getFullPathName(),
                                juce::File::getSpecialLocation (juce::File::currentExecutableFile).getFullPathName(),
                                "editor-load", "--child" };
    command.addArray (args);

    juce::ChildProcess child;
    if (! child.start (command, juce::ChildProcess::wantStdOut | juce::ChildProcess::wantStdErr))
        return false;

    // Read as it comes, so a long report cannot fill the pipe and stall the child.
    juce::MemoryOutputStream output;
    const auto start = juce::Time::getMillisecondCounter();
    char buffer[4096];
    while (child.isRunning() && (int) (juce::Time::getMillisecondCounter() - start) < timeoutMs)
    {
        const auto n = child.readProcessOutput (buffer, sizeof (buffer));
        if (n > 0)
            output.write (buffer, (size_t) n);
        else
            juce::Thread::sleep (20);
    }
    const auto finished = ! child.isRunning();
    if (! finished)
        child.kill();
    // Picks up what was still in the pipe when the loop ended. The child's error messages arrive
    // here too, as both of its streams are read, and are printed on standard output.
    output << child.readAllProcessOutput();
    std::cout << output.toString() << std::flush;
    return finished && child.getExitCode() == 0;
}

int runParent (const Options& o)
{
    const auto scratch = o.home ? *o.home
                                : juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("tavrin-editor-load-" + juce::Uuid().toString());
    if (! o.home)
        scratch.getChildFile ("Documents").createDirectory();

    if (const auto written = writeSettings (scratch, o); written.failed())
    {
        std::cerr << "error: " << written.getErrorMessage() << "\n";
        return exitFailed;
    }

    // Paths are passed in full, and the numbers have been checked already. The frame rate is not
    // among the arguments: it reaches the child through the settings file, as the plug-in reads it
    // there.
    juce::StringArray args { o.bundle.getFullPathName(), "--page", juce::String (o.page), "--theme", juce::String (o.theme),
                             "--scale", juce::String (o.scale), "--seconds", juce::String (o.seconds), "--settle",
                             juce::String (o.settle), "--notes", juce::String (o.notes) };
    if (o.view.isNotEmpty())
        args.addArray ({ "--view", o.view });
    if (o.stateFile)
        args.addArray ({ "--state", o.stateFile->getFullPathName() });

    // A home without the factory library gets it from a first open, timed as such, so that
    // the measured open is the everyday one.
    auto ok = true;
    if (! scratch.getChildFile ("Documents/Tavrin/Presets/Factory/.version").existsAsFile())
    {
        auto prepareArgs = args;
        // The first open gets the same page, theme and state as the measured one, with just this
        // flag added, and exits before any audio or measurement.
        prepareArgs.add ("--prepare");
        ok = runProcess (scratch, prepareArgs, libraryTimeoutMs + firstPictureTimeoutMs + 30000);
    }

    // With the defaults this allows (8 + 3 + 1 + 3) s plus 30 s for the picture plus 60 s, so 105
    // s. The last part has to cover loading, the bare window's stretch and closing down. A failed
    // first open skips the measurement.
    if (ok)
        ok = runProcess (scratch, args, (int) ((o.seconds + o.settle + noEditorSettleSeconds + noEditorSeconds) * 1000.0) + firstPictureTimeoutMs + 60000);

    if (! o.home)
        scratch.deleteRecursively();

    if (! ok)
        std::cerr << "error: the measurement failed\n";
    return ok ? exitOk : exitFailed;
}
} // namespace

int run (const juce::StringArray& args)
{
    // Help is looked for before parsing, so it works without a bundle and alongside invalid
    // options.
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

    return options.child ? runChild (options) : runParent (options);
}
}
