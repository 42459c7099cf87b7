#pragma once

#include <juce_graphics/juce_graphics.h>

#include <array>

/**
    Where every view and control of the wavetable editor panel goes, for a panel of a given
    size. Plain rectangles in panel coordinates, computed by one pure function so that the
    panel, its captions and the tests share the same numbers. A small panel shrinks the later
    items first; no rectangle ever has a negative size. [any]
*/
struct WavetableEditorLayout
{
    /** The layout of a panel of width × height pixels. */
    static WavetableEditorLayout compute (int width, int height);

    juce::Rectangle<int> content, topArea;

    // Views
    juce::Rectangle<int> harmonics, drawing, frameStrip;

    // Left column
    juce::Rectangle<int> zoom, updateFft;
    std::array<juce::Rectangle<int>, 3> oscButtons;
    std::array<juce::Rectangle<int>, 12> brushes;
    juce::Rectangle<int> mirror;

    // Right column
    juce::Rectangle<int> tableButton, previousTable, nextTable, importButton, exportButton;
    juce::Rectangle<int> single, all, morph, gridColumns, gridRows, status;
    std::array<juce::Rectangle<int>, 4> nudges; ///< "<", ">", "^", "v"

    // Bottom row
    juce::Rectangle<int> removeFrame, position, addFrame, copy, paste, removeMenu, sortMenu;
    juce::Rectangle<int> formula, examples, applyFormula;

    /** Widths of the fixed columns and heights of the fixed rows at full size. */
    static constexpr int margin = 8, leftColumn = 110, rightColumn = 190, columnGap = 6;
    static constexpr int bottomRow = 44, stripHeight = 78, rowGap = 6;
};
