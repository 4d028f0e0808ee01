// Renders the scene images and the wordmark into the resources folder.
// Each resolution is rendered from the scene's description, never resampled from another.
//
// usage: keelmark_resource_generator <resources folder> <DMSans-Bold.ttf>

#include "WaterScene.h"
#include "Wordmark.h"

#include <juce_events/juce_events.h>

#include <functional>
#include <iostream>

namespace
{
using Shader = std::function<juce::Colour (float, float)>;

// 3 x 3 samples per pixel smooth the crests without blurring them.
juce::Image render (juce::Rectangle<int> canvasArea, int scale, const Shader& shader)
{
    // The size is canvas units times scale: the 960 x 504 water becomes 1920 x 1008 pixels at
    // scale 2.
    const int w = canvasArea.getWidth() * scale, h = canvasArea.getHeight() * scale;
    // The pixels start uncleared, which works only because the loops below write each one.
    juce::Image image (juce::Image::RGB, w, h, false);
    juce::Image::BitmapData pixels (image, juce::Image::BitmapData::writeOnly);
    constexpr int n = 3;

    for (int j = 0; j < h; ++j)
    {
        for (int i = 0; i < w; ++i)
        {
            float r = 0, g = 0, b = 0;

            for (int sy = 0; sy < n; ++sy)
            {
                for (int sx = 0; sx < n; ++sx)
                {
                    // Samples sit at the centres of a 3 x 3 grid inside the pixel. At scale 2, i =
                    // 1 and sx = 0 give (1 + 0.5 / 3) / 2, about 0.58 units right of the area's
                    // left edge, so both scales cover the same stretch of canvas.
                    const auto x = (float) canvasArea.getX() + ((float) i + ((float) sx + 0.5f) / n) / (float) scale;
                    const auto y = (float) canvasArea.getY() + ((float) j + ((float) sy + 0.5f) / n) / (float) scale;
                    const auto c = shader (x, y);
                    r += c.getRed();
                    g += c.getGreen();
                    b += c.getBlue();
                }
            }

            constexpr float count = n * n;
            pixels.setPixelColour (i, j, juce::Colour ((juce::uint8) juce::roundToInt (r / count), (juce::uint8) juce::roundToInt (g / count), (juce::uint8) juce::roundToInt (b / count)));
        }
    }

    return image;
}

bool write (const juce::Image& image, juce::ImageFileFormat& format, const juce::File& file)
{
    // FileOutputStream appends to an existing file, so an old image has to go first or the new one
    // would land behind it.
    file.deleteFile();
    juce::FileOutputStream out (file);
    const auto ok = out.openedOk() && format.writeImageToStream (image, out);
    std::cout << (ok ? "wrote " : "FAILED ") << file.getFullPathName() << "\n";
    return ok;
}
} // namespace

int main (int argc, char** argv)
{
    if (argc != 3)
    {
        std::cerr << "usage: keelmark_resource_generator <resources folder> <DMSans-Bold.ttf>\n";
        return 2;
    }

    // JUCE has to be running before fonts and images are used, and this object keeps it up until
    // main returns.
    juce::ScopedJuceInitialiser_GUI juce;
    const juce::File folder (juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]));
    const juce::File fontFile (juce::File::getCurrentWorkingDirectory().getChildFile (argv[2]));

    juce::MemoryBlock fontData;
    if (! fontFile.loadFileAsData (fontData))
    {
        std::cerr << "cannot read " << fontFile.getFullPathName() << "\n";
        return 1;
    }

    // The shaders below capture this one scene by reference, so it must outlive the jobs, and each
    // image shows the same waves.
    const WaterScene scene;
    juce::JPEGImageFormat jpeg;
    // High quality keeps the light maps' black at zero, where the screen blend must do nothing.
    jpeg.setQuality (0.95f);
    juce::PNGImageFormat png;

    struct Job
    {
        const char* name;
        juce::Rectangle<int> area;
        Shader shader;
    };

    // Areas are in canvas units. The line's area lies inside the rings' area, and both lie inside
    // the water's.
    const Job jobs[] = {
        { "line", { 454, 156, 56, 148 }, [&] (float x, float y)
            { return scene.lineLight (x, y); } },
        { "rings", { 288, 156, 388, 148 }, [&] (float x, float y)
            { return scene.ringsLight (x, y); } },
        { "water", { 0, 40, 960, 504 }, [&] (float x, float y)
            { return scene.water (x, y); } },
    };

    auto ok = folder.createDirectory().wasOk();

    // The write stands before && ok so that one failure does not stop the remaining images, yet
    // still leaves ok false for the exit code.
    for (auto& job : jobs)
        for (int scale : { 1, 2 })
            ok = write (render (job.area, scale, job.shader), jpeg, folder.getChildFile (juce::String (job.name) + "@" + juce::String (scale) + "x.jpg")) && ok;

    const auto bold = juce::Typeface::createSystemTypefaceFor (fontData.getData(), fontData.getSize());
    ok = write (makeWordmark (bold, 987, 101), png, folder.getChildFile ("orvane-wordmark-white.png")) && ok;

    return ok ? 0 : 1;
}
