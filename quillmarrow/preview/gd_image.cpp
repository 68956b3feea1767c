/*
 * Moves buffers allocated by libgd into std::string and frees them, so that callers hold no raw
 * memory.
 */
#include "gd_image.h"

std::string TakeGdBytes(void* data, int size) {
    if (!data)
        return std::string();
    std::string bytes(static_cast<const char*>(data), size > 0 ? static_cast<size_t>(size) : 0);
    gdFree(data);
    return bytes;
}

std::string EncodeGif(gdImagePtr image) {
    int size = 0;
    void* data = gdImageGifPtr(image, &size);
    return TakeGdBytes(data, size);
}
