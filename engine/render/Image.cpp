/*
 * Turns encoded picture bytes into tightly packed RGBA pixels, four bytes each with the top row
 * first, and writes such pixels back out as PNG. Loading from a path resolves it, reads the whole
 * file and passes the bytes to the decoder, which checks the declared size, lets SDL_image decode,
 * checks the real size and copies the rows out of the SDL surface. Pictures can also be made
 * without a file, as a flat fill or a named placeholder, under the same pixel limit. Failure gives
 * an empty image or false, not an exception.
 */
#include "engine/render/Image.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <cstdio>
#include <cstring>

#include "engine/base/Log.h"
#include "engine/platform/Files.h"

namespace engine {
namespace {

// Decoded pictures above this are refused: a corrupt header must not ask for gigabytes.
constexpr int64_t kMaxPixels = 8192LL * 8192LL;

// Logs, or hands the message to the caller when it asked for it.
void fail(std::string* error, const char* fmt, const std::string& name, const char* detail) {
  // fmt takes two %s, the name and then the detail, so callers without a detail pass "". Text
  // beyond 511 characters is cut.
  char buf[512];
  snprintf(buf, sizeof buf, fmt, name.c_str(), detail);
  if (error)
    *error = buf;
  else
    log::warn("%s", buf);
}

// Each byte is widened before its shift, since a byte of 0x80 or more shifted by 24 would overflow
// an int.
uint32_t be32(const uint8_t* p) { return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3]; }
uint32_t be16(const uint8_t* p) { return (uint32_t(p[0]) << 8) | p[1]; }

// The size a PNG or JPEG header declares, read before decoding: the decoder allocates (and
// clears) the whole picture first, so a corrupt file of a few dozen bytes could ask for
// gigabytes. False when the header is not one of these (the decoder then decides alone).
bool declaredSize(const uint8_t* d, size_t n, uint32_t& w, uint32_t& h) {
  static const uint8_t kPng[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  // The 24 bytes cover the signature (8), the chunk length (4), its type at 12, the width at 16
  // and the height at 20.
  if (n >= 24 && std::memcmp(d, kPng, 8) == 0 && std::memcmp(d + 12, "IHDR", 4) == 0) {
    w = be32(d + 16);
    h = be32(d + 20);
    return true;
  }
  if (n < 4 || d[0] != 0xff || d[1] != 0xd8) return false;
  size_t i = 2;
  while (i + 1 < n) {
    if (d[i] != 0xff) return false;
    while (i < n && d[i] == 0xff) ++i;  // fill bytes
    if (i >= n) return false;
    uint8_t marker = d[i++];
    if (marker == 0x01 || marker == 0xd8 || (marker >= 0xd0 && marker <= 0xd7)) continue;  // no length
    // Compressed data or the end of the picture comes next, so no size can follow; the length
    // field also needs two bytes.
    if (marker == 0xd9 || marker == 0xda || i + 2 > n) return false;  // no frame header before the data
    // The length counts its own two bytes but not the marker, so adding it to i lands on the next
    // marker.
    size_t length = be16(d + i);
    // C4, C8 and CC lie in the frame range but do not start a frame.
    bool frame = marker >= 0xc0 && marker <= 0xcf && marker != 0xc4 && marker != 0xc8 && marker != 0xcc;
    if (frame) {
      // Seven bytes from i: length (2), sample precision (1), height (2), then width (2).
      if (length < 7 || i + 7 > n) return false;
      h = be16(d + i + 3);
      w = be16(d + i + 5);
      return true;
    }
    if (length < 2) return false;
    i += length;
  }
  return false;
}

// Borrows decoded, which the caller still frees; only the converted copy is freed here.
Image fromSurface(SDL_Surface* decoded, const std::string& nameForLog, std::string* error) {
  Image img;
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(decoded, SDL_PIXELFORMAT_RGBA32, 0);
  if (!rgba) {
    fail(error, "Image: cannot convert \"%s\" to RGBA: %s", nameForLog, SDL_GetError());
    return img;
  }
  img.width = rgba->w;
  img.height = rgba->h;
  img.pixels.resize(static_cast<size_t>(img.width) * img.height * 4);
  bool locked = SDL_MUSTLOCK(rgba) ? SDL_LockSurface(rgba) == 0 : true;
  if (locked) {
    const auto* src = static_cast<const uint8_t*>(rgba->pixels);
    // Copied row by row because the surface's pitch may be larger than width * 4.
    for (int y = 0; y < img.height; ++y)
      std::memcpy(&img.pixels[static_cast<size_t>(y) * img.width * 4], src + static_cast<size_t>(y) * rgba->pitch,
                  static_cast<size_t>(img.width) * 4);
    if (SDL_MUSTLOCK(rgba)) SDL_UnlockSurface(rgba);
  } else {
    // Drops the size and buffer already set, so the caller sees an empty image.
    img = Image();
    fail(error, "Image: cannot read the pixels of \"%s\": %s", nameForLog, SDL_GetError());
  }
  SDL_FreeSurface(rgba);
  return img;
}

}  // namespace

Image Image::filled(int width, int height, Rgba color) {
  Image img;
  // Multiplied in 64 bits: 65536 x 65536 would wrap to 0 in 32 bits and pass the limit.
  if (width <= 0 || height <= 0 || static_cast<int64_t>(width) * height > kMaxPixels) return img;
  img.width = width;
  img.height = height;
  img.pixels.resize(static_cast<size_t>(width) * height * 4);
  for (size_t i = 0; i < img.pixels.size(); i += 4) {
    img.pixels[i] = color.r;
    img.pixels[i + 1] = color.g;
    img.pixels[i + 2] = color.b;
    img.pixels[i + 3] = color.a;
  }
  return img;
}

Image Image::load(const std::string& path) {
  std::string full = Files::instance().fullPath(path);
  if (full.empty()) {
    log::warn("Image: \"%s\" not found", path.c_str());
    return Image();
  }
  auto data = Files::instance().readData(full);
  if (!data) return Image();
  // Without an error string, decoding failures go to the log, under the path as the caller gave
  // it.
  return decode(data->data(), data->size(), path);
}

Image Image::decode(const uint8_t* data, size_t size, const std::string& nameForLog, std::string* error) {
  // The upper bound keeps the size within the int that SDL_RWFromConstMem takes.
  if (!data || size == 0 || size > 0x7fffffff) {
    fail(error, "Image: \"%s\" is empty%s", nameForLog, "");
    return Image();
  }
  uint32_t w = 0, h = 0;
  if (declaredSize(data, size, w, h) &&
      (w == 0 || h == 0 || static_cast<uint64_t>(w) * h > static_cast<uint64_t>(kMaxPixels))) {
    fail(error, "Image: \"%s\" has an unusable size%s", nameForLog, " (in its header)");
    return Image();
  }
  SDL_RWops* rw = SDL_RWFromConstMem(data, static_cast<int>(size));
  if (!rw) {
    fail(error, "Image: cannot read \"%s\": %s", nameForLog, SDL_GetError());
    return Image();
  }
  // The 1 hands rw over to SDL_image, which closes it on failure too.
  SDL_Surface* surface = IMG_Load_RW(rw, 1);
  if (!surface) {
    fail(error, "Image: cannot decode \"%s\": %s", nameForLog, IMG_GetError());
    return Image();
  }
  Image img;
  // Checked again for formats whose header was not read beforehand.
  if (surface->w <= 0 || surface->h <= 0 || static_cast<int64_t>(surface->w) * surface->h > kMaxPixels)
    fail(error, "Image: \"%s\" has an unusable size%s", nameForLog, "");
  else
    img = fromSurface(surface, nameForLog, error);
  SDL_FreeSurface(surface);
  return img;
}

uint32_t Image::fnv1a(const std::string& s) {
  uint32_t h = 2166136261u;
  // unsigned char keeps bytes above 127 from being sign-extended; the product wraps modulo 2^32 by
  // design.
  for (unsigned char c : s) {
    h ^= c;
    h *= 16777619u;
  }
  return h;
}

// The colour comes from a hash of the name, so a given name looks the same on each run.
Image Image::placeholder(const std::string& name, int width, int height) {
  if (width <= 0 || height <= 0 || static_cast<int64_t>(width) * height > kMaxPixels) width = height = 64;
  uint32_t h = fnv1a(name);
  // Channels fall in 64..191 and the line colour is half of that: hash bits of 100 give a fill of
  // 164 and a line of 82.
  Rgba fill(static_cast<uint8_t>(64 + (h & 127)), static_cast<uint8_t>(64 + ((h >> 8) & 127)),
            static_cast<uint8_t>(64 + ((h >> 16) & 127)), 255);
  Rgba line(fill.r / 2, fill.g / 2, fill.b / 2, 255);
  Image img = filled(width, height, fill);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      if (x < 2 || y < 2 || x >= width - 2 || y >= height - 2) img.setPixel(x, y, line);
  // One pixel per step along the longer side, so the diagonals stay unbroken.
  if (width >= height) {
    for (int x = 0; x < width; ++x) {
      // Rounds x * (height - 1) / (width - 1) to the nearest row by adding half the divisor. At 5
      // x 3, x = 1 gives (4 + 4) / 8 = 1 and x = 4 gives (16 + 4) / 8 = 2, the last row. The test
      // avoids dividing by zero at 1 x 1.
      int y = width > 1 ? static_cast<int>((static_cast<int64_t>(x) * (height - 1) * 2 + (width - 1)) / (2 * (width - 1))) : 0;
      img.setPixel(x, y, line);
      img.setPixel(x, height - 1 - y, line);
    }
  } else {
    for (int y = 0; y < height; ++y) {
      // Height exceeds width here, so it is at least 2 and the divisor is not zero.
      int x = static_cast<int>((static_cast<int64_t>(y) * (width - 1) * 2 + (height - 1)) / (2 * (height - 1)));
      img.setPixel(x, y, line);
      img.setPixel(width - 1 - x, y, line);
    }
  }
  return img;
}

bool Image::savePng(const std::string& path) const {
  if (empty() || pixels.size() < static_cast<size_t>(width) * height * 4) {
    log::warn("Image: nothing to save to \"%s\"", path.c_str());
    return false;
  }
  // The surface points at this image's pixels without copying them, so freeing it leaves them
  // alone.
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(pixels.data()), width, height, 32,
                                                      width * 4, SDL_PIXELFORMAT_RGBA32);
  if (!s) {
    log::warn("Image: cannot save \"%s\": %s", path.c_str(), SDL_GetError());
    return false;
  }
  bool ok = IMG_SavePNG(s, path.c_str()) == 0;
  if (!ok) log::warn("Image: cannot save \"%s\": %s", path.c_str(), IMG_GetError());
  SDL_FreeSurface(s);
  return ok;
}

Rgba Image::pixel(int x, int y) const {
  if (x < 0 || y < 0 || x >= width || y >= height) return Rgba(0, 0, 0, 0);
  size_t i = (static_cast<size_t>(y) * width + x) * 4;
  // Covers a buffer shorter than width and height promise.
  if (i + 3 >= pixels.size()) return Rgba(0, 0, 0, 0);
  return Rgba(pixels[i], pixels[i + 1], pixels[i + 2], pixels[i + 3]);
}

// Writes outside the picture are dropped, so callers need not clip.
void Image::setPixel(int x, int y, Rgba c) {
  if (x < 0 || y < 0 || x >= width || y >= height) return;
  size_t i = (static_cast<size_t>(y) * width + x) * 4;
  if (i + 3 >= pixels.size()) return;
  pixels[i] = c.r;
  pixels[i + 1] = c.g;
  pixels[i + 2] = c.b;
  pixels[i + 3] = c.a;
}

}  // namespace engine
