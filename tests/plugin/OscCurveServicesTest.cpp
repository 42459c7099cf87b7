/*
 * Checks how far a point may move before a curve stops counting as flat, and that file ids number
 * oscillators from one.
 */
#include "plugin/OscCurveServices.h"

#include <gtest/gtest.h>

namespace oscCurveServicesTest
{

TEST (OscCurveServices, FlatSpectralCurveToleratesOnlyTinyOffsets)
{
    EXPECT_TRUE (isFlatSpecCurve (flatSpecCurve()));
    EXPECT_TRUE (isFlatSpecCurve ({}));

    struct Case { float y; bool flat; };
    // The cutoff above 0.5 lies between 0.00005 and 0.0002.
    for (const auto& c : { Case { 0.50005f, true }, Case { 0.5002f, false }, Case { 0.4997f, false } })
    {
        auto points = flatSpecCurve();
        points[1].y = c.y;
        EXPECT_EQ (isFlatSpecCurve (points), c.flat) << c.y;
    }
}

TEST (OscCurveServices, FileIdsCountOscillatorsFromOne)
{
    EXPECT_EQ (oscFileId (0, "Table").toString(), "osc1TableFile");
    EXPECT_EQ (oscFileId (2, "Sample").toString(), "osc3SampleFile");
}

} // namespace oscCurveServicesTest
