/*
 * Checks the JSON helpers on small literal documents: typed getters that fall back to the caller's
 * default, a query that tells a wrongly typed member from an absent one, and the messages for bad
 * text. The getter test parses one document and sends each table row through the same getters, so
 * a row gives one key's result for each of them. Each test parses its own input, so no document
 * passes between tests.
 */
#include <gtest/gtest.h>

#include "engine/base/Json.h"

namespace json = engine::json;

namespace {

TEST(Json, CheckedGettersTable) {
  rapidjson::Document d;
  std::string error;
  ASSERT_TRUE(json::parse(R"({"int": 5, "neg": -7, "whole": 2.0, "half": 2.5, "big": 3000000000,
      "huge": 1e300, "t": true, "s": "text", "empty": "", "arr": [1, 2], "obj": {"k": 1}, "nul": null})",
                          d, &error))
      << error;
  // The getters below get -1, false and "def" as defaults. No member holds these values, so seeing
  // one means that the getter fell back.
  struct Case {
    const char* key;
    int asInt;
    float asFloat;
    bool asBool;
    std::string asString;
    bool isArray, isObject;
  } cases[] = {
      {"int", 5, 5.f, false, "def", false, false},
      {"neg", -7, -7.f, false, "def", false, false},
      {"whole", 2, 2.f, false, "def", false, false},  // an integral double is an int
      {"half", -1, 2.5f, false, "def", false, false}, // 2.5 is not an int
      {"big", -1, 3e9f, false, "def", false, false},  // beyond int
      {"huge", -1, -1.f, false, "def", false, false},  // beyond float
      {"t", -1, -1.f, true, "def", false, false},     // bools are not numbers
      {"s", -1, -1.f, false, "text", false, false},
      {"empty", -1, -1.f, false, "", false, false},
      {"arr", -1, -1.f, false, "def", true, false},
      {"obj", -1, -1.f, false, "def", false, true},
      {"nul", -1, -1.f, false, "def", false, false},
      {"missing", -1, -1.f, false, "def", false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.key);
    EXPECT_EQ(json::getInt(d, c.key, -1), c.asInt);
    EXPECT_EQ(json::getFloat(d, c.key, -1.f), c.asFloat);
    EXPECT_EQ(json::getBool(d, c.key, false), c.asBool);
    EXPECT_EQ(json::getString(d, c.key, "def"), c.asString);
    EXPECT_EQ(json::getArray(d, c.key) != nullptr, c.isArray);
    EXPECT_EQ(json::getObject(d, c.key) != nullptr, c.isObject);
    // A null member counts as present: "nul" gives defaults from the getters, yet has is true for
    // it.
    EXPECT_EQ(json::has(d, c.key), std::string(c.key) != "missing");
  }
  EXPECT_EQ(json::getInt64(d, "big"), 3000000000LL);
  EXPECT_EQ(json::getInt64(d, "huge", -1), -1);
  EXPECT_EQ(json::getDouble(d, "huge"), 1e300);
  // Members of something that is not an object give defaults, never an assertion.
  EXPECT_EQ(json::getInt(d["arr"], "k", -1), -1);
  EXPECT_EQ(json::member(d["s"], "k"), nullptr);
  EXPECT_EQ(json::getInt(*json::getObject(d, "obj"), "k"), 1);
}

TEST(Json, WrongTypeTellsPresentButWrongFromMissing) {
  rapidjson::Document d;
  ASSERT_TRUE(json::parse(R"({"n": 1.5, "s": "x", "a": []})", d));
  EXPECT_TRUE(json::wrongType(d, "n", json::Kind::Int));
  EXPECT_FALSE(json::wrongType(d, "n", json::Kind::Number));
  EXPECT_TRUE(json::wrongType(d, "s", json::Kind::Number));
  EXPECT_FALSE(json::wrongType(d, "a", json::Kind::Array));
  EXPECT_TRUE(json::wrongType(d, "a", json::Kind::Object));
  // False does not prove that the member exists, since an absent one is not of a wrong type.
  EXPECT_FALSE(json::wrongType(d, "missing", json::Kind::String));
}

TEST(Json, MalformedTextGivesAPositionedMessage) {
  // Columns count from 1 and name the offending character, or the place just past the end: "[1, 2"
  // has five characters and fails at column 6. The last row passes its length, 9, because
  // construction from a bare literal would stop at the embedded NUL.
  struct Case {
    std::string text;
    std::string where;  // expected start of the message
  } cases[] = {
      {"", "line 1, column 1"},
      {"{\"a\": 1,\n \"b\": }", "line 2, column 7"},
      {"{\"a\": 1} trailing", "line 1, column 10"},
      {"[1, 2", "line 1, column 6"},
      {"{\"a\": NaN}", "line 1, column 7"},
      {std::string("{\"a\":\0 1}", 9), "line 1, column 6"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    rapidjson::Document d;
    std::string error;
    EXPECT_FALSE(json::parse(c.text, d, &error));
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    EXPECT_EQ(error.rfind(c.where, 0), 0u) << error;
    EXPECT_TRUE(d.IsNull());  // nothing half-parsed is left behind
  }
  // Deep nesting is parsed without recursion.
  std::string deep(200000, '[');
  deep += std::string(200000, ']');
  rapidjson::Document d;
  EXPECT_TRUE(json::parse(deep, d));
  std::string unbalanced(200000, '[');
  EXPECT_FALSE(json::parse(unbalanced, d));
}

}  // namespace
