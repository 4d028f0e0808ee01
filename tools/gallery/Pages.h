#pragma once

#include "GallerySheet.h"

#include <LookAndFeel.h>

/** Every page of the gallery; a new widget family adds one function here and a line in Main.cpp. */
namespace pages
{
    std::unique_ptr<GallerySheet> lookAndFeel (const tindra::Fonts&, tindra::LookAndFeel&);
    std::unique_ptr<GallerySheet> icons (const tindra::Fonts&);
    std::unique_ptr<GallerySheet> headerWidgets (const tindra::Fonts&);
    std::unique_ptr<GallerySheet> ledMeters (const tindra::Fonts&);
    std::unique_ptr<GallerySheet> sceneImages (const tindra::Fonts&);
}
