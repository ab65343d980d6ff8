/*
 * Small structs passed by value for geometry and colour, with no shared state. Rectangles are
 * built from points and sizes, and an Affine maps points, directions and whole rectangles;
 * transforms are combined by multiplication, with the right-hand one applied first. Colours are
 * held as bytes and turned into floats for arithmetic, then clamped and rounded on the way back.
 * Equality is exact throughout, so computed floats that differ by rounding compare as different.
 */
#pragma once
// Value types of the engine: design points, y up, angles in degrees clockwise.
#include <algorithm>
#include <cmath>
#include <cstdint>

namespace engine {

constexpr float kPi = 3.14159265358979323846f;
inline float degToRad(float d) { return d * kPi / 180.0f; }
inline float radToDeg(float r) { return r * 180.0f / kPi; }

struct Vec2 {
  float x = 0, y = 0;
  constexpr Vec2() = default;
  constexpr Vec2(float x_, float y_) : x(x_), y(y_) {}
  Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
  Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
  Vec2 operator-() const { return {-x, -y}; }
  Vec2 operator*(float s) const { return {x * s, y * s}; }
  // Does not test for zero: dividing by it gives infinities or NaN.
  Vec2 operator/(float s) const { return {x / s, y / s}; }
  Vec2& operator+=(Vec2 o) { x += o.x; y += o.y; return *this; }
  Vec2& operator-=(Vec2 o) { x -= o.x; y -= o.y; return *this; }
  Vec2& operator*=(float s) { x *= s; y *= s; return *this; }
  bool operator==(Vec2 o) const { return x == o.x && y == o.y; }
  bool operator!=(Vec2 o) const { return !(*this == o); }
  float length() const { return std::sqrt(x * x + y * y); }
  float lengthSquared() const { return x * x + y * y; }
  float distance(Vec2 o) const { return (*this - o).length(); }
  float dot(Vec2 o) const { return x * o.x + y * o.y; }
  // Positive when o lies counter-clockwise from this vector, with y up: (1, 0) and (0, 1) give 1,
  // swapped they give -1.
  float cross(Vec2 o) const { return x * o.y - y * o.x; }
  Vec2 normalized() const {
    float l = length();
    // The zero vector stays zero instead of becoming NaN.
    return l > 0 ? Vec2(x / l, y / l) : Vec2();
  }
  // Linear interpolation towards o.
  Vec2 lerp(Vec2 o, float t) const { return {x + (o.x - x) * t, y + (o.y - y) * t}; }
};
inline Vec2 operator*(float s, Vec2 v) { return v * s; }

struct Size {
  float width = 0, height = 0;
  constexpr Size() = default;
  constexpr Size(float w, float h) : width(w), height(h) {}
  bool operator==(Size o) const { return width == o.width && height == o.height; }
  bool operator!=(Size o) const { return !(*this == o); }
  Size operator*(float s) const { return {width * s, height * s}; }
};

// The origin is the corner with the smallest x and y, which with y up is the bottom left. This
// holds only for sizes that are not negative; nothing here normalizes them.
struct Rect {
  Vec2 origin;
  Size size;
  constexpr Rect() = default;
  constexpr Rect(float x, float y, float w, float h) : origin(x, y), size(w, h) {}
  constexpr Rect(Vec2 o, Size s) : origin(o), size(s) {}
  float minX() const { return origin.x; }
  float minY() const { return origin.y; }
  float maxX() const { return origin.x + size.width; }
  float maxY() const { return origin.y + size.height; }
  float midX() const { return origin.x + size.width / 2; }
  float midY() const { return origin.y + size.height / 2; }
  bool isEmpty() const { return size.width <= 0 || size.height <= 0; }
  // Edges included, as touch tests expect.
  bool containsPoint(Vec2 p) const {
    return p.x >= minX() && p.x <= maxX() && p.y >= minY() && p.y <= maxY();
  }
  bool intersectsRect(const Rect& o) const {
    // Touching edges count as intersecting: a 10 by 10 rectangle at the origin meets one starting
    // at x = 10, though intersection gives an empty rectangle for that pair.
    return !(maxX() < o.minX() || o.maxX() < minX() || maxY() < o.minY() || o.maxY() < minY());
  }
  // Empty rectangles are not skipped: a default Rect joined with {5, 5, 2, 2} gives {0, 0, 7, 7}.
  // Start from the first real rectangle when gathering bounds.
  Rect unionWith(const Rect& o) const {
    float x0 = std::min(minX(), o.minX()), y0 = std::min(minY(), o.minY());
    float x1 = std::max(maxX(), o.maxX()), y1 = std::max(maxY(), o.maxY());
    return {x0, y0, x1 - x0, y1 - y0};
  }
  // Empty rect at the origin when they do not overlap.
  Rect intersection(const Rect& o) const {
    float x0 = std::max(minX(), o.minX()), y0 = std::max(minY(), o.minY());
    float x1 = std::min(maxX(), o.maxX()), y1 = std::min(maxY(), o.maxY());
    // Shared edges have no area and count as no overlap. {0, 0, 10, 10} and {6, 4, 10, 10} pass
    // this test with corners (6, 4) and (10, 10), giving {6, 4, 4, 6}.
    if (x1 <= x0 || y1 <= y0) return {};
    return {x0, y0, x1 - x0, y1 - y0};
  }
  bool operator==(const Rect& o) const { return origin == o.origin && size == o.size; }
  bool operator!=(const Rect& o) const { return !(*this == o); }
};

// 2D affine transform: x' = a x + c y + tx, y' = b x + d y + ty.
struct Affine {
  // (a, b) is where the x unit vector goes and (c, d) where the y unit vector goes; the defaults
  // are the identity.
  float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

  static Affine identity() { return {}; }
  static Affine translation(float x, float y) { return {1, 0, 0, 1, x, y}; }
  static Affine scaling(float sx, float sy) { return {sx, 0, 0, sy, 0, 0}; }
  // Clockwise rotation in degrees (y up).
  static Affine rotation(float degrees) {
    float r = degToRad(degrees), cs = std::cos(r), sn = std::sin(r);
    // At 90 degrees cs is about 0 and sn is 1, so (1, 0) goes to (0, -1): right turns to down,
    // which is clockwise with y up.
    return {cs, -sn, sn, cs, 0, 0};
  }
  Vec2 apply(Vec2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
  // Applies only the linear part (directions, sizes).
  Vec2 applyVector(Vec2 v) const { return {a * v.x + c * v.y, b * v.x + d * v.y}; }
  // (this * o)(p) == this(o(p)): o is applied first.
  Affine operator*(const Affine& o) const {
    // Order matters: translation(10, 0) * scaling(2, 2) sends (1, 1) to (12, 2), while the swapped
    // product sends it to (22, 2).
    return {a * o.a + c * o.b,      b * o.a + d * o.b,      a * o.c + c * o.d,
            b * o.c + d * o.d,      a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty};
  }
  // The factor by which areas grow; negative when the transform mirrors.
  float determinant() const { return a * d - b * c; }
  // inverted uses the same limit, and the two must stay in step for this test to predict its
  // result.
  bool invertible() const { return std::fabs(determinant()) > 1e-12f; }
  // Identity-free zero transform when not invertible (callers test invertible()).
  Affine inverted() const {
    float det = determinant();
    if (std::fabs(det) <= 1e-12f) return {0, 0, 0, 0, 0, 0};
    float id = 1.0f / det;
    // The translation is undone through the inverted linear part. For a scale of 2 and tx = 10,
    // det is 4, the new a is 2 / 4 = 0.5 and the new tx is -20 / 4 = -5, so 12 goes back to 1.
    return {d * id, -b * id, -c * id, a * id, (c * ty - d * tx) * id, (b * tx - a * ty) * id};
  }
  // Axis-aligned bounds of a rectangle after the transform.
  Rect applyRect(const Rect& r) const {
    // All four corners are needed, since a rotation can make any of them the extreme one. {0, 0,
    // 2, 1} turned by 90 degrees becomes about {0, -2, 1, 2}; a mirroring transform still gives
    // sizes that are not negative.
    Vec2 p[4] = {apply({r.minX(), r.minY()}), apply({r.maxX(), r.minY()}),
                 apply({r.minX(), r.maxY()}), apply({r.maxX(), r.maxY()})};
    float x0 = p[0].x, x1 = p[0].x, y0 = p[0].y, y1 = p[0].y;
    for (auto& q : p) {
      x0 = std::min(x0, q.x); x1 = std::max(x1, q.x);
      y0 = std::min(y0, q.y); y1 = std::max(y1, q.y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
  }
};

struct Rgb {
  uint8_t r = 255, g = 255, b = 255;
  constexpr Rgb() = default;
  constexpr Rgb(uint8_t r_, uint8_t g_, uint8_t b_) : r(r_), g(g_), b(b_) {}
  bool operator==(Rgb o) const { return r == o.r && g == o.g && b == o.b; }
  bool operator!=(Rgb o) const { return !(*this == o); }
  static constexpr Rgb white() { return {255, 255, 255}; }
  static constexpr Rgb black() { return {0, 0, 0}; }
};

struct Rgba {
  uint8_t r = 255, g = 255, b = 255, a = 255;
  constexpr Rgba() = default;
  constexpr Rgba(uint8_t r_, uint8_t g_, uint8_t b_, uint8_t a_) : r(r_), g(g_), b(b_), a(a_) {}
  // Not explicit, so an Rgb can be passed where an Rgba is wanted and becomes opaque.
  constexpr Rgba(Rgb c, uint8_t a_ = 255) : r(c.r), g(c.g), b(c.b), a(a_) {}
  Rgb rgb() const { return {r, g, b}; }
  bool operator==(Rgba o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }
  bool operator!=(Rgba o) const { return !(*this == o); }
};

// 1.0 stands for byte 255. Values may leave the range 0 to 1 during arithmetic; only toRgba clamps
// them.
struct RgbaF {
  float r = 1, g = 1, b = 1, a = 1;
  constexpr RgbaF() = default;
  constexpr RgbaF(float r_, float g_, float b_, float a_) : r(r_), g(g_), b(b_), a(a_) {}
  static RgbaF from(Rgba c) { return {c.r / 255.f, c.g / 255.f, c.b / 255.f, c.a / 255.f}; }
  Rgba toRgba() const {
    // Clamping comes first because a value outside 0 to 255 would wrap in the byte: 1.7 gives 255.
    // Rounding lets a byte survive the trip through from and back, and takes 0.5 to 128.
    auto q = [](float v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.f, 1.f) * 255.f)); };
    return {q(r), q(g), q(b), q(a)};
  }
  // Tints channel by channel, alpha included: opaque white changes nothing, and two alphas of 0.5
  // give 0.25.
  RgbaF operator*(const RgbaF& o) const { return {r * o.r, g * o.g, b * o.b, a * o.a}; }
  bool operator==(const RgbaF& o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }
};

}  // namespace engine
