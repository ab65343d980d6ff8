#pragma once
// The GL side of TTF labels: the laid-out lines drawn with SDL2_ttf into a texture of the
// label's text rectangle, white glyphs with coverage in alpha, so the node's colour tints them.
// Layout (line breaks, rectangles) stays the label's own; each line is placed in its
// rectangle by the label's alignment.
#include <string>
#include <vector>

#include "engine/base/Math.h"
#include "engine/base/Ref.h"
#include "engine/render/Image.h"
#include "engine/text/TextLayout.h"

namespace engine {

class Label;
class Renderer;
class Texture;

namespace ttf {

struct RasterLine {
  std::string utf8;
  Rect rect;  // in the label's space
};

// The text drawn into an image covering textRect (top row first); empty when the font
// cannot be opened (logged once per font).
Image rasterize(const std::string& fontPath, float size, int faceIndex, const std::vector<RasterLine>& lines,
                HAlign hAlign, const Rect& textRect);

// Called from Label::draw on devices with pixels: (re)makes the label's texture when its
// text, font, size or layout changed since the last one.
void updateLabelTexture(const Label& label, RefPtr<Texture>& texture);

// The pen advance of one code point in the font, as rasterize draws it (kerning off, so the
// sum of advances is the drawn width). False when the font cannot be opened or lacks it.
bool glyphAdvance(const std::string& fontPath, float size, int faceIndex, char32_t cp, float* advance);

// Closes the opened fonts (engine shutdown).
void closeFonts();

}  // namespace ttf
}  // namespace engine
