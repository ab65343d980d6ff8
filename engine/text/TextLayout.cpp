#include "engine/text/TextLayout.h"

#include <cmath>

#include "engine/text/Utf8.h"

namespace engine {
namespace {

bool isSpace(char32_t cp) { return cp == U' ' || cp == U'\t'; }

// A little slack so a line that fits exactly is not wrapped by rounding.
constexpr float kFitSlack = 1e-3f;

}  // namespace

float measureRange(const std::u32string& text, size_t begin, size_t end, const AdvanceFn& advance) {
  while (end > begin && isSpace(text[end - 1])) --end;
  float pen = 0;
  char32_t prev = 0;
  for (size_t i = begin; i < end; ++i) {
    float a = advance(prev, text[i]);
    if (std::isfinite(a)) pen += a;
    prev = text[i];
  }
  return pen;
}

std::vector<TextLine> breakLines(const std::u32string& text, float maxWidth, const AdvanceFn& advance) {
  std::vector<TextLine> lines;
  const size_t n = text.size();
  if (n == 0) return lines;
  const bool wrap = std::isfinite(maxWidth) && maxWidth > 0;
  const size_t none = static_cast<size_t>(-1);

  size_t start = 0;
  while (true) {
    float pen = 0;
    char32_t prev = 0;
    size_t breakAt = none;  // where the next line starts when wrapping at the last opportunity
    size_t j = start;
    size_t lineEnd = none, next = none;
    for (; j < n; ++j) {
      char32_t cp = text[j];
      if (cp == U'\n') break;
      float adv = advance(prev, cp);
      if (!std::isfinite(adv)) adv = 0;
      if (wrap && !isSpace(cp) && j > start && pen + adv > maxWidth + kFitSlack) {
        if (breakAt != none && breakAt > start) {
          lineEnd = breakAt;
          next = breakAt;
        } else {
          lineEnd = j;  // one word wider than the line: split it here
          next = j;
        }
        break;
      }
      pen += adv;
      prev = cp;
      if (isSpace(cp) || utf8::isCjk(cp) || (j + 1 < n && utf8::isCjk(text[j + 1]))) breakAt = j + 1;
    }
    if (lineEnd == none) {
      // Hard break ("\n") or the end of the text.
      lines.push_back({start, j, measureRange(text, start, j, advance)});
      if (j >= n) break;
      start = j + 1;
      if (start == n) {
        lines.push_back({n, n, 0});  // a trailing newline ends with an empty line
        break;
      }
      continue;
    }
    size_t e = lineEnd;
    while (e > start && isSpace(text[e - 1])) --e;
    lines.push_back({start, e, measureRange(text, start, e, advance)});
    // Spaces at a wrap are eaten.
    while (next < n && isSpace(text[next])) ++next;
    if (next >= n) break;
    start = next;
  }
  return lines;
}

float alignLineX(HAlign align, float boxWidth, float lineWidth) {
  switch (align) {
    case HAlign::Center: return (boxWidth - lineWidth) / 2;
    case HAlign::Right: return boxWidth - lineWidth;
    case HAlign::Left:
    default: return 0;
  }
}

float alignBlockTop(VAlign align, float boxHeight, float blockHeight) {
  switch (align) {
    case VAlign::Center: return (boxHeight + blockHeight) / 2;
    case VAlign::Bottom: return blockHeight;
    case VAlign::Top:
    default: return boxHeight;
  }
}

}  // namespace engine
