/*
 * Flattens a path into its points and counts of starts and closes, so that the output of
 * `polyline` can be compared exactly.
 */
#include <Polyline.h>

#include <gtest/gtest.h>

#include <vector>

namespace
{
struct Walk
{
    std::vector<juce::Point<float>> points;
    int subpaths = 0, closes = 0;
};

Walk walk (const juce::Path& path)
{
    Walk w;
    for (juce::Path::Iterator it (path); it.next();)
    {
        if (it.elementType == juce::Path::Iterator::startNewSubPath)
            ++w.subpaths;
        // A close element carries no coordinates of its own, so it is counted but adds no point.
        if (it.elementType == juce::Path::Iterator::closePath)
            ++w.closes;
        else
            w.points.push_back ({ it.x1, it.y1 });
    }
    return w;
}
} // namespace

// Both icon sets draw from this one helper: a point mapped wrong or a lost close would bend every icon.
TEST (Polyline, MapsEveryPointOntoTheAreaAndClosesOnlyWhenAsked)
{
    // Scales first, then moves: (-1, 0) becomes (-2, 0) and lands on (8, 20).
    const auto grid = juce::AffineTransform::scale (2.0f).translated (10.0f, 20.0f);

    for (bool closed : { false, true })
    {
        const auto w = walk (tindra::polyline ({ { -1.0f, 0.0f }, { 0.0f, -1.0f }, { 1.0f, 0.5f } }, grid, closed));
        EXPECT_EQ (w.subpaths, 1);
        EXPECT_EQ (w.closes, closed ? 1 : 0);
        ASSERT_EQ (w.points.size(), 3u);
        EXPECT_EQ (w.points[0], juce::Point<float> (8.0f, 20.0f));
        EXPECT_EQ (w.points[1], juce::Point<float> (10.0f, 18.0f));
        EXPECT_EQ (w.points[2], juce::Point<float> (12.0f, 21.0f));
    }

    // Without points, even a requested close must add no element.
    EXPECT_TRUE (tindra::polyline ({}, grid, true).isEmpty());
}
