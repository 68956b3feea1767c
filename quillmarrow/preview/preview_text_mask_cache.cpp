/*
 * Looks masks up by font, text and size, rendering on a miss and marking each one asked for, so
 * that EndFrame can drop the unmarked ones.
 */
#include "preview_text_mask_cache.h"

#include <tuple>

bool TextMaskCache::Key::operator<(const Key& other) const {
    return std::tie(fontFile, ascent, lineHeight, text, pointSize) <
           std::tie(other.fontFile, other.ascent, other.lineHeight, other.text, other.pointSize);
}

OutlinedTextMask& TextMaskCache::Masks(const TextMaskFont& font, const std::string& text, int pointSize) {
    Key key{font.File(), font.Ascent(pointSize), font.LineHeight(pointSize), text, pointSize};
    auto found = entries_.find(key);
    if (found == entries_.end())
        found = entries_.emplace(std::move(key), Entry{OutlinedTextMask(RenderTextMask(font, text, pointSize))}).first;
    found->second.used = true;
    return found->second.masks;
}

void TextMaskCache::EndFrame() {
    for (auto entry = entries_.begin(); entry != entries_.end();) {
        if (entry->second.used) {
            // Clearing the mark gives the entry one more frame: unless Masks sets it again, the
            // next EndFrame erases it.
            entry->second.used = false;
            ++entry;
        } else {
            entry = entries_.erase(entry);
        }
    }
}
