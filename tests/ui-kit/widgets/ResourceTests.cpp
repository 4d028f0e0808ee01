/*
 * Checks the embedded images and typefaces, from the lookup tables down to the pixels. Bytes are
 * reached by generated resource name through `BinaryData` or by original file name through
 * `embeddedResource`, and the two kinds of name are not interchangeable. The image tests decode
 * through one helper and then check size, alpha and brightness; the JPEG format test reads the raw
 * bytes instead. The light map tests depend on where light falls, so a redrawn or shifted map can
 * fail them even at the right size.
 */
#include <BinaryData.h>
#include <EmbeddedResources.h>

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

namespace
{
juce::Image decode (const juce::String& originalFileName)
{
    int size = 0;
    const auto* data = tindra::embeddedResource (originalFileName, size);
    // An unknown name and undecodable data both end as an invalid image with empty bounds, so
    // callers see either failure in their size or validity checks.
    return data != nullptr ? juce::ImageFileFormat::loadFrom (data, (size_t) size) : juce::Image();
}
} // namespace

TEST (Resources, TableHoldsTheNineFilesInOrder)
{
    const char* names[] = { "line1x_jpg", "line2x_jpg", "rings1x_jpg", "rings2x_jpg", "water1x_jpg", "water2x_jpg", "DMSansRegular_ttf", "DMSansBold_ttf", "orvanewordmarkwhite_png" };
    const char* files[] = { "line@1x.jpg", "line@2x.jpg", "rings@1x.jpg", "rings@2x.jpg", "water@1x.jpg", "water@2x.jpg", "DMSans-Regular.ttf", "DMSans-Bold.ttf", "orvane-wordmark-white.png" };

    // Asserted first, because the loop reads exactly nine entries from both tables.
    ASSERT_EQ (BinaryData::namedResourceListSize, 9);
    for (int i = 0; i < 9; ++i)
    {
        EXPECT_STREQ (BinaryData::namedResourceList[i], names[i]);
        EXPECT_STREQ (BinaryData::originalFilenames[i], files[i]);
    }
}

TEST (Resources, LookupByResourceName)
{
    int size = -1;
    // Compares addresses: the lookup must hand out the embedded array itself.
    EXPECT_EQ (BinaryData::getNamedResource ("water1x_jpg", size), BinaryData::water1x_jpg);
    EXPECT_EQ (size, BinaryData::water1x_jpgSize);

    for (const char* missing : { "water@1x.jpg", "", "rings3x_jpg" })
    {
        // Reset before each lookup, so a zero afterwards can only have been written by the call.
        size = -1;
        EXPECT_EQ (BinaryData::getNamedResource (missing, size), nullptr) << missing;
        EXPECT_EQ (size, 0) << missing;
    }

    size = -1;
    // A null name counts as not found, with the same null result and zero size.
    EXPECT_EQ (BinaryData::getNamedResource (nullptr, size), nullptr);
    EXPECT_EQ (size, 0);

    EXPECT_STREQ (BinaryData::getNamedResourceOriginalFilename ("DMSansBold_ttf"), "DMSans-Bold.ttf");
    EXPECT_EQ (BinaryData::getNamedResourceOriginalFilename ("DMSans-Bold.ttf"), nullptr);
}

TEST (Resources, LookupByOriginalFileName)
{
    int size = -1;
    EXPECT_EQ (tindra::embeddedResource ("rings@2x.jpg", size), BinaryData::rings2x_jpg);
    EXPECT_EQ (size, BinaryData::rings2x_jpgSize);

    // The second name exists as a resource name, but this lookup accepts original file names only.
    for (const char* missing : { "rings@3x.jpg", "rings2x_jpg", "" })
    {
        size = -1;
        EXPECT_EQ (tindra::embeddedResource (missing, size), nullptr) << missing;
        EXPECT_EQ (size, 0) << missing;
    }
}

TEST (Resources, ImagesDecodeToTheirSizes)
{
    struct Case
    {
        const char* oneX;
        const char* twoX;
        int width, height;
    };

    for (auto c : { Case { "line@1x.jpg", "line@2x.jpg", 56, 148 },
             Case { "rings@1x.jpg", "rings@2x.jpg", 388, 148 },
             Case { "water@1x.jpg", "water@2x.jpg", 960, 504 } })
    {
        const auto one = decode (c.oneX), two = decode (c.twoX);
        EXPECT_EQ (one.getBounds(), juce::Rectangle<int> (c.width, c.height)) << c.oneX;
        // The 2x file must be exactly double in both directions: the 56 by 148 line map has a 112
        // by 296 partner.
        EXPECT_EQ (two.getBounds(), juce::Rectangle<int> (2 * c.width, 2 * c.height)) << c.twoX;
        EXPECT_FALSE (one.hasAlphaChannel()) << c.oneX;
    }

    const auto wordmark = decode ("orvane-wordmark-white.png");
    EXPECT_EQ (wordmark.getBounds(), juce::Rectangle<int> (987, 101));
    EXPECT_TRUE (wordmark.hasAlphaChannel());
}

TEST (Resources, JpegsAreBaselineJfif)
{
    for (const char* name : { "line@1x.jpg", "line@2x.jpg", "rings@1x.jpg", "rings@2x.jpg", "water@1x.jpg", "water@2x.jpg" })
    {
        int size = 0;
        const auto* bytes = reinterpret_cast<const unsigned char*> (tindra::embeddedResource (name, size));
        ASSERT_NE (bytes, nullptr) << name;

        // SOI, then an APP0 "JFIF" segment; a baseline frame (SOF0) with three components.
        EXPECT_EQ (bytes[0], 0xff);
        EXPECT_EQ (bytes[1], 0xd8);
        EXPECT_EQ (bytes[3], 0xe0) << name;
        EXPECT_EQ (juce::String (reinterpret_cast<const char*> (bytes) + 6, 4), "JFIF") << name;

        int frame = -1;
        // Looks for the first frame header, markers 0xc0 to 0xcf. Three codes in that range are
        // not frames: 0xc4 defines Huffman tables, 0xc8 is reserved and 0xcc defines arithmetic
        // coding. The bound `i + 9 < size` keeps the component count read below inside the data.
        for (int i = 2; i + 9 < size; ++i)
            if (bytes[i] == 0xff && (bytes[i + 1] & 0xf0) == 0xc0 && bytes[i + 1] != 0xc4 && bytes[i + 1] != 0xc8 && bytes[i + 1] != 0xcc)
            {
                frame = i;
                break;
            }

        ASSERT_GE (frame, 0) << name;
        EXPECT_EQ (bytes[frame + 1], 0xc0) << name;
        // Counted from the 0xff byte: marker 2 bytes, length 2, precision 1, height 2 and width 2,
        // which puts the component count at offset 9.
        EXPECT_EQ (bytes[frame + 9], 3) << name;
    }
}

TEST (Resources, LightMapsAreBlackAwayFromTheLight)
{
    // Black is no light: the line map's outer columns must stay black so the screen blend leaves the water alone.
    const auto line = decode ("line@1x.jpg");
    for (int y = 0; y < line.getHeight(); ++y)
        EXPECT_LE (line.getPixelAt (0, y).getBrightness(), 4.0f / 255.0f) << y;

    // Sampled just left of the middle, at (26, 74) in the 56 by 148 map, to prove that the map is
    // not simply black throughout.
    const auto lit = line.getPixelAt (line.getWidth() / 2 - 2, line.getHeight() / 2);
    EXPECT_GT (lit.getBrightness(), 0.5f);
}

// The window screens the light maps over the water with only a two-unit feather at the block's edges:
// light that reaches a map's border shows as a hard-edged rectangle. Each map must be dark in a band
// along its border and still dim a little further in, so the light fades out well inside the edge.
TEST (Resources, LightMapsFadeToBlackTowardsTheirBorders)
{
    struct Case
    {
        const char* file;
        int scale;
    };

    // Design units from the border: every pixel of the outer band stays black to within the
    // encoder's noise, and the next band holds no more than a faint glow.
    constexpr int darkBand = 4, dimBand = 10;
    constexpr float darkLevel = 4.0f / 255.0f, dimLevel = 0.1f;

    for (auto c : { Case { "line@1x.jpg", 1 }, Case { "line@2x.jpg", 2 }, Case { "rings@1x.jpg", 1 }, Case { "rings@2x.jpg", 2 } })
    {
        const auto map = decode (c.file);
        ASSERT_TRUE (map.isValid()) << c.file;

        float brightestDark = 0.0f, brightestDim = 0.0f, brightest = 0.0f;

        for (int y = 0; y < map.getHeight(); ++y)
        {
            for (int x = 0; x < map.getWidth(); ++x)
            {
                // Distance to the nearest of the four edges, in design units. The integer division
                // groups pixels: at scale 2, pixels 0 to 7 give 0 to 3 and form the dark band, and
                // pixels 8 to 19 give 4 to 9 and form the dim band.
                const auto fromBorder = juce::jmin (juce::jmin (x, map.getWidth() - 1 - x), juce::jmin (y, map.getHeight() - 1 - y)) / c.scale;
                const auto brightness = map.getPixelAt (x, y).getBrightness();
                brightest = juce::jmax (brightest, brightness);

                if (fromBorder < darkBand)
                    brightestDark = juce::jmax (brightestDark, brightness);
                else if (fromBorder < dimBand)
                    brightestDim = juce::jmax (brightestDim, brightness);
            }
        }

        EXPECT_LE (brightestDark, darkLevel) << c.file;
        EXPECT_LE (brightestDim, dimLevel) << c.file;
        // Guards against an all-black map, which would pass both band limits.
        EXPECT_GT (brightest, 0.5f) << c.file << " still holds its light";
    }
}

TEST (Resources, BothTypefacesLoad)
{
    const auto fonts = tindra::embeddedFonts();
    // Asserted, since the name and style checks dereference both pointers.
    ASSERT_NE (fonts.regular, nullptr);
    ASSERT_NE (fonts.bold, nullptr);
    EXPECT_EQ (fonts.regular->getName(), "DM Sans");
    EXPECT_EQ (fonts.bold->getName(), "DM Sans");
    EXPECT_EQ (fonts.regular->getStyle(), "Regular");
    EXPECT_EQ (fonts.bold->getStyle(), "Bold");
}

TEST (Resources, RingsLightLiesOnTheBackgroundsCrests)
{
    // The map covers canvas (288, 156, 388, 148); the background starts at canvas y 40.
    for (const char* scale : { "1x", "2x" })
    {
        const auto k = juce::String (scale) == "2x" ? 2 : 1;
        const auto water = decode (juce::String ("water@") + scale + ".jpg");
        const auto rings = decode (juce::String ("rings@") + scale + ".jpg");
        ASSERT_TRUE (water.isValid() && rings.isValid());

        double litSum = 0, darkSum = 0;
        int lit = 0, dark = 0;

        for (int y = 0; y < rings.getHeight(); ++y)
        {
            for (int x = 0; x < rings.getWidth(); ++x)
            {
                const auto light = rings.getPixelAt (x, y).getBrightness();
                // Map pixel (0, 0) lies over background pixel (288, 116) at 1x and (576, 232) at
                // 2x; the 40 is subtracted because the background starts lower than the canvas.
                const auto ground = water.getPixelAt (288 * k + x, (156 - 40) * k + y).getBrightness();

                // Brightness from 0.02 to 0.6 is left out of both sums, so the soft slopes of the
                // glow do not blur the comparison between crests and dark water.
                if (light > 0.6f)
                {
                    litSum += ground;
                    ++lit;
                }
                else if (light < 0.02f)
                {
                    darkSum += ground;
                    ++dark;
                }
            }
        }

        // Both groups need a fair number of pixels for a meaningful average, and stopping here
        // also keeps the divisions below from dividing by zero.
        ASSERT_GT (lit, 100) << scale;
        ASSERT_GT (dark, 100) << scale;
        // Shifted by even a few units, the lit pixels would fall between the crests.
        EXPECT_GT (litSum / lit, 2.5 * (darkSum / dark)) << scale;
    }
}
