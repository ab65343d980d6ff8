/*
 * Reads RapidJSON values without tripping the library's type assertions. The get functions find a
 * key through member and pass the value to the matching as function, so a missing key and an
 * unsuitable value both end in the caller's default. Integer reads and the Int case of wrongType
 * share integral, which decides what counts as a whole number.
 */
#include "engine/base/Json.h"

#include <rapidjson/error/en.h>

#include <cfloat>
#include <climits>
#include <cmath>

namespace engine {
namespace json {
namespace {

// Writes out only when it returns true; the callers leave their variable unset and read it only
// then.
bool integral(const rapidjson::Value& v, double lo, double hi, int64_t& out) {
  if (v.IsInt64()) {
    int64_t i = v.GetInt64();
    if (static_cast<double>(i) < lo || static_cast<double>(i) > hi) return false;
    out = i;
    return true;
  }
  if (!v.IsNumber()) return false;  // uint64 beyond int64 and doubles land here
  double d = v.GetDouble();
  // The range is tested before the cast below, because converting an out-of-range double to an
  // integer is undefined. With int limits 1e3 passes as 1000, while 2.5 differs from its floor and
  // fails.
  if (!std::isfinite(d) || d != std::floor(d) || d < lo || d > hi) return false;
  out = static_cast<int64_t>(d);
  return true;
}

}  // namespace

bool parse(const std::string& text, rapidjson::Document& out, std::string* error) {
  // The length is passed, so a zero byte in the text does not end it early. Anything but
  // whitespace after the first value is an error.
  out.Parse<rapidjson::kParseIterativeFlag>(text.data(), text.size());
  if (!out.HasParseError()) return true;
  if (error) {
    size_t offset = out.GetErrorOffset();
    int line = 1, column = 1;
    for (size_t i = 0; i < offset && i < text.size(); ++i) {
      if (text[i] == '\n') {
        ++line;
        column = 1;
      } else {
        ++column;
      }
    }
    *error = "line " + std::to_string(line) + ", column " + std::to_string(column) + ": " +
             rapidjson::GetParseError_En(out.GetParseError());
  }
  // A caller that goes on after a failure finds a null value, for which the getters give their
  // defaults.
  out.SetNull();
  return false;
}

// FindMember may only be called on an object, hence the test. The pointer refers into the document
// and lasts only as long as that value is unchanged.
const rapidjson::Value* member(const rapidjson::Value& obj, const char* key) {
  if (!obj.IsObject()) return nullptr;
  auto it = obj.FindMember(key);
  return it == obj.MemberEnd() ? nullptr : &it->value;
}

// A key whose value is null counts as present.
bool has(const rapidjson::Value& obj, const char* key) { return member(obj, key) != nullptr; }

int asInt(const rapidjson::Value& v, int def) {
  int64_t i;
  return integral(v, INT_MIN, INT_MAX, i) ? static_cast<int>(i) : def;
}

int64_t asInt64(const rapidjson::Value& v, int64_t def) {
  int64_t i;
  // Doubles only up to 2^63 exclusive convert safely.
  return integral(v, -9223372036854775808.0, 9223372036854774784.0, i) ? i : def;
}

float asFloat(const rapidjson::Value& v, float def) {
  if (!v.IsNumber()) return def;
  double d = v.GetDouble();
  // 1e39 exceeds FLT_MAX and gives def; a NaN fails the comparison and does too.
  return std::fabs(d) <= FLT_MAX ? static_cast<float>(d) : def;  // no float infinity from a typo
}

double asDouble(const rapidjson::Value& v, double def) { return v.IsNumber() ? v.GetDouble() : def; }

bool asBool(const rapidjson::Value& v, bool def) { return v.IsBool() ? v.GetBool() : def; }

std::string asString(const rapidjson::Value& v, const std::string& def) {
  // Copies by length, so a string with an escaped zero character inside is kept whole.
  return v.IsString() ? std::string(v.GetString(), v.GetStringLength()) : def;
}

int getInt(const rapidjson::Value& obj, const char* key, int def) {
  const auto* m = member(obj, key);
  return m ? asInt(*m, def) : def;
}
int64_t getInt64(const rapidjson::Value& obj, const char* key, int64_t def) {
  const auto* m = member(obj, key);
  return m ? asInt64(*m, def) : def;
}
float getFloat(const rapidjson::Value& obj, const char* key, float def) {
  const auto* m = member(obj, key);
  return m ? asFloat(*m, def) : def;
}
double getDouble(const rapidjson::Value& obj, const char* key, double def) {
  const auto* m = member(obj, key);
  return m ? asDouble(*m, def) : def;
}
bool getBool(const rapidjson::Value& obj, const char* key, bool def) {
  const auto* m = member(obj, key);
  return m ? asBool(*m, def) : def;
}
std::string getString(const rapidjson::Value& obj, const char* key, const std::string& def) {
  const auto* m = member(obj, key);
  return m ? asString(*m, def) : def;
}
// An empty array is returned as a valid pointer, so null means missing or another type, not empty.
const rapidjson::Value* getArray(const rapidjson::Value& obj, const char* key) {
  const auto* m = member(obj, key);
  return m && m->IsArray() ? m : nullptr;
}
const rapidjson::Value* getObject(const rapidjson::Value& obj, const char* key) {
  const auto* m = member(obj, key);
  return m && m->IsObject() ? m : nullptr;
}

// A missing key is not wrong, but a null value is, for each kind.
bool wrongType(const rapidjson::Value& obj, const char* key, Kind kind) {
  const auto* m = member(obj, key);
  if (!m) return false;
  switch (kind) {
    case Kind::Int: {
      int64_t i;
      // Uses the int range: 2.0 is fine, while 2.5 and 3000000000 are reported, though getInt64
      // would read the latter.
      return !integral(*m, INT_MIN, INT_MAX, i);
    }
    case Kind::Number: return !m->IsNumber();
    case Kind::Bool: return !m->IsBool();
    case Kind::String: return !m->IsString();
    case Kind::Array: return !m->IsArray();
    case Kind::Object: return !m->IsObject();
  }
  return true;
}

}  // namespace json
}  // namespace engine
