#pragma once
// FreeType text rendering into coverage masks.
#include "images/Raster.h"

#include <string>

namespace art {

class FontFace {
public:
    // Opens the first of the given font files that exists.
    explicit FontFace(const std::vector<std::string>& candidates);
    ~FontFace();
    FontFace(const FontFace&) = delete;
    FontFace& operator=(const FontFace&) = delete;

    bool Ok() const { return face_ != nullptr; }
    const std::string& Path() const { return path_; }

    // Draws text into the mask (coverage, maximum with what is there) with its baseline starting
    // at (x, baseline) in mask pixels. emX and emY are the horizontal and vertical em sizes in
    // pixels, so glyphs can be drawn condensed or widened; shear slants them to the right.
    // 'spacing' is added after every character. Returns the pen position after the text.
    float Draw(Mask& m, const std::string& text, float emX, float emY, float x, float baseline, float shear = 0.0f,
               float spacing = 0.0f) const;
    // Advance width of the text in pixels for the same sizes.
    float Measure(const std::string& text, float emX, float emY, float spacing = 0.0f) const;
    // Heights above the baseline of capitals and depth of descenders, as fractions of the em.
    float CapHeight() const;
    float Descent() const;

private:
    void* library_ = nullptr;   // FT_Library, kept opaque so FreeType headers stay in Font.cpp
    void* face_ = nullptr;      // FT_Face
    std::string path_;
};

// The fonts of the game's texts: a monospaced bold face for the bitmap font and labels,
// a proportional bold face for the title.
std::vector<std::string> MonoFontFiles();
std::vector<std::string> TitleFontFiles();

}  // namespace art
