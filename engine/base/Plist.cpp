/*
 * Turns XML property list text into a tree of PlistValue nodes, and reads brace strings into
 * points, sizes and rectangles. parsePlist has tinyxml2 build a DOM, steps inside an optional
 * plist wrapper and hands one element to a recursive walk, which builds the tree with the make
 * functions, set and push. An error unwinds through false returns, so the caller gets a whole tree
 * or nullopt. Readers can chain lookups without null checks, because a failed lookup yields a
 * shared None value whose conversions return the default.
 */
#include "engine/base/Plist.h"

#include <tinyxml2.h>

#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstring>

namespace engine {
namespace {

// Allocated once and not deleted, so a reference handed out by a failed lookup stays valid even
// while other statics are destroyed at exit.
const PlistValue& none() {
  static const PlistValue* v = new PlistValue();
  return *v;
}

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// Null text, which tinyxml2 gives for an element without text, becomes an empty string; the number
// parsers then reject it.
std::string trimmed(const char* text) {
  std::string s = text ? text : "";
  size_t b = 0, e = s.size();
  while (b < e && isSpace(s[b])) ++b;
  while (e > b && isSpace(s[e - 1])) --e;
  return s.substr(b, e - b);
}

// Locale-independent, the whole text must be the number.
bool parseDouble(const std::string& s, double& out) {
  const char* b = s.data();
  const char* e = b + s.size();
  // from_chars accepts a leading minus but not a plus, so the plus is stepped over by hand.
  if (b != e && *b == '+') ++b;
  if (b == e) return false;
  auto r = std::from_chars(b, e, out);
  // The end check rejects trailing text such as "12px", and isfinite rejects "inf" and "nan",
  // which from_chars accepts.
  return r.ec == std::errc() && r.ptr == e && std::isfinite(out);
}

bool parseInt64(const std::string& s, int64_t& out) {
  const char* b = s.data();
  const char* e = b + s.size();
  if (b != e && *b == '+') ++b;
  if (b == e) return false;
  auto r = std::from_chars(b, e, out);
  // A value beyond 64 bits sets r.ec and fails. "1.0" also fails, since parsing stops at the dot
  // before the end.
  return r.ec == std::errc() && r.ptr == e;
}

struct Parser {
  std::string error;

  // Returns false so that a caller can record the message and give up in one statement.
  bool fail(const tinyxml2::XMLElement* at, const std::string& what) {
    error = "line " + std::to_string(at->GetLineNum()) + ": " + what;
    return false;
  }

  // Calls itself for each child of a dict or array. On failure out may hold a half-built
  // container, which parsePlist discards.
  bool value(const tinyxml2::XMLElement* el, PlistValue& out) {
    const char* name = el->Name();
    if (std::strcmp(name, "dict") == 0) {
      out = PlistValue::makeDict();
      for (auto* k = el->FirstChildElement(); k; k = k->NextSiblingElement()) {
        if (std::strcmp(k->Name(), "key") != 0) return fail(k, std::string("expected <key>, got <") + k->Name() + ">");
        auto* v = k->NextSiblingElement();
        if (!v) return fail(k, "key without a value");
        PlistValue child;
        if (!value(v, child)) return false;
        // An element without text is stored under the empty key. A repeated key keeps its first
        // position and takes the last value.
        out.set(k->GetText() ? k->GetText() : "", std::move(child));
        // Steps onto the value, so the loop's own advance lands on the next key: from key a over
        // its value to key b.
        k = v;
      }
      return true;
    }
    if (std::strcmp(name, "array") == 0) {
      out = PlistValue::makeArray();
      for (auto* c = el->FirstChildElement(); c; c = c->NextSiblingElement()) {
        PlistValue child;
        if (!value(c, child)) return false;
        out.push(std::move(child));
      }
      return true;
    }
    if (std::strcmp(name, "string") == 0) {
      // String text is kept with its outer spaces, unlike dates and numbers, which are trimmed.
      out = PlistValue::makeString(el->GetText() ? el->GetText() : "");
      return true;
    }
    if (std::strcmp(name, "date") == 0) {
      out = PlistValue::makeString(trimmed(el->GetText()), PlistValue::Type::Date);
      return true;
    }
    if (std::strcmp(name, "integer") == 0) {
      int64_t v;
      std::string t = trimmed(el->GetText());
      if (!parseInt64(t, v)) return fail(el, "bad integer \"" + t + "\"");
      out = PlistValue::makeInteger(v);
      return true;
    }
    if (std::strcmp(name, "real") == 0) {
      double v;
      std::string t = trimmed(el->GetText());
      if (!parseDouble(t, v)) return fail(el, "bad real \"" + t + "\"");
      out = PlistValue::makeReal(v);
      return true;
    }
    if (std::strcmp(name, "true") == 0 || std::strcmp(name, "false") == 0) {
      out = PlistValue::makeBool(name[0] == 't');
      return true;
    }
    if (std::strcmp(name, "data") == 0) {
      // The None child is still stored, so has() is true for its key and in an array it keeps the
      // later indices in place.
      out = PlistValue();
      return true;
    }
    return fail(el, std::string("unknown element <") + name + ">");
  }
};

// Cursor over a brace string.
struct Braces {
  // Held by reference, so the string must outlive the cursor.
  const std::string& s;
  size_t i = 0;
  void skip() {
    while (i < s.size() && isSpace(s[i])) ++i;
  }
  // Leading spaces are consumed even when the character does not match; the character itself is
  // consumed only on a match.
  bool eat(char c) {
    skip();
    if (i < s.size() && s[i] == c) {
      ++i;
      return true;
    }
    return false;
  }
  bool number(float& out) {
    skip();
    // The token runs up to a comma, brace or space. For "{,2}" it is empty, and parseDouble fails.
    size_t b = i;
    while (i < s.size() && s[i] != ',' && s[i] != '}' && s[i] != '{' && !isSpace(s[i])) ++i;
    double d;
    if (!parseDouble(s.substr(b, i - b), d)) return false;
    out = static_cast<float>(d);
    return true;
  }
  // The && chain runs left to right and stops at the first mismatch, so a may be written when the
  // pair fails.
  bool pair(float& a, float& b) { return eat('{') && number(a) && eat(',') && number(b) && eat('}'); }
  bool end() {
    skip();
    return i == s.size();
  }
};

}  // namespace

PlistValue PlistValue::makeString(std::string s, Type type) {
  PlistValue v;
  v.type_ = type;
  v.text_ = std::move(s);
  return v;
}
PlistValue PlistValue::makeInteger(int64_t i) {
  PlistValue v;
  v.type_ = Type::Integer;
  v.integer_ = i;
  return v;
}
PlistValue PlistValue::makeReal(double d) {
  PlistValue v;
  v.type_ = Type::Real;
  v.real_ = d;
  return v;
}
PlistValue PlistValue::makeBool(bool b) {
  PlistValue v;
  v.type_ = Type::Bool;
  // Shares integer_ with Integer, which lets the conversions treat both types alike.
  v.integer_ = b ? 1 : 0;
  return v;
}
PlistValue PlistValue::makeDict() {
  PlistValue v;
  v.type_ = Type::Dict;
  return v;
}
PlistValue PlistValue::makeArray() {
  PlistValue v;
  v.type_ = Type::Array;
  return v;
}

bool PlistValue::isNumber() const {
  return type_ == Type::Integer || type_ == Type::Real || type_ == Type::Bool;
}

std::string PlistValue::asString(const std::string& def) const {
  return (type_ == Type::String || type_ == Type::Date) ? text_ : def;
}

int64_t PlistValue::asInt64(int64_t def) const {
  switch (type_) {
    case Type::Integer:
    case Type::Bool:
      return integer_;
    case Type::Real:
      // Out of range would be undefined; such a value is as good as missing.
      if (real_ >= -9.2e18 && real_ <= 9.2e18) return static_cast<int64_t>(real_);
      return def;
    default:
      return def;
  }
}

// A real is truncated toward zero first, so 3.9 gives 3; 3000000000 does not fit and gives the
// default.
int PlistValue::asInt(int def) const {
  if (!isNumber()) return def;
  int64_t v = asInt64(def);
  if (v > INT32_MAX || v < INT32_MIN) return def;
  return static_cast<int>(v);
}

double PlistValue::asDouble(double def) const {
  switch (type_) {
    case Type::Integer:
    case Type::Bool:
      return static_cast<double>(integer_);
    case Type::Real:
      return real_;
    default:
      return def;
  }
}

float PlistValue::asFloat(float def) const {
  if (!isNumber()) return def;
  double d = asDouble(def);
  // A NaN fails this comparison too, so it gives the default, as do infinities and magnitudes
  // above FLT_MAX.
  return std::fabs(d) <= FLT_MAX ? static_cast<float>(d) : def;
}

bool PlistValue::asBool(bool def) const {
  // Tested without truncation: 0.5 is true here although asInt gives 0.
  if (type_ == Type::Real) return real_ != 0;
  if (type_ == Type::Integer || type_ == Type::Bool) return integer_ != 0;
  return def;
}

// Linear search. The reference points into entries_, so adding a key to this dict later can
// invalidate it.
const PlistValue& PlistValue::operator[](const std::string& key) const {
  for (const auto& e : entries_) {
    if (e.first == key) return e.second;
  }
  return none();
}

bool PlistValue::has(const std::string& key) const {
  for (const auto& e : entries_) {
    if (e.first == key) return true;
  }
  return false;
}

const PlistValue& PlistValue::operator[](size_t index) const {
  return index < items_.size() ? items_[index] : none();
}

size_t PlistValue::size() const {
  if (type_ == Type::Dict) return entries_.size();
  if (type_ == Type::Array) return items_.size();
  return 0;
}

// Leaves the type alone, so the value should come from makeDict; size() counts entries only for
// that type.
void PlistValue::set(const std::string& key, PlistValue value) {
  for (auto& e : entries_) {
    if (e.first == key) {
      e.second = std::move(value);
      return;
    }
  }
  entries_.emplace_back(key, std::move(value));
}

void PlistValue::push(PlistValue value) { items_.push_back(std::move(value)); }

std::optional<PlistValue> parsePlist(const std::string& xml, std::string* error) {
  tinyxml2::XMLDocument doc;
  if (doc.Parse(xml.data(), xml.size()) != tinyxml2::XML_SUCCESS) {
    if (error) *error = doc.ErrorStr() ? doc.ErrorStr() : "malformed XML";
    return std::nullopt;
  }
  const tinyxml2::XMLElement* root = doc.RootElement();
  if (!root) {
    if (error) *error = "no root element";
    return std::nullopt;
  }
  if (std::strcmp(root->Name(), "plist") == 0) {
    const tinyxml2::XMLElement* inner = root->FirstChildElement();
    if (!inner) {
      if (error) *error = "empty <plist>";
      return std::nullopt;
    }
    // Only the first element inside the wrapper is read; siblings after it are ignored.
    root = inner;
  }
  Parser p;
  PlistValue v;
  if (!p.value(root, v)) {
    if (error) *error = p.error;
    return std::nullopt;
  }
  return v;
}

std::optional<Vec2> parsePlistPoint(const std::string& s) {
  Braces b{s};
  float x, y;
  if (!b.pair(x, y) || !b.end()) return std::nullopt;
  return Vec2(x, y);
}

std::optional<Size> parsePlistSize(const std::string& s) {
  Braces b{s};
  float w, h;
  if (!b.pair(w, h) || !b.end()) return std::nullopt;
  return Size(w, h);
}

std::optional<Rect> parsePlistRect(const std::string& s) {
  Braces b{s};
  float x, y, w, h;
  // For "{{10,20},{30,40}}" this eats the outer brace, reads 10 and 20, eats the comma, reads 30
  // and 40, then needs the closing brace and nothing but spaces after it.
  if (!b.eat('{') || !b.pair(x, y) || !b.eat(',') || !b.pair(w, h) || !b.eat('}') || !b.end())
    return std::nullopt;
  return Rect(x, y, w, h);
}

}  // namespace engine
