#pragma once
// Line breaking shared by TTF and bitmap labels: "\n" always breaks; with a width, lines
// wrap after spaces and around CJK code points, and a word wider than the line is split.
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "engine/base/Math.h"

namespace engine {

enum class HAlign { Left, Center, Right };
enum class VAlign { Top, Center, Bottom };

struct TextLine {
  size_t begin = 0;  // code point range [begin, end): no newline, no trailing spaces
  size_t end = 0;
  float width = 0;
};

// Advance of cp when it follows prev (0 at a line start); kerning goes in here.
using AdvanceFn = std::function<float(char32_t prev, char32_t cp)>;

// No lines for an empty text. maxWidth <= 0 (or not finite): no wrapping.
std::vector<TextLine> breakLines(const std::u32string& text, float maxWidth, const AdvanceFn& advance);

// Width of [begin, end) without trailing spaces, kerning restarted at begin.
float measureRange(const std::u32string& text, size_t begin, size_t end, const AdvanceFn& advance);

// Left x of a line of lineWidth inside a box of boxWidth.
float alignLineX(HAlign align, float boxWidth, float lineWidth);
// Top y (y up) of a block of blockHeight inside a box of boxHeight.
float alignBlockTop(VAlign align, float boxHeight, float blockHeight);

}  // namespace engine
