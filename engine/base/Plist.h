#pragma once
// XML property lists (sprite sheets, particle systems) read into a small value tree.
// Accessors check types: a missing key or a value of the wrong type gives the default.
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/base/Math.h"

namespace engine {

class PlistValue {
 public:
  // None: absent, or a <data> element (embedded data is not read).
  enum class Type { None, Dict, Array, String, Integer, Real, Bool, Date };

  PlistValue() = default;
  static PlistValue makeString(std::string s, Type type = Type::String);
  static PlistValue makeInteger(int64_t v);
  static PlistValue makeReal(double v);
  static PlistValue makeBool(bool v);
  static PlistValue makeDict();
  static PlistValue makeArray();

  Type type() const { return type_; }
  bool isNone() const { return type_ == Type::None; }
  bool isDict() const { return type_ == Type::Dict; }
  bool isArray() const { return type_ == Type::Array; }
  bool isString() const { return type_ == Type::String; }
  // Integer, real or bool.
  bool isNumber() const;

  // String and date give their text; anything else the default.
  std::string asString(const std::string& def = "") const;
  // Integer, real (truncated) and bool (0/1) convert among themselves; strings do not.
  int64_t asInt64(int64_t def = 0) const;
  int asInt(int def = 0) const;
  double asDouble(double def = 0) const;
  float asFloat(float def = 0) const;
  bool asBool(bool def = false) const;

  // Dict lookup: a None value when missing or when this is not a dict.
  const PlistValue& operator[](const std::string& key) const;
  bool has(const std::string& key) const;
  // Array element: a None value out of range or when this is not an array.
  const PlistValue& operator[](size_t index) const;
  // Elements of an array or entries of a dict; 0 otherwise.
  size_t size() const;

  // Shorthands for a member of a dict.
  std::string getString(const std::string& key, const std::string& def = "") const {
    return (*this)[key].asString(def);
  }
  int getInt(const std::string& key, int def = 0) const { return (*this)[key].asInt(def); }
  float getFloat(const std::string& key, float def = 0) const { return (*this)[key].asFloat(def); }
  double getDouble(const std::string& key, double def = 0) const {
    return (*this)[key].asDouble(def);
  }
  bool getBool(const std::string& key, bool def = false) const { return (*this)[key].asBool(def); }

  // In document order; empty unless a dict / an array.
  const std::vector<std::pair<std::string, PlistValue>>& entries() const { return entries_; }
  const std::vector<PlistValue>& items() const { return items_; }

  // Building (used by the parser). set replaces an existing key.
  void set(const std::string& key, PlistValue value);
  void push(PlistValue value);

 private:
  Type type_ = Type::None;
  std::string text_;
  int64_t integer_ = 0;
  double real_ = 0;
  std::vector<std::pair<std::string, PlistValue>> entries_;
  std::vector<PlistValue> items_;
};

// Parses a whole document ("<plist><dict>…</dict></plist>", or a bare value element).
// nullopt with a message in *error for malformed XML or an ill-formed property list.
std::optional<PlistValue> parsePlist(const std::string& xml, std::string* error = nullptr);

// The brace strings of sprite sheets: "{x,y}", "{w,h}" and "{{x,y},{w,h}}" (spaces allowed).
std::optional<Vec2> parsePlistPoint(const std::string& s);
std::optional<Size> parsePlistSize(const std::string& s);
std::optional<Rect> parsePlistRect(const std::string& s);

}  // namespace engine
