#include "rectangle_spins.h"

RectSpinValues RectSpinValuesOf(const GridRect& rect) {
    return {rect.left, rect.top, rect.right, rect.bottom, rect.right - rect.left + 1, rect.bottom - rect.top + 1};
}

GridRect RectOfSpins(const RectSpinValues& values) {
    return {values.left, values.top, values.right, values.bottom};
}

bool ApplyRectSpinChange(RectSpinValues& values, RectSpin changed, bool lockSize) {
    RectSpinValues v = values;
    switch (changed) {
    case RectSpin::Left:
        if (lockSize)
            v.right = v.left + v.width - 1;
        else
            v.width = v.right - v.left + 1;
        break;
    case RectSpin::Right:
        if (lockSize)
            v.left = v.right - v.width + 1;
        else
            v.width = v.right - v.left + 1;
        break;
    case RectSpin::Top:
        if (lockSize)
            v.bottom = v.top + v.height - 1;
        else
            v.height = v.bottom - v.top + 1;
        break;
    case RectSpin::Bottom:
        if (lockSize)
            v.top = v.bottom - v.height + 1;
        else
            v.height = v.bottom - v.top + 1;
        break;
    case RectSpin::Width:
        v.right = v.left + v.width - 1;
        break;
    case RectSpin::Height:
        v.bottom = v.top + v.height - 1;
        break;
    }
    for (int value : {v.left, v.top, v.right, v.bottom, v.width, v.height})
        if (value < 0 || value > kRectSpinMax)
            return false;
    values = v;
    return true;
}
