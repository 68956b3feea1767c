#pragma once
#include "picture_fitting.h"

#include <string>

class wxGIFDecoder;

// The animation that decoder has read (more than one frame, every one
// inside the animation's screen, which is not width x height) fitted to width x height as GIF bytes: every
// frame's rectangle is scaled by the ratio of the sizes, and frames whose
// colours no longer fit the shared palette carry their own. Delays and
// disposal methods stay.
FitStatus FitGifAnimation(const wxGIFDecoder& decoder, int width, int height, std::string& gif);
