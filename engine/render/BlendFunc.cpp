/*
 * Checks blend factor values before they become a BlendFunc, and scales a node's colour for blends
 * that ignore source alpha.
 */
#include "engine/render/BlendFunc.h"

#include "engine/base/Log.h"

namespace engine {

bool BlendFunc::isFactor(int64_t v) { return v == Zero || v == One || (v >= SrcColor && v <= OneMinusDstColor); }

BlendFunc BlendFunc::fromGl(int64_t src, int64_t dst, const char* nameForLog) {
  // Both values are checked at 64 bits, before the narrowing cast, so 4294967297 is rejected
  // rather than becoming One.
  if (isFactor(src) && isFactor(dst)) return BlendFunc{static_cast<uint32_t>(src), static_cast<uint32_t>(dst)};
  log::warn("BlendFunc: unknown blend factors (%lld, %lld) in \"%s\"; using the normal blend",
            static_cast<long long>(src), static_cast<long long>(dst), nameForLog ? nameForLog : "");
  return Normal;
}

Rgba drawColor(Rgb color, uint8_t opacity, const BlendFunc& blend) {
  if (blend != BlendFunc::Additive) return Rgba(color, opacity);
  // Adding 127 rounds to nearest: c = 200 with opacity = 128 gives (25600 + 127) / 255 = 100.
  auto scale = [opacity](uint8_t c) { return static_cast<uint8_t>((c * opacity + 127) / 255); };
  return Rgba(scale(color.r), scale(color.g), scale(color.b), opacity);
}

}  // namespace engine
