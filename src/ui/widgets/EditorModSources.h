#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

class TavrinAudioProcessor;

/*  The modulation sources as the editor shows them: an index 0..83 turned into a long name,
    a short name and a colour, menus listing the sources, and the drag by which a source is
    dropped onto a control. The drag travels as the text "modsrc:" followed by the index.
    Message thread only, except the pure name and colour functions ([any]).
*/

/** [any] The long name of a source ("LFO 1", "Filter Env", "LFO 3 X"); below 0 "Amp Env",
    above 83 "Macro 8". */
juce::String modSourceName (int index);

/** [any] The short name for chips and captions ("Flt Env", "M3", "VMod 2"); below 0
    "Amp Env", above 83 "M8". */
juce::String modSourceShortName (int index);

/** [any] The source's colour: LFOs orange and envelopes green, each shifted in hue by its
    position in its group; below 0 the performance blue, above 83 the macro pink. */
juce::Colour modSourceColour (int index);

/** The prefix of every modulation-source drag description. */
inline constexpr const char* modSourceDragPrefix = "modsrc:";

/** [any] True when a drag description is a modulation-source drag (case-sensitive prefix). */
bool isModSourceDrag (const juce::var& description);

/** [any] The source index of a modulation-source drag: the decimal integer at the start of
    the text after the prefix (leading spaces and a sign allowed; no number gives 0). */
int modSourceFromDrag (const juce::var& description);

/** [message] Appends the sources to a menu as five sub-menus ("Envelopes", "LFOs", "Note",
    "Macros", "Note Expression"), a separator and four plain items. Each item's id is
    idBase + source index; isTicked (may be empty) ticks items; alwaysShow lists one index
    that the LFO and envelope counts would hide (-1 for none). Allocates. */
void addModSourceItems (juce::PopupMenu& menu, TavrinAudioProcessor& processor, int idBase,
                        std::function<bool (int)> isTicked, int alwaysShow);

/** [message] The picture that follows the mouse while a source is dragged (190 x 46). */
juce::Image makeModSourceDragImage (int index);

/** [message] Starts dragging source index from a component; nothing when none of its
    ancestors is a drag-and-drop container. */
void startModSourceDrag (juce::Component* from, int index);

/** [message] A parameter's current value in its own units (range applied and snapped);
    0 when no parameter has that id. */
float getParameterValue (juce::AudioProcessorValueTreeState& state, const juce::String& parameterId);

/** [message] The same for a parameter already found (it looks nothing up); 0 when null. */
float getParameterValue (const juce::RangedAudioParameter* parameter);
