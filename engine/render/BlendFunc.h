#pragma once
// Blend factors as GL enum values, so particle files can give theirs directly.
#include <cstdint>

#include "engine/base/Math.h"

namespace engine {

struct BlendFunc {
  enum Factor : uint32_t {
    Zero = 0,
    One = 1,
    SrcColor = 768,
    OneMinusSrcColor = 769,
    SrcAlpha = 770,
    OneMinusSrcAlpha = 771,
    DstAlpha = 772,
    OneMinusDstAlpha = 773,
    DstColor = 774,
    OneMinusDstColor = 775,
  };
  uint32_t src = SrcAlpha;
  uint32_t dst = OneMinusSrcAlpha;

  static const BlendFunc Normal;    // straight alpha (alpha channel: ONE, ONE_MINUS_SRC_ALPHA)
  static const BlendFunc Additive;  // ONE, ONE

  static bool isFactor(int64_t glValue);
  // Unknown values fall back to Normal with a log line (nameForLog names the file).
  static BlendFunc fromGl(int64_t src, int64_t dst, const char* nameForLog = "");

  bool operator==(const BlendFunc& o) const { return src == o.src && dst == o.dst; }
  bool operator!=(const BlendFunc& o) const { return !(*this == o); }
};

inline const BlendFunc BlendFunc::Normal{BlendFunc::SrcAlpha, BlendFunc::OneMinusSrcAlpha};
inline const BlendFunc BlendFunc::Additive{BlendFunc::One, BlendFunc::One};

// The vertex colour a node draws with under its blend. ONE, ONE never reads the source alpha, so
// there the colour carries the opacity itself (premultiplied) and an additive node can fade.
Rgba drawColor(Rgb color, uint8_t opacity, const BlendFunc& blend);

}  // namespace engine
