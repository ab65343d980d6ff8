#pragma once
// Type-checked reads of level-file values.
#include <cstdint>

#include "rapidjson/document.h"

namespace level_json {

// A packed 32-bit code: files write codes with the top bits set either as unsigned or as
// negative numbers; both give the same bits. False for anything else.
inline bool readCode(const rapidjson::Value& v, uint32_t& out) {
  if (v.IsUint()) {
    out = v.GetUint();
    return true;
  }
  if (v.IsInt()) {
    out = static_cast<uint32_t>(v.GetInt());
    return true;
  }
  return false;
}

// A plain int member; false (out untouched) when absent or not an int.
inline bool readInt(const rapidjson::Value& obj, const char* key, int32_t& out) {
  if (!obj.IsObject()) return false;
  auto it = obj.FindMember(key);
  if (it == obj.MemberEnd() || !it->value.IsInt()) return false;
  out = it->value.GetInt();
  return true;
}

inline const rapidjson::Value* findArray(const rapidjson::Value& obj, const char* key) {
  if (!obj.IsObject()) return nullptr;
  auto it = obj.FindMember(key);
  if (it == obj.MemberEnd() || !it->value.IsArray()) return nullptr;
  return &it->value;
}

inline bool hasMember(const rapidjson::Value& obj, const char* key) {
  return obj.IsObject() && obj.FindMember(key) != obj.MemberEnd();
}

}  // namespace level_json
