// Renders every widget of the kit in its main states at 1x and 2x into PNG files, for people to look at.
//
// usage: keelmark_gallery <output folder>

#include "Pages.h"

#include <EmbeddedResources.h>

#include <iostream>

// Returns 2 for a wrong argument count, 1 if any image could not be written and 0 otherwise. A
// failed file does not stop the rest.
int main (int argc, char** argv)
{
    if (argc != 2)
    {
        std::cerr << "usage: keelmark_gallery <output folder>\n";
        return 2;
    }

    // Declared first so that JUCE is running before the first font or component is made and shuts
    // down after the locals below are gone.
    juce::ScopedJuceInitialiser_GUI juce;
    const auto folder = juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]);
    folder.createDirectory();

    // The pages keep references to these fonts, so they are declared before the sheets and outlive
    // them.
    const auto fonts = tindra::embeddedFonts();
    tindra::LookAndFeel lookAndFeel (fonts);
    juce::LookAndFeel::setDefaultLookAndFeel (&lookAndFeel);

    std::vector<std::unique_ptr<GallerySheet>> sheets;
    sheets.push_back (pages::lookAndFeel (fonts, lookAndFeel));
    sheets.push_back (pages::icons (fonts));
    sheets.push_back (pages::headerWidgets (fonts));
    sheets.push_back (pages::ledMeters (fonts));
    sheets.push_back (pages::sceneImages (fonts));
    sheets.push_back (pages::sceneWindow (fonts));
    sheets.push_back (pages::sceneTiles (fonts));
    sheets.push_back (pages::logoSteps (fonts));
    sheets.push_back (pages::logoCloseUp (fonts));
    sheets.push_back (pages::meterCards (fonts));

    const tindrakit::KitFonts kitFonts { fonts.regular, fonts.bold };
    sheets.push_back (pages::kitKeys (fonts, kitFonts));
    sheets.push_back (pages::footKeys (fonts, kitFonts));
    for (int finish = 0; finish <= 5; ++finish)
        sheets.push_back (pages::kitKnobs (fonts, kitFonts, (tindrakit::Finish) finish));

    auto ok = true;
    juce::PNGImageFormat png;

    for (auto& sheet : sheets)
    {
        for (auto scale : sheet->scales)
        {
            const auto image = sheet->createComponentSnapshot (sheet->getLocalBounds(), true, scale);
            const auto whole = (float) (int) scale == scale;
            const auto file = folder.getChildFile (sheet->getName() + "@" + (whole ? juce::String ((int) scale) : juce::String (scale)) + "x.png");
            // A JUCE file stream appends to an existing file, so an image from an earlier run has
            // to go first.
            file.deleteFile();
            juce::FileOutputStream out (file);
            const auto written = out.openedOk() && png.writeImageToStream (image, out);
            std::cout << (written ? "wrote " : "FAILED ") << file.getFullPathName() << "\n";
            ok = ok && written;
        }
    }

    // The sheets go while the look-and-feel they use still exists; the default is then cleared
    // before that object is destroyed.
    sheets.clear();
    juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
    return ok ? 0 : 1;
}
