/*
 * Passes calls on the processor through to the objects held behind sub, so callers need only the
 * processor while each object keeps its own state and rules. Arguments and results go through
 * unchanged, with no clamping, locking or error handling added, so ranges and thread rules are
 * those of the object that gets the call. A few forwarders do more: they fetch a value from a
 * second object, such as the current sample rate, and pass it along. Four others call static
 * helpers and use no held object. The rest dereference sub without a check, so it must be set up
 * before they are called.
 */
#include "plugin/ProcessorSubsystems.h"

// The services that forward to an owner, and the accessors of what the processor holds.

//==============================================================================
// The processor's own state
const juce::String TavrinAudioProcessor::getProgramName (int) { return sub->soundName.get(); }
// The reference is to the held object itself, not a copy. It must not be kept longer than the
// object that sub points to.
EngineMonitor& TavrinAudioProcessor::getEngineMonitor() noexcept { return sub->engineMonitor; }
// For a pointer member, const on the method does not make the object pointed to const. The const
// return type is what keeps a caller with a const processor from changing it, so keep it on every
// overload of this kind.
const EngineMonitor& TavrinAudioProcessor::getEngineMonitor() const noexcept { return sub->engineMonitor; }
StepSequencer& TavrinAudioProcessor::getStepSequencer() noexcept { return sub->stepSequencer; }
const StepSequencer& TavrinAudioProcessor::getStepSequencer() const noexcept { return sub->stepSequencer; }
TavrinSynth& TavrinAudioProcessor::getSynth() noexcept { return sub->synth; }
const TavrinSynth& TavrinAudioProcessor::getSynth() const noexcept { return sub->synth; }

//==============================================================================
// OscContentState
OscContentState& TavrinAudioProcessor::oscillatorContent() noexcept { return sub->oscContent; }
// Gives direct access to the object most calls in this group forward to. A caller that holds it
// can skip the forwarders without losing a check, as they add none.
const OscContentState& TavrinAudioProcessor::oscillatorContent() const noexcept { return sub->oscContent; }
// The sources are passed by reference and nothing is kept here. The oscillator number is not
// limited either, so the owner receives an out-of-range value as it stands.
void TavrinAudioProcessor::setOscSources (int oscillator, const OscSources& sources) { sub->oscContent.setOscSources (oscillator, sources); }
// The pointer comes in by value and is moved on, so the caller's own pointer stays usable and this
// layer makes no second copy. The overload further down takes plain samples and a select flag
// instead.
void TavrinAudioProcessor::setNoiseCycle (NoiseCycle::Ptr noise) { sub->oscContent.setNoiseCycle (std::move (noise)); }
bool TavrinAudioProcessor::hasEmbeddedNoise() const { return sub->oscContent.hasEmbeddedNoise(); }
// The returned text is the owner's and is not looked at here. A caller that drops it loses
// whatever the owner had to report about the load.
juce::String TavrinAudioProcessor::loadOscillatorFile (int oscillator, const juce::File& file) { return sub->oscContent.loadOscillatorFile (oscillator, file); }
// The type is a plain int and goes on unchecked, so a value from a menu or a saved state has to be
// one the owner knows.
juce::String TavrinAudioProcessor::loadSampleWithType (int oscillator, const juce::File& file, int type) { return sub->oscContent.loadSampleWithType (oscillator, file, type); }
// The frames are borrowed for the length of the call, not moved, so the caller's vectors are
// unchanged and can be reused afterwards.
void TavrinAudioProcessor::installUserTable (int oscillator, const std::vector<std::vector<float>>& frames, const juce::String& name, bool keepLevels) { sub->oscContent.installUserTable (oscillator, frames, name, keepLevels); }
juce::String TavrinAudioProcessor::loadSample (int oscillator, const juce::File& file) { return sub->oscContent.loadSample (oscillator, file); }
juce::String TavrinAudioProcessor::loadMultiFromAudio (int oscillator, const juce::File& file) { return sub->oscContent.loadMultiFromAudio (oscillator, file); }
juce::String TavrinAudioProcessor::loadSfz (int oscillator, const juce::File& file) { return sub->oscContent.loadSfz (oscillator, file); }
juce::String TavrinAudioProcessor::loadTableFromAudio (int oscillator, const juce::File& file) { return sub->oscContent.loadTableFromAudio (oscillator, file); }
juce::String TavrinAudioProcessor::importAudioAsTable (int oscillator, const juce::File& file, int method) { return sub->oscContent.importAudioAsTable (oscillator, file, method); }
juce::String TavrinAudioProcessor::convertSampleToTable (int oscillator, int method) { return sub->oscContent.convertSampleToTable (oscillator, method); }
// Results come back through the arguments: samples and sampleRate are references and must name
// real variables, while side and damagedValues are pointers.
bool TavrinAudioProcessor::readAudioFile (const juce::File& file, std::vector<float>& samples, double& sampleRate, double maxSeconds,
                                          std::vector<float>* side, int* damagedValues)
{
    // Both pointers are handed over as given, null included. The bool is the owner's result and
    // should be checked before the output variables are used.
    return sub->oscContent.readAudioFile (file, samples, sampleRate, maxSeconds, side, damagedValues);
}
juce::String TavrinAudioProcessor::getTableName (int oscillator) const { return sub->oscContent.getTableName (oscillator); }
int TavrinAudioProcessor::getTableFrameCount (int oscillator) const { return sub->oscContent.getTableFrameCount (oscillator); }
// Returns nested vectors by value, so a non-empty table costs several allocations per call. Fetch
// it once and keep it rather than calling per frame, and do not call it from the audio callback.
// For the count alone, getTableFrameCount avoids building them.
std::vector<std::vector<float>> TavrinAudioProcessor::getTableFrames (int oscillator) const { return sub->oscContent.getTableFrames (oscillator); }
OscSources TavrinAudioProcessor::getPendingSources (int oscillator) const { return sub->oscContent.getPendingSources (oscillator); }
// Hands back the owner's pointer type rather than the frames, so unlike getTableFrames it does not
// build nested vectors.
UserTable::Ptr TavrinAudioProcessor::getUserTable (int oscillator) const { return sub->oscContent.getUserTable (oscillator); }
SampleData::Ptr TavrinAudioProcessor::getSample (int oscillator) const { return sub->oscContent.getSample (oscillator); }
MultiData::Ptr TavrinAudioProcessor::getMulti (int oscillator) const { return sub->oscContent.getMulti (oscillator); }
void TavrinAudioProcessor::selectFactoryNoise (int index) { sub->oscContent.selectFactoryNoise (index); }
juce::String TavrinAudioProcessor::loadNoiseFile (const juce::File& file) { return sub->oscContent.loadNoiseFile (file); }
// This overload is chosen by argument type: a vector with a flag comes here, a NoiseCycle::Ptr
// goes to the one above. The samples are borrowed for the call only.
void TavrinAudioProcessor::setNoiseCycle (const std::vector<float>& samples, bool select) { sub->oscContent.setNoiseCycle (samples, select); }
void TavrinAudioProcessor::setNoiseEmbed (bool on) { sub->oscContent.setNoiseEmbed (on); }
void TavrinAudioProcessor::embedNoiseFile() { sub->oscContent.embedNoiseFile(); }
bool TavrinAudioProcessor::restoreEmbeddedNoise() { return sub->oscContent.restoreEmbeddedNoise(); }
juce::String TavrinAudioProcessor::getNoiseName() const { return sub->oscContent.getNoiseName(); }
bool TavrinAudioProcessor::isNoiseSample() const { return sub->oscContent.isNoiseSample(); }
// The count is passed on as it is, zero and negative values included, and the result is a new
// vector. Code that draws from it should go by the size of the vector it gets, not by the count it
// asked for.
std::vector<float> TavrinAudioProcessor::getNoiseOverview (int count) const { return sub->oscContent.getNoiseOverview (count); }
NoiseCycle::Ptr TavrinAudioProcessor::getNoiseSource() const { return sub->oscContent.getNoiseSource(); }
bool TavrinAudioProcessor::hasNoiseSample() const { return sub->oscContent.hasNoiseSample(); }
juce::File TavrinAudioProcessor::getNoiseFile() const { return sub->oscContent.getNoiseFile(); }
void TavrinAudioProcessor::storeTableDocuments() { sub->oscContent.storeTableDocuments(); }
// A juce::ValueTree is a handle to shared data, so what the owner writes here shows up in every
// handle to the same tree. Pass a tree made with createCopy() if the live state must stay as it
// is. The method can be const because the tree it is given is the caller's.
void TavrinAudioProcessor::writePendingTableDocuments (juce::ValueTree& copy) const { sub->oscContent.writePendingTableDocuments (copy); }
void TavrinAudioProcessor::restoreOscillatorSources() { sub->oscContent.restoreOscillatorSources(); }
// The settings are taken by value and moved on, so a caller can pass a temporary or keep its own
// copy. getSlicing returns a separate copy in the same way, and changing that copy does nothing
// until it is set again.
void TavrinAudioProcessor::setSlicing (int oscillator, SliceSettings settings) { sub->oscContent.setSlicing (oscillator, std::move (settings)); }
SliceSettings TavrinAudioProcessor::getSlicing (int oscillator) const { return sub->oscContent.getSlicing (oscillator); }
void TavrinAudioProcessor::publishSlicing (int oscillator) { sub->oscContent.publishSlicing (oscillator); }
void TavrinAudioProcessor::restoreSlicing() { sub->oscContent.restoreSlicing(); }
// Joins three objects: the render belongs to the oscillator content, but it also needs the classic
// mode flag from the engine settings and the remap table from the drawn curves. Both are read at
// the moment of the call and for the same oscillator, so oscillator 1 is rendered with remap table
// 1. The table goes over as a bare pointer, so it has to stay in place until the render returns.
juce::String TavrinAudioProcessor::renderWarpsToTable (int oscillator) { return sub->oscContent.renderWarpsToTable (oscillator, sub->engineSettings.isClassicMode(), sub->drawnCurves.getRemapTable (oscillator)); }
juce::String TavrinAudioProcessor::importPictureAsSpectralTable (int oscillator, const juce::File& picture) { return sub->oscContent.importPictureAsSpectralTable (oscillator, picture); }
juce::String TavrinAudioProcessor::spectralTableFromWavetable (int oscillator, int factoryTable) { return sub->oscContent.spectralTableFromWavetable (oscillator, factoryTable); }

//==============================================================================
// CurveState
CurveState& TavrinAudioProcessor::curveState() noexcept { return sub->drawnCurves; }
const CurveState& TavrinAudioProcessor::curveState() const noexcept { return sub->drawnCurves; }
// The pointer is borrowed from the curve state: the caller must not free it, and nothing in the
// signature tells its length. Being noexcept and free of copies, it suits frequent reads better
// than remapCurve, which returns the points in a new vector.
const float* TavrinAudioProcessor::getRemapTable (int oscillator) const noexcept { return sub->drawnCurves.getRemapTable (oscillator); }
// One method serves two curves, and the flag alone says which is baked. A swapped flag still
// compiles, so check it at the call site.
void TavrinAudioProcessor::bakeKeyCurve (bool velocity) { sub->drawnCurves.bakeKeyCurve (velocity); }
void TavrinAudioProcessor::bakeRemapTable (int oscillator) { sub->drawnCurves.bakeRemapTable (oscillator); }
void TavrinAudioProcessor::bakeSpectralFilter (int oscillator) { sub->drawnCurves.bakeSpectralFilter (oscillator); }
void TavrinAudioProcessor::setRemapCurve (int oscillator, const std::vector<Mod::ShapePoint>& points) { sub->drawnCurves.setRemapCurve (oscillator, points); }
void TavrinAudioProcessor::setSpectralCurve (int oscillator, const std::vector<Mod::ShapePoint>& points) { sub->drawnCurves.setSpectralCurve (oscillator, points); }
void TavrinAudioProcessor::setVelocityCurve (const std::vector<Mod::ShapePoint>& points) { sub->drawnCurves.setVelocityCurve (points); }
void TavrinAudioProcessor::setNoteCurve (const std::vector<Mod::ShapePoint>& points) { sub->drawnCurves.setNoteCurve (points); }
// Returns a copy of the points. To edit the curve, change the copy and pass it to
// setSpectralCurve; changes to the copy alone do not reach the owner. The same holds for
// remapCurve and setRemapCurve.
std::vector<Mod::ShapePoint> TavrinAudioProcessor::spectralCurve (int oscillator) const { return sub->drawnCurves.spectralCurve (oscillator); }
std::vector<Mod::ShapePoint> TavrinAudioProcessor::remapCurve (int oscillator) const { return sub->drawnCurves.remapCurve (oscillator); }
// This forwarder is noexcept, so an exception leaving the owner's method would end the program
// rather than reach the caller. Keep the owner's side free of throws, here and wherever a
// forwarder carries noexcept.
bool TavrinAudioProcessor::spectralFilterActive (int oscillator) const noexcept { return sub->drawnCurves.spectralFilterActive (oscillator); }
void TavrinAudioProcessor::restoreSpectralCurves() { sub->drawnCurves.restoreSpectralCurves(); }
void TavrinAudioProcessor::restoreRemapCurves() { sub->drawnCurves.restoreRemapCurves(); }
void TavrinAudioProcessor::restoreKeyCurves() { sub->drawnCurves.restoreKeyCurves(); }
void TavrinAudioProcessor::restoreDrawnFilters() { sub->drawnCurves.restoreDrawnFilters(); }
// Not const, unlike the other curve getters, so it cannot be called through a const processor. The
// nodes come back by value and go back in through setDrawSvfNodes.
DrawSvfNodes TavrinAudioProcessor::getDrawSvfNodes (int filter) { return sub->drawnCurves.getDrawSvfNodes (filter); }
void TavrinAudioProcessor::setDrawSvfNodes (int filter, const DrawSvfNodes& nodes) { sub->drawnCurves.setDrawSvfNodes (filter, nodes); }

//==============================================================================
// ModMatrixState, LfoShapeState
void TavrinAudioProcessor::readModMatrix() { sub->modMatrixState.readState(); }
void TavrinAudioProcessor::readLfoShapes() { sub->lfoShapeState.readState(); }

//==============================================================================
// EngineSettings
void TavrinAudioProcessor::setEnvelopeOption (int envelope, int bit, bool on) { sub->engineSettings.setEnvelopeOption (envelope, bit, on); }
bool TavrinAudioProcessor::hasEnvelopeOption (int envelope, int bit) const noexcept { return sub->engineSettings.hasEnvelopeOption (envelope, bit); }
void TavrinAudioProcessor::restoreEnvelopeOptions() { sub->engineSettings.restoreEnvelopeOptions(); }
void TavrinAudioProcessor::setMpeEnabled (bool on) { sub->engineSettings.setMpeEnabled (on); }
void TavrinAudioProcessor::setMpeBendRange (int semitones) { sub->engineSettings.setMpeBendRange (semitones); }
void TavrinAudioProcessor::setNoteExpressionMode (int mode) { sub->engineSettings.setNoteExpressionMode (mode); }
void TavrinAudioProcessor::setQuality (int quality) { sub->engineSettings.setQuality (quality); }
// The frequency is not limited here, so a zero, negative or NaN value from a text field reaches
// the engine settings as it is.
void TavrinAudioProcessor::setA4 (double hz) { sub->engineSettings.setA4 (hz); }
void TavrinAudioProcessor::setClassicMode (bool on) { sub->engineSettings.setClassicMode (on); }
void TavrinAudioProcessor::setNoSmoothing (bool on) { sub->engineSettings.setNoSmoothing (on); }
void TavrinAudioProcessor::setLfoRateOption (bool on) { sub->engineSettings.setLfoRateOption (on); }
void TavrinAudioProcessor::setLfoScale (float scale) { sub->engineSettings.setLfoScale (scale); }
// The record travels as a whole. To change one field, read it with getVoiceControl, alter that
// field and pass the record back; a freshly made record would hand over its default values for the
// other fields too.
void TavrinAudioProcessor::setVoiceControl (const VoiceCtl& record) { sub->engineSettings.setVoiceControl (record); }
VoiceCtl TavrinAudioProcessor::getVoiceControl() const { return sub->engineSettings.getVoiceControl(); }
void TavrinAudioProcessor::restoreEngineSettings() { sub->engineSettings.restore(); }
EngineSettings& TavrinAudioProcessor::getEngineSettings() noexcept { return sub->engineSettings; }
const EngineSettings& TavrinAudioProcessor::getEngineSettings() const noexcept { return sub->engineSettings; }

//==============================================================================
// TuningState
juce::String TavrinAudioProcessor::getTuningName() const { return sub->tuningState.getTuningName(); }
void TavrinAudioProcessor::clearTuning() { sub->tuningState.clear(); }
void TavrinAudioProcessor::setMtsNoteOnOnly (bool on) { sub->tuningState.setMtsNoteOnOnly (on); }
void TavrinAudioProcessor::setMtsEnabled (bool enabled) { sub->tuningState.setMtsEnabled (enabled); }
// Callers that need more of the tuning than the few forwarders above use this reference and deal
// with the tuning object's own rules directly.
TuningState& TavrinAudioProcessor::getTuningState() noexcept { return sub->tuningState; }
const TuningState& TavrinAudioProcessor::getTuningState() const noexcept { return sub->tuningState; }

//==============================================================================
// MidiMapState
juce::String TavrinAudioProcessor::importMidiMap (const juce::File& file) { return sub->midiMapState.importFile (file); }
juce::String TavrinAudioProcessor::exportMidiMap (const juce::File& file) const { return sub->midiMapState.exportFile (file); }
void TavrinAudioProcessor::clearMidiMap() { sub->midiMapState.clear(); }
int TavrinAudioProcessor::countMappedControllers() const noexcept { return sub->midiMapState.countMappedControllers(); }
// Mappings are looked up by parameter ID, not by index. The ID must be spelled exactly as it was
// when it was given to setLearnTarget or stored, since nothing is trimmed or converted on the way.
int TavrinAudioProcessor::getMidiCcForParameter (const juce::String& paramId) const { return sub->midiMapState.getMidiCcForParameter (paramId); }
void TavrinAudioProcessor::removeMidiMapping (const juce::String& paramId) { sub->midiMapState.removeMapping (paramId); }
void TavrinAudioProcessor::setLearnTarget (const juce::String& paramId) { sub->midiMapState.setLearnTarget (paramId); }
juce::String TavrinAudioProcessor::getLearnTargetId() const { return sub->midiMapState.getLearnTargetId(); }
void TavrinAudioProcessor::storeMidiMap() { sub->midiMapState.store(); }
MidiMapState& TavrinAudioProcessor::getMidiMapState() noexcept { return sub->midiMapState; }
const MidiMapState& TavrinAudioProcessor::getMidiMapState() const noexcept { return sub->midiMapState; }

//==============================================================================
// ArpSlotBank
ArpSlotBank& TavrinAudioProcessor::arpSlotBank() noexcept { return sub->arpSlots; }
const ArpSlotBank& TavrinAudioProcessor::arpSlotBank() const noexcept { return sub->arpSlots; }
// Reads from the arp engine, not from the slot bank like the rest of this group. The caller gets
// the engine's own status object, so it sees later changes without asking again, and a write
// through this overload lands in the engine.
ArpAdv::Status& TavrinAudioProcessor::arpStatus() noexcept { return sub->arpEngine.status; }
const ArpAdv::Status& TavrinAudioProcessor::arpStatus() const noexcept { return sub->arpEngine.status; }
void TavrinAudioProcessor::publishArpPatterns() { sub->arpSlots.publishPatterns(); }
void TavrinAudioProcessor::pushArpSlotParams() { sub->arpSlots.pushSlotParams(); }
// The const reference protects the handle, not the tree behind it, because juce::ValueTree shares
// its data. The owner gets a handle to the same tree the caller holds.
void TavrinAudioProcessor::loadArpBank (const juce::ValueTree& bankTree, const juce::String& name) { sub->arpSlots.loadBank (bankTree, name); }
juce::String TavrinAudioProcessor::loadArpBankFile (const juce::File& file) { return sub->arpSlots.loadBankFile (file); }
juce::ValueTree TavrinAudioProcessor::saveArpBank() const { return sub->arpSlots.saveBank(); }
void TavrinAudioProcessor::resetArpBank() { sub->arpSlots.resetBank(); }
void TavrinAudioProcessor::selectArpSlot (int slot) { sub->arpSlots.selectSlot (slot); }
void TavrinAudioProcessor::renameArpSlot (int slot, const juce::String& name) { sub->arpSlots.renameSlot (slot, name); }
juce::String TavrinAudioProcessor::getArpSlotName (int slot) const { return sub->arpSlots.slotName (slot); }
void TavrinAudioProcessor::setArpSlotParams (int slot, const ArpAdv::SlotParams& settings) { sub->arpSlots.setSlotParams (slot, settings); }
// The caller decides on markChanged, as no value is filled in here. Pass the flag on purpose at
// each call, since the two settings are not told apart at this level.
void TavrinAudioProcessor::setArpPattern (int slot, const ArpAdv::Pattern& pattern, bool markChanged) { sub->arpSlots.setPattern (slot, pattern, markChanged); }
// Hands out a reference that can be written to. Writing through it goes around setArpPattern and
// its markChanged argument, so prefer that method for edits. The index is not limited here.
ArpAdv::Pattern& TavrinAudioProcessor::patternSlot (int i) noexcept { return sub->arpSlots.pattern (i); }
void TavrinAudioProcessor::writeArpState() { sub->arpSlots.writeState(); }
// Writes into a tree the caller supplies, which lets it be const, while writeArpState takes no
// tree and is not const. As the tree is a shared handle, the caller sees the result without a
// return value.
void TavrinAudioProcessor::writeArpStateTo (juce::ValueTree& tree) const { sub->arpSlots.writeStateTo (tree); }

//==============================================================================
// ClipBank
ClipBank& TavrinAudioProcessor::clipBank() noexcept { return sub->clipBankOwner; }
const ClipBank& TavrinAudioProcessor::clipBank() const noexcept { return sub->clipBankOwner; }
juce::String TavrinAudioProcessor::getClipName (int index) const { return sub->clipBankOwner.getClipName (index); }
// The clip is borrowed for the call, and writeNow is handed straight to the bank. An edit that
// comes in many small steps, such as a drag, has to choose the flag for each step.
void TavrinAudioProcessor::setClip (int index, const ClipAdv::Clip& clip, bool writeNow) { sub->clipBankOwner.setClip (index, clip, writeNow); }
void TavrinAudioProcessor::selectClip (int index) { sub->clipBankOwner.selectClip (index); }
void TavrinAudioProcessor::loadClipBank (const juce::ValueTree& bankTree, const juce::String& name) { sub->clipBankOwner.loadClipBank (bankTree, name); }
juce::String TavrinAudioProcessor::loadClipBankFile (const juce::File& file) { return sub->clipBankOwner.loadClipBankFile (file); }
juce::ValueTree TavrinAudioProcessor::saveClipBank() const { return sub->clipBankOwner.saveClipBank(); }
// Const like saveClipBank, so a bank can be exported from a const processor. The text it returns
// comes from the bank and needs checking by the caller.
juce::String TavrinAudioProcessor::writeClipBankFile (const juce::File& file) const { return sub->clipBankOwner.writeClipBankFile (file); }
void TavrinAudioProcessor::resetClipBank() { sub->clipBankOwner.resetClipBank(); }
void TavrinAudioProcessor::publishClipBank() { sub->clipBankOwner.publishClipBank(); }
void TavrinAudioProcessor::readClipState() { sub->clipBankOwner.readClipState(); }
void TavrinAudioProcessor::writeClipState() { sub->clipBankOwner.writeClipState(); }
void TavrinAudioProcessor::writeClipStateTo (juce::ValueTree& tree) const { sub->clipBankOwner.writeClipStateTo (tree); }
void TavrinAudioProcessor::startClipRecording() { sub->clipBankOwner.startClipRecording(); }
void TavrinAudioProcessor::stopClipRecording() { sub->clipBankOwner.stopClipRecording(); }
void TavrinAudioProcessor::commitRecordedNotes() { sub->clipBankOwner.commitRecordedNotes(); }
void TavrinAudioProcessor::discardRecordedNotes() { sub->clipBankOwner.discardRecordedNotes(); }
void TavrinAudioProcessor::drainRecordedNotes() { sub->clipBankOwner.drainRecordedNotes(); }
void TavrinAudioProcessor::launchClip (int index) { sub->clipBankOwner.launchClip (index); }
void TavrinAudioProcessor::stopClip (int index) { sub->clipBankOwner.stopClip (index); }
void TavrinAudioProcessor::triggerClip (int index) { sub->clipBankOwner.triggerClip (index); }
int TavrinAudioProcessor::recordingClipIndex() const noexcept { return sub->clipBankOwner.recordingClipIndex(); }
// Copies the held notes into a new vector, so the caller can walk through them while the bank goes
// on changing its own list. The copy may allocate, which is why this one is not noexcept while
// recordingClipIndex is.
std::vector<ClipBank::HeldRecordingNote> TavrinAudioProcessor::recordingHeldNotes() const { return sub->clipBankOwner.recordingHeldNotes(); }

//==============================================================================
// ModMatrixState, LfoShapeState
ModMatrixState& TavrinAudioProcessor::modMatrix() noexcept { return sub->modMatrixState; }
const ModMatrixState& TavrinAudioProcessor::modMatrix() const noexcept { return sub->modMatrixState; }
LfoShapeState& TavrinAudioProcessor::lfoShapes() noexcept { return sub->lfoShapeState; }
const LfoShapeState& TavrinAudioProcessor::lfoShapes() const noexcept { return sub->lfoShapeState; }
// The bool is the matrix's own answer and is the sole sign of the outcome here, so callers should
// not assume that a slot now exists without testing it.
bool TavrinAudioProcessor::addModSlot (int source, int dest, float amount) { return sub->modMatrixState.addSlot (source, dest, amount); }
void TavrinAudioProcessor::removeModSlot (int index) { sub->modMatrixState.removeSlot (index); }
void TavrinAudioProcessor::publishModMatrix() { sub->modMatrixState.publish(); }
void TavrinAudioProcessor::replaceModSlotsQuietly (const std::vector<Mod::Slot>& slots) { sub->modMatrixState.replaceSlotsQuietly (slots); }
void TavrinAudioProcessor::writeModMatrix() { sub->modMatrixState.writeState(); }
// A snapshot of the slots. An index taken from it is good for removeModSlot only while the matrix
// has not changed since, as that call goes by position: if slot 0 is removed and the rest move up,
// old index 2 names another slot.
std::vector<Mod::Slot> TavrinAudioProcessor::getModSlots() const { return sub->modMatrixState.copySlots(); }
void TavrinAudioProcessor::buildModDestinations() { sub->modMatrixState.buildDestinations(); }
int TavrinAudioProcessor::findModDestination (const juce::String& id) const noexcept { return sub->modMatrixState.findDestination (id); }
// Not const, unlike findModDestination, although both take a parameter ID. Code that holds a const
// processor can look up a destination but cannot make a reference.
ParamRef TavrinAudioProcessor::makeParamRef (const juce::String& id) { return sub->modMatrixState.makeParamRef (id); }
void TavrinAudioProcessor::setLfoShape (int lfo, const std::vector<Mod::ShapePoint>& points) { sub->lfoShapeState.setShape (lfo, points); }
void TavrinAudioProcessor::setLfoPath (int lfo, const LfoPath& path) { sub->lfoShapeState.setPath (lfo, path); }

//==============================================================================
// FxRackState
FxRackState& TavrinAudioProcessor::fxRackState() noexcept { return sub->rackState; }
const FxRackState& TavrinAudioProcessor::fxRackState() const noexcept { return sub->rackState; }
Fx::Slot TavrinAudioProcessor::addFxUnit (int bus, int type, int unitIndex, int lane) { return sub->rackState.addFxUnit (bus, type, unitIndex, lane); }
void TavrinAudioProcessor::removeFxUnit (int bus, Fx::Slot slot) { sub->rackState.removeFxUnit (bus, slot); }
void TavrinAudioProcessor::setFxRack (int bus, const Fx::Rack& units) { sub->rackState.setFxRack (bus, units); }
void TavrinAudioProcessor::resetFxUnitParameters (int bus, Fx::Slot slot) { sub->rackState.resetFxUnitParameters (bus, slot); }
void TavrinAudioProcessor::publishFxRack (int bus, bool writeText) { sub->rackState.publishFxRack (bus, writeText); }
// Refers to the live rack, so it shows later edits and may change under a loop that also adds or
// removes units. Copy it first, edit the copy and hand that to setFxRack.
const Fx::Rack& TavrinAudioProcessor::getFxRack (int bus) const noexcept { return sub->rackState.getFxRack (bus); }
// Calls a static function, so the key depends on the bus number alone and no rack is read.
// fxOrderId works the same way.
juce::Identifier TavrinAudioProcessor::fxLayoutId (int bus) { return FxRackState::fxLayoutId (bus); }
juce::Identifier TavrinAudioProcessor::fxOrderId (int bus) { return FxRackState::fxOrderId (bus); }
void TavrinAudioProcessor::readFxRacks() { sub->rackState.readFxRacks(); }
// Adds the current sample rate, which the rack state does not get from the caller. It is read at
// each call, so currentSampleRate must be set first, and after a rate change this has to be called
// again for the new rate to arrive.
void TavrinAudioProcessor::updateConvolutionIrs (bool force) { sub->rackState.updateConvolutionIrs (force, sub->currentSampleRate); }
bool TavrinAudioProcessor::loadConvolutionFile (int bus, int instance, const juce::File& file) { return sub->rackState.loadConvolutionFile (bus, instance, file, sub->currentSampleRate); }
// Returns a reference to avoid copying a whole impulse response. Do not hold it across a load or
// an update, as the buffer it names belongs to the rack state.
const juce::AudioBuffer<float>& TavrinAudioProcessor::getConvolutionSlot (int bus, int instance) const noexcept { return sub->rackState.getConvolutionSlot (bus, instance); }
juce::String TavrinAudioProcessor::getConvolutionName (int bus, int instance) const { return sub->rackState.getConvolutionName (bus, instance); }
void TavrinAudioProcessor::restoreConvolutionFiles() { sub->rackState.restoreConvolutionFiles(); }
std::vector<Mod::ShapePoint> TavrinAudioProcessor::getShaperCurve (int bus, int instance, int curve) const { return sub->rackState.getShaperCurve (bus, instance, curve); }
void TavrinAudioProcessor::setShaperCurve (int bus, int instance, int curve, const std::vector<Mod::ShapePoint>& points) { sub->rackState.setShaperCurve (bus, instance, curve, points); }
void TavrinAudioProcessor::bakeShaperTable (int bus, int instance, int curve) { sub->rackState.bakeShaperTable (bus, instance, curve); }
void TavrinAudioProcessor::restoreShaperCurves() { sub->rackState.restoreShaperCurves(); }

//==============================================================================
// PreviewPlayer
void TavrinAudioProcessor::previewNote (int note, int velocity) noexcept { sub->previewPlayer.previewNote (note, velocity); }
// The shared pointer is moved on, which saves a reference count round trip. The caller may keep
// its own pointer, but then both share one buffer, so it must not alter the samples while they may
// still be playing.
void TavrinAudioProcessor::previewSample (std::shared_ptr<juce::AudioBuffer<float>> sample, double sampleRate) { sub->previewPlayer.previewSample (std::move (sample), sampleRate); }
// Ends in the same player method as previewSample, so the two names behave alike and a change to
// that method affects both.
void TavrinAudioProcessor::previewAudio (std::shared_ptr<juce::AudioBuffer<float>> sample, double sampleRate) { sub->previewPlayer.previewSample (std::move (sample), sampleRate); }
PreviewPlayer& TavrinAudioProcessor::getPreviewPlayer() noexcept { return sub->previewPlayer; }
const PreviewPlayer& TavrinAudioProcessor::getPreviewPlayer() const noexcept { return sub->previewPlayer; }

//==============================================================================
// OscContentState
juce::String TavrinAudioProcessor::editSample (int oscillator, int kind, float fadeMs) { return sub->oscContent.editSample (oscillator, kind, fadeMs); }

//==============================================================================
// ContentFiles
juce::File TavrinAudioProcessor::newContentFile (const juce::File& folder, const juce::String& legalName) { return ContentFiles::newFile (folder, legalName); }
// Uses no state of the processor. The channels are borrowed for the call, and the text comes back
// from the writer unread.
juce::String TavrinAudioProcessor::writeContentWav (const juce::File& file, const std::vector<std::vector<float>>& channels,
                                                   double sampleRate)
{
    return ContentFiles::writeWav (file, channels, sampleRate);
}
