#pragma once

#include <juce_core/juce_core.h>

#include <array>
#include <vector>

/** Note clips: the records a clip is made of, the constant tables that give a clip's numbers
    their meaning and the lookups on them.

    Everything here is plain data and pure functions. The clip bank's owner edits clips on the
    message thread and hands immutable copies (Bank) to the clip player on the audio thread.
*/
namespace ClipAdv
{
    //==============================================================================
    /** Number of rows of the lane table: 12 note attributes, then 14 automation lanes. */
    constexpr int numLaneRows = 26;
    /** Note attributes per note (lane rows 0..11). */
    constexpr int numNoteAttributes = 12;
    /** Automation lanes per clip (lane rows 12..25). */
    constexpr int numAutomationLanes = 14;
    /** Lane row of automation lane 0. */
    constexpr int firstAutomationRow = 12;
    /** Clips in a bank. */
    constexpr int numClips = 12;

    /** Lane rows of the note attributes the clip player reads by name. */
    constexpr int velocityRow = 0;
    constexpr int gainRow = 8;
    constexpr int exprXRow = 9;
    constexpr int exprYRow = 10;
    constexpr int exprZRow = 11;

    /** One row of the lane table: what a note attribute or an automation lane holds. */
    struct LaneInfo
    {
        const char* name;
        const char* group;
        float minimum;
        float maximum;
        float defaultValue;
        /** Values move in whole steps; the player holds a stepped lane's previous node. */
        bool stepped;
    };

    /** [any] Row of the lane table, the index clamped to 0..25. No allocation. */
    const LaneInfo& laneInfo (int row) noexcept;

    //==============================================================================
    /** Kinds of the playback-speed rows. */
    constexpr int straightRate = 0;
    constexpr int dottedRate = 1;
    constexpr int tripletRate = 2;
    constexpr int fastRate = 3;

    /** Rows of the playback-speed table. */
    constexpr int numRateRows = 43;
    /** The straight row of factor 1 (label "1x"), the rate of a new clip. */
    constexpr int defaultRateRow = 21;

    /** One row of the playback-speed table, with its menu label. */
    struct RateInfo
    {
        /** Clip beats per host beat. */
        double factor;
        /** 0 straight, 1 dotted, 2 triplet, 3 fast. */
        int kind;
        juce::String label;
    };

    /** [any] Factor (clip beats per host beat) of a playback-speed row, the row clamped to
        0..42. The factors form a compile-time table: nothing is built or allocated, so the
        audio thread may call this. */
    double rateFactor (int row) noexcept;

    /** [any] Kind of a playback-speed row (0 straight, 1 dotted, 2 triplet, 3 fast), the
        row clamped to 0..42. No allocation. */
    int rateKind (int row) noexcept;

    /** [message] The 43-row playback-speed table with its labels, sorted by factor, for
        menus. The labels are made on the first call (thread-safe); allocates then. The
        audio thread reads factors through rateFactor instead. */
    const std::vector<RateInfo>& rateTable();

    /** [any] Index of the first row of that kind whose factor is within 1e-9 of factor;
        0 when there is none. No allocation. */
    int findRate (double factor, int kind) noexcept;

    /** [any] The straight row of factor 1 (row 21). */
    int defaultRate() noexcept;

    /** [message] Rows usable with the triplet and dotted switches, ascending: straight and
        fast rows always, dotted rows only with dot, triplet rows only with trip. Allocates. */
    std::vector<int> allowedRates (bool trip, bool dot);

    /** [any] The allowed row nearest to factor on a logarithmic scale (ties keep the lower
        row); factors below 1e-9 count as 1e-9. No allocation. */
    int nearestRate (double factor, bool trip, bool dot) noexcept;

    //==============================================================================
    /** A row of the slice-length or launch-quantisation table. */
    struct BeatRow
    {
        const char* label;
        double beats;
    };

    /** Slice-length rows of a clip's time setting (0..7). */
    constexpr int numSliceRows = 8;
    /** Launch-quantisation rows of quant and offQ (0..12). */
    constexpr int numQuantRows = 13;

    /** [any] Slice-length row, the index clamped to 0..7. */
    const BeatRow& sliceRow (int row) noexcept;
    /** [any] Launch-quantisation row, the index clamped to 0..12. */
    const BeatRow& quantRow (int row) noexcept;

    //==============================================================================
    /** One node of an automation lane (beat from the clip's beat 0, value in the lane's
        range) or of a note's pitch slide (beat from the note's start, value in semitones). */
    struct Point
    {
        double beat = 0.0;
        float value = 0.0f;
    };

    /** The note attributes at their lane defaults. */
    std::array<float, numNoteAttributes> defaultAttributes() noexcept;

    /** One note of a clip. */
    struct Note
    {
        /** Start in beats from the clip's beat 0. */
        double start = 0.0;
        /** Length in beats. */
        double length = 0.25;
        /** MIDI note number 0..127. */
        int pitch = 60;
        /** Note attributes, indexed like lane rows 0..11. */
        std::array<float, numNoteAttributes> attributes = defaultAttributes();
        /** A muted note never sounds. */
        bool muted = false;
        /** Added by the current recording take; never stored. */
        bool justRecorded = false;
        /** Lets the piano roll recognise a note while editing its slide; never stored. */
        int editorTag = 0;
        /** Pitch slide, sorted by beat. */
        std::vector<Point> slide;

        /** [any] True when the note needs a channel of its own: a slide, a gain other than 1
            or an expression value other than 0. */
        bool hasExpression() const noexcept;
    };

    /** One note clip: notes, fourteen automation lanes and the settings of its playback.

        A plain value type. The bank owner edits clips on the message thread; the audio
        thread only reads the copies inside a published Bank.
    */
    struct Clip
    {
        Clip();

        juce::String name;
        /** Sorted by start, then pitch (see sortNotes). */
        std::vector<Note> notes;
        /** Automation lane k holds lane row 12 + k; points sorted by beat. */
        std::array<std::vector<Point>, numAutomationLanes> automation;
        /** Lane rows the editor shows under the piano roll; row 0 first. */
        std::vector<int> lanes { 0 };
        /** Loop start and end in beats. */
        double start = 0.0;
        double end = 4.0;
        /** Where a launch starts playing, in beats. */
        double offset = 0.0;
        /** Launch-quantisation row used as the step of the key span's offset mode (0..12). */
        int offQ = 4;
        /** 0 Off, 1 Mono, 2 Poly, 3 Offset. */
        int kbSpan = 0;
        /** Semitones, -48..48. */
        int trans = 0;
        /** Play mode 0..8: Normal, Reverse, Pendulum, Random, Rand No Dup, Rand Start,
            Rand.End, One Shot, Static. */
        int mode = 0;
        /** Slice-length row for the random modes (0..7). */
        int time = 3;
        /** True: clip beats follow the host tempo times the rate factor; false: one clip
            beat lasts rateMs. */
        bool bpm = true;
        /** Row of the playback-speed table. */
        int rate = defaultRateRow;
        /** Length of one clip beat in ms when bpm is off, 0.1..1000. */
        double rateMs = 500.0;
        bool trip = false;
        bool dot = false;
        /** Launch-quantisation row (0..12). */
        int quant = 4;
        bool retrig = false;
        bool veloTrig = false;
        bool noteGate = false;

        /** [any] end - start, at least 1/16 beat. */
        double length() const noexcept;
        /** [any] Factor of the rate row, the row clamped into the table. No allocation. */
        double rateSpeed() const noexcept;
        /** [message] Stable sort by start, then pitch. Allocates for large clips. */
        void sortNotes();

        //==============================================================================
        // Building clips in code. These append notes with the default note attributes and
        // the given Velocity attribute, in the order given; none of them sorts.

        /** [message] Appends one note; start and length in beats, pitch a MIDI note number.
            Allocates. */
        void addNote (double startBeats, double lengthBeats, int pitch, float velocity);

        /** [message] Appends one note per pitch, in list order: note k starts k * spreadBeats
            after startBeats and is k * spreadBeats shorter than lengthBeats, so all of them
            end together. A spread of 0 gives a plain chord. Allocates. */
        void addStrum (double startBeats, double lengthBeats, const std::vector<int>& pitches,
                       float velocity, double spreadBeats);

        /** [message] Appends (start, length, pitch) triples in order, each pitch truncated
            toward zero; entries 0, 4, 8 ... get velocity, all others velocity - 10.
            Allocates. */
        void addNotes (const std::vector<std::array<double, 3>>& triples, float velocity);
    };

    /** [message] A default clip with that name, from beat 0 to bars * 4 beats. Allocates. */
    Clip makeClip (const juce::String& name, int bars);

    /** [message] Sorts points by beat. */
    void sortPoints (std::vector<Point>& points);

    /** An immutable bank of the 12 clips, shared with the audio thread through a
        std::shared_ptr to const and never changed after it is published. */
    struct Bank
    {
        std::array<Clip, numClips> clips;
    };
}
