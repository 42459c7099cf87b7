/*
 * Gives the rest of the program access to the objects held behind the processor's sub pointer. The
 * accessors return references to the members themselves, so callers see live state and must not
 * keep a reference beyond the life of sub. Nothing is checked or locked here: sub must be set
 * before the first call, and each object's own threading rules apply to whoever uses it. The const
 * overloads give read-only access to the same objects.
 */
#include "plugin/ProcessorSubsystems.h"

// The accessors of what the processor holds: its own readouts and voices, and the owners.

const juce::String TavrinAudioProcessor::getProgramName (int) { return sub->soundName.get(); }
EngineMonitor& TavrinAudioProcessor::getEngineMonitor() noexcept { return sub->engineMonitor; }
const EngineMonitor& TavrinAudioProcessor::getEngineMonitor() const noexcept { return sub->engineMonitor; }
StepSequencer& TavrinAudioProcessor::getStepSequencer() noexcept { return sub->stepSequencer; }
const StepSequencer& TavrinAudioProcessor::getStepSequencer() const noexcept { return sub->stepSequencer; }
// PlayedPages::commit walks the voices through this reference to commit their memory ahead of
// playing.
TavrinSynth& TavrinAudioProcessor::getSynth() noexcept { return sub->synth; }
const TavrinSynth& TavrinAudioProcessor::getSynth() const noexcept { return sub->synth; }

// PlayedTables asks the const overload for an oscillator's own table before it builds a factory
// one.
OscContentState& TavrinAudioProcessor::oscillatorContent() noexcept { return sub->oscContent; }
const OscContentState& TavrinAudioProcessor::oscillatorContent() const noexcept { return sub->oscContent; }
CurveState& TavrinAudioProcessor::curveState() noexcept { return sub->drawnCurves; }
const CurveState& TavrinAudioProcessor::curveState() const noexcept { return sub->drawnCurves; }
// cacheOscParameters makes its ParamRef entries through this object while the caches are filled.
ModMatrixState& TavrinAudioProcessor::modMatrix() noexcept { return sub->modMatrixState; }
const ModMatrixState& TavrinAudioProcessor::modMatrix() const noexcept { return sub->modMatrixState; }
LfoShapeState& TavrinAudioProcessor::lfoShapes() noexcept { return sub->lfoShapeState; }
const LfoShapeState& TavrinAudioProcessor::lfoShapes() const noexcept { return sub->lfoShapeState; }
ArpSlotBank& TavrinAudioProcessor::arpSlotBank() noexcept { return sub->arpSlots; }
const ArpSlotBank& TavrinAudioProcessor::arpSlotBank() const noexcept { return sub->arpSlots; }
// Exposes only the status member of the arpeggiator engine; the engine itself has no accessor
// here.
ArpAdv::Status& TavrinAudioProcessor::arpStatus() noexcept { return sub->arpEngine.status; }
const ArpAdv::Status& TavrinAudioProcessor::arpStatus() const noexcept { return sub->arpEngine.status; }
ClipBank& TavrinAudioProcessor::clipBank() noexcept { return sub->clipBankOwner; }
const ClipBank& TavrinAudioProcessor::clipBank() const noexcept { return sub->clipBankOwner; }
FxRackState& TavrinAudioProcessor::fxRackState() noexcept { return sub->rackState; }
const FxRackState& TavrinAudioProcessor::fxRackState() const noexcept { return sub->rackState; }
EngineSettings& TavrinAudioProcessor::getEngineSettings() noexcept { return sub->engineSettings; }
const EngineSettings& TavrinAudioProcessor::getEngineSettings() const noexcept { return sub->engineSettings; }
TuningState& TavrinAudioProcessor::getTuningState() noexcept { return sub->tuningState; }
const TuningState& TavrinAudioProcessor::getTuningState() const noexcept { return sub->tuningState; }
MidiMapState& TavrinAudioProcessor::getMidiMapState() noexcept { return sub->midiMapState; }
const MidiMapState& TavrinAudioProcessor::getMidiMapState() const noexcept { return sub->midiMapState; }
PreviewPlayer& TavrinAudioProcessor::getPreviewPlayer() noexcept { return sub->previewPlayer; }
const PreviewPlayer& TavrinAudioProcessor::getPreviewPlayer() const noexcept { return sub->previewPlayer; }
