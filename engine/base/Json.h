#pragma once
// Checked access to RapidJSON values: every getter checks the member's type first and
// gives the default when it is missing or of another type, so no input can crash a reader.
#include <rapidjson/document.h>

#include <cstdint>
#include <string>

namespace engine {
namespace json {

// Parses a whole document (iteratively: deep nesting cannot overflow the stack).
// false with "line L, column C: message" in *error.
bool parse(const std::string& text, rapidjson::Document& out, std::string* error = nullptr);

// The member, or nullptr when obj is not an object or has no such key.
const rapidjson::Value* member(const rapidjson::Value& obj, const char* key);
bool has(const rapidjson::Value& obj, const char* key);

// Values. Integers accept any number with an integral value in range (2.0 is 2);
// floats accept any number; bools only true/false.
int asInt(const rapidjson::Value& v, int def = 0);
int64_t asInt64(const rapidjson::Value& v, int64_t def = 0);
float asFloat(const rapidjson::Value& v, float def = 0);
double asDouble(const rapidjson::Value& v, double def = 0);
bool asBool(const rapidjson::Value& v, bool def = false);
std::string asString(const rapidjson::Value& v, const std::string& def = "");

// Members of an object, by the same rules.
int getInt(const rapidjson::Value& obj, const char* key, int def = 0);
int64_t getInt64(const rapidjson::Value& obj, const char* key, int64_t def = 0);
float getFloat(const rapidjson::Value& obj, const char* key, float def = 0);
double getDouble(const rapidjson::Value& obj, const char* key, double def = 0);
bool getBool(const rapidjson::Value& obj, const char* key, bool def = false);
std::string getString(const rapidjson::Value& obj, const char* key, const std::string& def = "");
// nullptr when missing or not an array / object.
const rapidjson::Value* getArray(const rapidjson::Value& obj, const char* key);
const rapidjson::Value* getObject(const rapidjson::Value& obj, const char* key);

// True when the member is present but not of the wanted kind: readers log these.
enum class Kind { Int, Number, Bool, String, Array, Object };
bool wrongType(const rapidjson::Value& obj, const char* key, Kind kind);

}  // namespace json
}  // namespace engine
