#pragma once
#include "preview_text_mask.h"

#include <cstddef>
#include <map>
#include <string>

// Text masks kept from one preview frame to the next. Drawing a text
// through the font engine costs more than all the rest of a frame, and the
// texts, font and sizes seldom change between two refreshes.
class TextMaskCache {
public:
    // The text's mask as RenderTextMask draws it, with the rings grown from
    // it so far; drawn anew only when this frame or the last did not ask for
    // the same text in the same font and size. The reference holds until the
    // next EndFrame.
    OutlinedTextMask& Masks(const TextMaskFont& font, const std::string& text, int pointSize);

    // Forgets the masks not asked for since the previous call, so that what
    // is kept is the texts of one frame, not every text ever shown.
    void EndFrame();

    size_t Size() const { return entries_.size(); }

private:
    // Everything that decides a mask's pixels: the face's file, the line
    // metrics read from it, the text and the point size.
    struct Key {
        std::string fontFile;
        int ascent = 0;
        int lineHeight = 0;
        std::string text;
        int pointSize = 0;

        bool operator<(const Key& other) const;
    };
    struct Entry {
        OutlinedTextMask masks;
        bool used = true;
    };

    std::map<Key, Entry> entries_;
};
