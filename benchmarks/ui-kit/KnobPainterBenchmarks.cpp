#include <KnobPainter.h>
#include <Palette.h>

#include <benchmark/benchmark.h>

namespace
{
constexpr float scale = 2.0f;
constexpr float diameter = 150.0f;

/** The product's large knob as the window paints it at 2x: base blit, arc, pointer, rim. */
void cachedPearlPaint (benchmark::State& state)
{
    tindrakit::KnobPainter painter (tindrakit::Finish::pearl, tindrakit::KnobSize::large, tindra::palette().accent);
    juce::Image target (juce::Image::ARGB, 460, 460, true);
    juce::Graphics g (target);
    g.addTransform (juce::AffineTransform::scale (scale));
    tindrakit::State look;
    look.hover = true;

    painter.draw (g, { 115.0f, 115.0f }, diameter, 0.6f, look);
    auto proportion = 0.0f;

    for (auto _ : state)
    {
        proportion = proportion > 1.0f ? 0.0f : proportion + 0.01f;
        painter.draw (g, { 115.0f, 115.0f }, diameter, proportion, look);
    }
}

/** The first build of a large knob's cached images at 2x, as after a change of zoom or display. */
void firstBaseBuild (benchmark::State& state, tindrakit::Finish finish)
{
    tindrakit::KnobPainter painter (finish, tindrakit::KnobSize::large, tindra::palette().accent);
    const auto geometry = tindrakit::KnobGeometry::make (finish, diameter, tindrakit::KnobSize::large);

    for (auto _ : state)
    {
        painter.base = {};
        painter.ensureCache (geometry, scale);
        benchmark::DoNotOptimize (painter.base);
    }
}
} // namespace

BENCHMARK (cachedPearlPaint)->Unit (benchmark::kMicrosecond);
BENCHMARK_CAPTURE (firstBaseBuild, pearl, tindrakit::Finish::pearl)->Unit (benchmark::kMicrosecond);
BENCHMARK_CAPTURE (firstBaseBuild, graphite, tindrakit::Finish::graphite)->Unit (benchmark::kMicrosecond);
