#pragma once
// RGBA8 pixels, top row first: decoded files, placeholders, screenshots and read-backs.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/Math.h"

namespace engine {

struct Image {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> pixels;  // width * height * 4

  bool empty() const { return width <= 0 || height <= 0 || pixels.empty(); }

  // A w x h image filled with one colour (transparent black by default).
  static Image filled(int width, int height, Rgba color = Rgba(0, 0, 0, 0));
  // Decodes PNG or JPEG found through Files (absolute names as they are); any pixel format
  // becomes RGBA8. Empty, with one log line, when missing or undecodable.
  static Image load(const std::string& path);
  // The same from bytes in memory; nameForLog only labels the log line. With error given,
  // nothing is logged and the reason is stored there instead.
  static Image decode(const uint8_t* data, size_t size, const std::string& nameForLog,
                      std::string* error = nullptr);
  // The deterministic stand-in for a missing picture: opaque, coloured from the FNV-1a hash
  // of the name, with a 2-pixel border and both diagonals in half that colour.
  static Image placeholder(const std::string& name, int width = 64, int height = 64);
  static uint32_t fnv1a(const std::string& s);

  bool savePng(const std::string& path) const;

  // Top-left origin; out-of-range reads give transparent black, writes are ignored.
  Rgba pixel(int x, int y) const;
  void setPixel(int x, int y, Rgba c);
};

}  // namespace engine
