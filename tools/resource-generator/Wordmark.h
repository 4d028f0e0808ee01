#pragma once

#include <juce_graphics/juce_graphics.h>

/** The maker's name set white on transparency, filling a width x height image edge to edge. */
juce::Image makeWordmark (juce::Typeface::Ptr bold, int width, int height);
