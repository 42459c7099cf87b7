#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

/** One shoot of the AUDIO vine. Points are in vine space: heights of the tree area, origin at
    its centre. */
struct LabVine
{
    std::vector<juce::Point<float>> trail; ///< the path drawn so far; at most maxTrail points
    juce::Point<float> head;               ///< the growing tip
    float angle = 0.0f;                    ///< radians; 0 right, positive down; -1.3..1.3
    float turn = 0.0f;                     ///< the current rate of turning
    float speed = 1.0f;
    float hueShift = 0.0f;                 ///< added to the strand's colour phase
    float birthTime = 0.0f;                ///< Lab time at creation
    float age = 0.0f;                      ///< seconds; grows only while there is sound
    int depth = 0;                         ///< 0 for the first shoot, at most 4
    bool alive = true;                     ///< a dead shoot stays visible but no longer grows
};

/**
    The AUDIO view's vine: shoots that grow to the right with the output level, bud on
    onsets, swell with the bass and a camera that follows the leading shoot. A display only;
    it never changes the sound. Owned by the DNA view, which steps it from its frame update
    (levels passed in) and draws it. Message thread only.
*/
class AudioVine
{
public:
    static constexpr int maxTrail = 1500;
    static constexpr int trailDrop = 200;
    static constexpr int maxAlive = 5;
    static constexpr int pruneAbove = 70;
    static constexpr int pruneTo = 61;

    /** A fresh vine whose first shoot is the quarter arc rising from seed (a screen point). */
    void start (juce::Point<float> seed, juce::Rectangle<float> treeArea, float labTime);

    /** Forgets every shoot and puts the camera home. */
    void clear();

    bool empty() const noexcept { return vines.empty(); }

    /** One simulation step with the output's two channel peaks and the bass peak. There must
        be a shoot (start first). userZoom is the DNA view's wheel zoom, followed by the vine
        zoom. */
    void step (float dt, float peakLeft, float peakRight, float bassPeak, float userZoom, float labTime, juce::Random& rng);

    /** A new shoot from the leading or a random alive one. */
    void spawnBud (float strength, float labTime, juce::Random& rng);

    /** The camera's way home while the vine fades out. */
    void easeHome (float dt);

    /** A vine-space point on the screen. */
    juce::Point<float> toScreen (juce::Point<float> p, juce::Rectangle<float> treeArea) const noexcept;

    /** Draws every shoot, the alive shoots' tips, the start mark and, in silence with one
        shoot, the hint to play something. */
    void draw (juce::Graphics&, float alpha, juce::Rectangle<float> treeArea, float labTime, float level) const;

    int numAlive() const noexcept;

    std::vector<LabVine> vines; ///< oldest first
    int leading = 0;            ///< the shoot the camera follows
    juce::Point<float> vineCamera;
    float vineZoom = 1.0f;
    juce::Point<float> vineStart;
    float avgLevel = 0.0f, prevLevel = 0.0f;
    float pulse = 0.0f;
    float sinceBud = 1.0f;
    float bassSmooth = 0.0f;
};
