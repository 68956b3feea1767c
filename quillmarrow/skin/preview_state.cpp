/*
 * Brings a skin's raw numbers into the ranges the preview works with.
 */
#include "preview_state.h"

#include <algorithm>

uint8_t ColourChannel(int value) {
    // % keeps the sign, so -1 gives -1 + 256 = 255.
    return static_cast<uint8_t>(((value % 256) + 256) % 256);
}

PreviewRect MakeRect(int left, int top, int right, int bottom) {
    const auto bound = [](int v) { return std::clamp(v, -kCoordinateLimit, kCoordinateLimit); };
    left = bound(left);
    top = bound(top);
    right = bound(right);
    bottom = bound(bottom);
    // Right and bottom are inclusive: 10 to 19 is 10 wide.
    return {left, top, right - left + 1, bottom - top + 1};
}
