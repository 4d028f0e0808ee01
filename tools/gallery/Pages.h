#pragma once

#include "GallerySheet.h"

#include <KitFinish.h>
#include <KitFonts.h>
#include <LookAndFeel.h>

/** Every page of the gallery; a new widget family adds one function here and a line in Main.cpp. */
namespace pages
{
std::unique_ptr<GallerySheet> lookAndFeel (const tindra::Fonts&, tindra::LookAndFeel&);
std::unique_ptr<GallerySheet> icons (const tindra::Fonts&);
std::unique_ptr<GallerySheet> headerWidgets (const tindra::Fonts&);
std::unique_ptr<GallerySheet> ledMeters (const tindra::Fonts&);
std::unique_ptr<GallerySheet> sceneImages (const tindra::Fonts&);
std::unique_ptr<GallerySheet> sceneWindow (const tindra::Fonts&);
std::unique_ptr<GallerySheet> sceneTiles (const tindra::Fonts&);
std::unique_ptr<GallerySheet> logoSteps (const tindra::Fonts&);
/** One logo at 2x and 4x, close enough to judge the lettering pixel by pixel. */
std::unique_ptr<GallerySheet> logoCloseUp (const tindra::Fonts&);
std::unique_ptr<GallerySheet> meterCards (const tindra::Fonts&);
std::unique_ptr<GallerySheet> kitKeys (const tindra::Fonts&, const tindrakit::KitFonts&);
std::unique_ptr<GallerySheet> footKeys (const tindra::Fonts&, const tindrakit::KitFonts&);
std::unique_ptr<GallerySheet> kitKnobs (const tindra::Fonts&, const tindrakit::KitFonts&, tindrakit::Finish);
} // namespace pages
