#pragma once
#include <string_view>

// Whether a GIF or JPEG holds the whole of its data: a GIF's blocks reach
// its trailer, a JPEG's first scan is followed by the end marker. Decoders
// make up what a cut picture lacks and call it good, so a cut is told here.
// False for anything that is neither.
bool IsWholePicture(std::string_view bytes);
