#pragma once
#include <gd.h>

#include <memory>
#include <string>

struct GdImageDeleter {
    void operator()(gdImagePtr image) const { gdImageDestroy(image); }
};
// A libgd picture, destroyed with its owner.
using GdImage = std::unique_ptr<gdImage, GdImageDeleter>;

// The bytes of a buffer libgd allocated, which is freed; empty for null.
std::string TakeGdBytes(void* data, int size);
// The picture encoded as GIF; empty when libgd cannot encode it.
std::string EncodeGif(gdImagePtr image);
