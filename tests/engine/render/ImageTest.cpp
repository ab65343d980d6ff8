// Decoding, placeholders and the texture cache's handling of missing files.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "engine/render/Image.h"
#include "engine/render/Texture.h"
#include "engine/testing/Harness.h"
#include "engine/testing/TempDir.h"

using namespace engine;

namespace {

// 4 x 3 with a distinct colour per pixel, so row order and channel order both show.
Image gradient() {
  // Alpha falls with x as well, from 255 to 105: pixel (3, 2) is (180, 200, 200, 105).
  Image img = Image::filled(4, 3);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 4; ++x)
      img.setPixel(x, y, Rgba(static_cast<uint8_t>(x * 60), static_cast<uint8_t>(y * 100), 200,
                              static_cast<uint8_t>(255 - x * 50)));
  return img;
}

// Binary mode keeps line ends as given, and the temporary stream closes at the end of the
// statement, so the file is complete for the next reader.
void writeBytes(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

// The largest difference over the four channels, for comparing lossy JPEG colours within a
// tolerance.
int channelDistance(Rgba a, Rgba b) {
  return std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b), std::abs(a.a - b.a)});
}

}  // namespace

TEST(Placeholder, ColourBorderAndDiagonalsFollowTheNameHash) {
  // FNV-1a of "a" is 0xe40c292c (published test vector).
  ASSERT_EQ(Image::fnv1a("a"), 0xe40c292cu);
  ASSERT_EQ(Image::fnv1a(""), 0x811c9dc5u);
  Image img = Image::placeholder("a");
  ASSERT_EQ(img.width, 64);
  ASSERT_EQ(img.height, 64);
  // For this hash each fill channel is 64 plus one of the low bytes: 0x2c gives 108, 0x29 gives
  // 105, 0x0c gives 76. The line colour is half of that.
  const Rgba fill(108, 105, 76, 255), line(54, 52, 38, 255);
  // The points pin the border at two pixels: x = 1 and x = 62 are line, x = 2 is fill. The
  // diagonals are x = y and x + y = 63, as in (10, 53).
  struct Case { int x, y; Rgba expected; } cases[] = {
      {0, 0, line},    {1, 30, line},  {62, 30, line}, {63, 63, line}, {30, 1, line},  // border
      {10, 10, line},  {40, 40, line}, {10, 53, line}, {53, 10, line},                 // diagonals
      {10, 20, fill},  {20, 10, fill}, {2, 40, fill},  {33, 10, fill},                 // fill
  };
  for (const auto& c : cases) EXPECT_EQ(img.pixel(c.x, c.y), c.expected) << c.x << "," << c.y;
  // Opaque everywhere: hit tests treat placeholders as rectangles.
  for (size_t i = 3; i < img.pixels.size(); i += 4) ASSERT_EQ(img.pixels[i], 255);
}

TEST(Placeholder, NonSquareDiagonalsAreUnbrokenAndNamesDiffer) {
  Image img = Image::placeholder("wide", 40, 10);
  ASSERT_EQ(img.width, 40);
  ASSERT_EQ(img.height, 10);
  Rgba fill = img.pixel(20, 2);  // away from both diagonals near the top
  Rgba line = img.pixel(0, 0);
  EXPECT_NE(fill, line);
  // Where the diagonals run inside the border, every column holds one of their pixels.
  for (int x = 10; x < 30; ++x) {
    int hits = 0;
    // At 40 x 10 a diagonal drops one row every four columns, so columns 10 to 29 map to about
    // rows 2 to 7. Rows 0, 1, 8 and 9 are left out because the border would count as a hit.
    for (int y = 2; y < 8; ++y) hits += img.pixel(x, y) == line;
    EXPECT_GE(hits, 1) << "column " << x;
  }
  // In a 64 x 64 placeholder (20, 10) is on neither diagonal, so this compares the fill colours.
  EXPECT_NE(Image::placeholder("b").pixel(20, 10), Image::placeholder("a").pixel(20, 10));
  EXPECT_EQ(Image::placeholder("a").pixels, Image::placeholder("a").pixels);
}

TEST(ImageFiles, DecodesPngJpegAndPaletteToRgbaTopRowFirst) {
  TempDir dir;
  Image src = gradient();
  ASSERT_TRUE(src.savePng(dir.path() + "rgba.png"));

  // A palette PNG and a JPEG, written through SDL2_image so the fixtures need no tool.
  SDL_Surface* indexed = SDL_CreateRGBSurfaceWithFormat(0, 2, 2, 8, SDL_PIXELFORMAT_INDEX8);
  ASSERT_NE(indexed, nullptr);
  SDL_Color colours[2] = {{255, 0, 0, 255}, {0, 0, 255, 255}};
  SDL_SetPaletteColors(indexed->format->palette, colours, 0, 2);
  auto* px = static_cast<uint8_t*>(indexed->pixels);
  px[0] = 0;
  px[1] = 1;
  // Rows are a pitch apart, which may be more than the width of 2, so the second row starts at the
  // pitch.
  px[indexed->pitch] = 1;
  px[indexed->pitch + 1] = 0;
  ASSERT_EQ(IMG_SavePNG(indexed, (dir.path() + "palette.png").c_str()), 0) << IMG_GetError();
  SDL_FreeSurface(indexed);

  SDL_Surface* rgb = SDL_CreateRGBSurfaceWithFormat(0, 16, 16, 24, SDL_PIXELFORMAT_RGB24);
  ASSERT_NE(rgb, nullptr);
  SDL_Rect top{0, 0, 16, 8}, bottom{0, 8, 16, 8};
  SDL_FillRect(rgb, &top, SDL_MapRGB(rgb->format, 230, 40, 40));
  SDL_FillRect(rgb, &bottom, SDL_MapRGB(rgb->format, 40, 40, 230));
  ASSERT_EQ(IMG_SaveJPG(rgb, (dir.path() + "photo.jpg").c_str(), 95), 0) << IMG_GetError();
  SDL_FreeSurface(rgb);

  Image png = Image::load(dir.path() + "rgba.png");
  ASSERT_EQ(png.width, 4);
  ASSERT_EQ(png.height, 3);
  // PNG is lossless, so the bytes must match exactly; colours multiplied by alpha on the way would
  // fail here.
  EXPECT_EQ(png.pixels, src.pixels);

  Image pal = Image::load(dir.path() + "palette.png");
  ASSERT_EQ(pal.width, 2);
  EXPECT_EQ(pal.pixel(0, 0), Rgba(255, 0, 0, 255));
  EXPECT_EQ(pal.pixel(1, 0), Rgba(0, 0, 255, 255));
  EXPECT_EQ(pal.pixel(0, 1), Rgba(0, 0, 255, 255));

  Image jpg = Image::load(dir.path() + "photo.jpg");
  ASSERT_EQ(jpg.width, 16);
  ASSERT_EQ(jpg.height, 16);
  // Rows 2 and 13 keep clear of the colour change at row 8, where JPEG compression can blur.
  EXPECT_LE(channelDistance(jpg.pixel(8, 2), Rgba(230, 40, 40, 255)), 12);   // top row first
  EXPECT_LE(channelDistance(jpg.pixel(8, 13), Rgba(40, 40, 230, 255)), 12);
}

TEST(ImageFiles, MissingOrCorruptFilesGiveAnEmptyImage) {
  Harness h;
  TempDir dir;
  // Eight bytes of genuine PNG signature and ten of text, so looking at the signature alone would
  // not reveal the damage.
  writeBytes(dir.path() + "broken.png", std::string("\x89PNG\r\n\x1a\nnot really", 18));
  writeBytes(dir.path() + "empty.jpg", "");
  for (const char* name : {"broken.png", "empty.jpg", "absent.png"}) {
    EXPECT_TRUE(Image::load(dir.path() + name).empty()) << name;
  }
  // An image without pixels cannot be saved, and the failure is reported by the return value.
  EXPECT_FALSE(Image().savePng(dir.path() + "nothing.png"));
}

namespace {

std::string readBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Overwrites bytes in place, highest first: 9000 in two bytes becomes 0x23, 0x28. The string does
// not grow, so at + bytes must lie within it.
void putBe(std::string& s, size_t at, uint32_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) s[at + i] = static_cast<char>((v >> (8 * (bytes - 1 - i))) & 0xff);
}

// The CRC-32 that PNG chunks carry, computed bit by bit over n bytes starting at from.
uint32_t crc32(const std::string& s, size_t from, size_t n) {
  uint32_t c = 0xffffffffu;
  for (size_t i = from; i < from + n; ++i) {
    c ^= static_cast<uint8_t>(s[i]);
    // 0u - (c & 1) is all ones when the low bit is set and zero otherwise, so the polynomial is
    // mixed in only for a set bit, without a branch.
    for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xedb88320u & (0u - (c & 1)));
  }
  return ~c;
}

// A real PNG whose header now declares w x h (the checksum fixed, so only the size is wrong).
std::string pngDeclaring(const std::string& png, uint32_t w, uint32_t h) {
  std::string s = png;
  // The signature takes 8 bytes, the chunk length 4 and the type 4, which puts the width at 16 and
  // the height at 20.
  putBe(s, 16, w, 4);
  putBe(s, 20, h, 4);
  // Must come after both sizes are written: the checksum covers the 4 type bytes and 13 header
  // bytes from offset 12, and is stored right behind them at 29.
  putBe(s, 29, crc32(s, 12, 17), 4);
  return s;
}

// A real JPEG whose frame header now declares w x h.
std::string jpegDeclaring(const std::string& jpg, uint32_t w, uint32_t h) {
  std::string s = jpg;
  // Finds the baseline frame marker. Two length bytes and one precision byte follow it, so the
  // height is at +5 and the width at +7, two bytes each.
  size_t sof = s.find("\xff\xc0");
  if (sof == std::string::npos) return "";
  putBe(s, sof + 5, h, 2);
  putBe(s, sof + 7, w, 2);
  return s;
}

}  // namespace

// A few corrupt bytes must not make the decoder allocate (and clear) gigabytes: the size a
// header declares is checked before decoding.
TEST(ImageFiles, HeadersDeclaringAHugeOrEmptyPictureAreRefusedBeforeDecoding) {
  TempDir dir;
  ASSERT_TRUE(Image::filled(2, 2, Rgba(10, 20, 30, 255)).savePng(dir.path() + "small.png"));
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 16, 16, 24, SDL_PIXELFORMAT_RGB24);
  ASSERT_NE(s, nullptr);
  ASSERT_EQ(IMG_SaveJPG(s, (dir.path() + "small.jpg").c_str(), 90), 0);
  SDL_FreeSurface(s);
  const std::string png = readBytes(dir.path() + "small.png");
  const std::string jpg = readBytes(dir.path() + "small.jpg");
  // Confirms that the header chunk sits where pngDeclaring writes.
  ASSERT_EQ(png.compare(12, 4, "IHDR"), 0);
  ASSERT_EQ(jpegDeclaring(jpg, 16, 16), jpg);  // the frame header was found

  // At four bytes a pixel, 16384 x 16384 would need 1 GiB and 9000 x 9000 about 324 MB, all from
  // files of a few bytes.
  struct Case {
    const char* name;
    std::string bytes;
    bool refused;  // by its declared size, else handed to the decoder
  } cases[] = {
      {"png of 16384 x 16384", pngDeclaring(png, 16384, 16384), true},
      {"png of 100000 x 1000", pngDeclaring(png, 100000, 1000), true},
      {"png of width 0", pngDeclaring(png, 0, 2), true},
      {"jpeg of 9000 x 9000", jpegDeclaring(jpg, 9000, 9000), true},
      {"jpeg of height 0", jpegDeclaring(jpg, 16, 0), true},
      {"png of a sane size but too little data", pngDeclaring(png, 100, 100), false},
      {"the untouched png", png, false},
      {"the untouched jpeg", jpg, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::string error;
    Image img = Image::decode(reinterpret_cast<const uint8_t*>(c.bytes.data()), c.bytes.size(), c.name, &error);
    // The message tells a refusal by size from any later decoder failure. The 100 x 100 case may
    // still fail to decode, but not with this text.
    EXPECT_EQ(error.find("unusable size") != std::string::npos, c.refused) << error;
    if (c.refused) {
      EXPECT_TRUE(img.empty());
    }
  }
  EXPECT_EQ(Image::decode(reinterpret_cast<const uint8_t*>(png.data()), png.size(), "png").width, 2);
  EXPECT_EQ(Image::decode(reinterpret_cast<const uint8_t*>(jpg.data()), jpg.size(), "jpg").width, 16);
}

TEST(TextureCache, MissingFileBecomesAPlaceholderLoggedOncePerName) {
  // Declared before the harness so that the directory outlives the engine that reads from it.
  TempDir content;
  ASSERT_TRUE(gradient().savePng(content.path() + "real.png"));
  // This file exists but cannot be decoded, unlike the missing one; both must end as placeholders.
  writeBytes(content.path() + "junk.png", "junk");
  HarnessOptions o;
  o.contentRoot = content.path();
  Harness h(o);
  TextureCache& cache = TextureCache::instance();

  Texture* real = cache.add("real.png");
  ASSERT_NE(real, nullptr);
  EXPECT_FALSE(real->isPlaceholder());
  EXPECT_EQ(real->size(), Size(4, 3));
  EXPECT_EQ(cache.add("real.png"), real);
  EXPECT_EQ(cache.get("real.png"), real);

  Texture* missing = cache.add("nope/missing.png");
  Texture* again = cache.add("nope/missing.png");
  Texture* junk = cache.add("junk.png");
  // No such file exists, so the given size shapes the placeholder instead of the default 64 x 64.
  Texture* sized = cache.add("sheet.png", Size(128, 32));
  EXPECT_EQ(missing, again);
  EXPECT_TRUE(missing->isPlaceholder());
  EXPECT_TRUE(junk->isPlaceholder());
  EXPECT_EQ(missing->size(), Size(64, 64));
  EXPECT_EQ(sized->size(), Size(128, 32));
  // The pattern is hashed from the name passed to add, not from a full path, so it is the same
  // under any content root.
  EXPECT_EQ(missing->image().pixels, Image::placeholder("nope/missing.png").pixels);
  EXPECT_EQ(h.log().count("nope/missing.png"), 1);
  EXPECT_EQ(h.log().count("junk.png"), 1);  // the decoder adds no line of its own
  EXPECT_EQ(cache.get("never-added.png"), nullptr);

  // Only textures nobody else holds are dropped.
  RefPtr<Texture> held = junk;
  h.step();  // the creation references end with the frame
  // Must follow the step above: until the creation references are gone, every texture would still
  // count as held.
  cache.removeUnused();
  EXPECT_EQ(cache.get("junk.png"), junk);
  // The file is still on disk, so a null result shows that get only looks up and never loads.
  EXPECT_EQ(cache.get("real.png"), nullptr);
  EXPECT_EQ(cache.get("nope/missing.png"), nullptr);
}

TEST(TextureCache, WhiteTextureIsOneOpaqueWhiteTexel) {
  Harness h;
  Texture* w = TextureCache::instance().white();
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->size(), Size(1, 1));
  EXPECT_EQ(w->sample(0.5f, 0.5f), Rgba(255, 255, 255, 255));
  // Being the same object on each call lets untextured shapes share one batch, as batches compare
  // textures.
  EXPECT_EQ(TextureCache::instance().white(), w);
}
