#pragma once

class LfoShapeState;

/**
    Tells an LFO view, on every frame, whether an LFO's stored shape still equals the shape
    preset the view shows as chosen. The answer is kept until the shape version
    (bumped under stateLock by every writer), the LFO or the preset changes; only then is the
    shape copied, under a try-lock of stateLock. While a host's restore holds the lock, the
    frame reports no change and asks again on the next one, so it never waits for the
    restore. Message thread only.
*/
class LfoPresetWatch
{
public:
    /** [message] False once LFO lfo's (clamped to 0..14) shape differs from shape preset
        `preset`. Copies and compares only when something changed since the last answer. */
    bool stillMatches (const LfoShapeState& shapes, int lfo, int preset);

private:
    int checkedVersion = -1, checkedLfo = -1, checkedPreset = -1;
    bool matches = true;
};
