#pragma once
#include <wx/bitmap.h>

#include <cstddef>
#include <cstdint>
#include <exception>
#include <memory>
#include <optional>
#include <string>

class wxImage;

// How pictures are decoded; the constructor gives the defaults.
struct GFLW_LOAD_PARAMS {
    GFLW_LOAD_PARAMS();

    // A picture whose header promises more pixels is refused undecoded.
    uint64_t maxPixels;
};

// Thrown when a bitmap is asked about or changed while none is held.
class GFLW_EXCEPTION : public std::exception {
public:
    // message may be null.
    GFLW_EXCEPTION(const char* file, int line, const char* message);

    const char* what() const noexcept override { return description.c_str(); }

    int line;
    std::string file;
    std::optional<std::string> message;

private:
    std::string description;
};

// What LoadFromMemory returns besides 0 for success.
enum : int {
    GFLW_ERROR_UNKNOWN_FORMAT = 1,
    GFLW_ERROR_TOO_LARGE = 2,
    GFLW_ERROR_DECODING = 3,
};

// One decoded picture, held until freed or replaced.
class GFLW_BITMAP {
public:
    GFLW_BITMAP();
    ~GFLW_BITMAP();
    GFLW_BITMAP(const GFLW_BITMAP&) = delete;
    GFLW_BITMAP& operator=(const GFLW_BITMAP&) = delete;

    void Free();
    // Decodes a JPEG, GIF, PNG or BMP picture; 0, or one of the errors above.
    int LoadFromMemory(const void* data, size_t size, const GFLW_LOAD_PARAMS& params);
    int GetWidth() const;
    int GetHeight() const;
    // Scales the held picture smoothly to exactly this size; every method
    // and flag gives the same result.
    void Resize(int width, int height, int method, int flags);
    // The picture as the window system shows it; an empty bitmap when none is held.
    wxBitmap ConvertToDDB() const;

private:
    std::unique_ptr<wxImage> handle;
};

// Makes the picture decoders available; once at start-up is enough.
void GflwInitLibrary();
