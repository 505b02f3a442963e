// JSON texts as the stand-in's files are read and written: what a text reads as (written back without
// blanks), the texts refused, and values made in code.
#include "standin/host/JsonText.h"

#include <gtest/gtest.h>

#include <string>

#include "standin/host/JsonValues.h"

namespace json_text_test {

using standin::Json;

std::string ReadBack(const std::string& text) {
  Json value;
  standin::JsonFault fault;
  if (!standin::ReadJson(text, &value, &fault))
    return "refused at " + std::to_string(fault.at) + ": " + fault.why;
  return value.Dump();
}

TEST(JsonText, ATextReadsAsJsonWritesIt) {
  const std::pair<std::string, std::string> texts[] = {
      {R"( {"b": 1, "a": [true, false, null, "x"], "c": {}} )",
       R"({"b":1,"a":[true,false,null,"x"],"c":{}})"},
      {" \t\r\n[ ]\n", "[]"},
      {"\xEF\xBB\xBF[1]", "[1]"},  // a byte order mark
      {std::string("[1] \0 what a zero byte ends", 27), "[1]"},
      // A name given twice keeps its first place and its last value.
      {R"({"a": 1, "b": 2, "a": [3]})", R"({"a":[3],"b":2})"},
      // Whole numbers stay whole while they fit 64 bits; the others are doubles.
      {"[0, -0, 18446744073709551615, -9223372036854775808]",
       "[0,0,18446744073709551615,-9223372036854775808]"},
      {"[18446744073709551616, -9223372036854775809]", "[1.8446744073709552e+19,-9.223372036854776e+18]"},
      {"[1.0, 2.50, 1E2, 1e-7, -0.0, 1e300, 1e-400]", "[1.0,2.5,100.0,1e-07,-0.0,1e+300,0.0]"},
      // Escapes, UTF-8 and surrogate pairs; a text keeps every character but '"', '\' and the control ones.
      {R"(["\"\\\/\b\f\n\r\t", "\u0000\u001F\u007f", "\u00e9\ud83c\udfb5", "é🎵/"])",
       "[\"\\\"\\\\/"
       "\\b\\f\\n\\r\\t\",\"\\u0000\\u001f\x7F\",\"\xC3\xA9\xF0\x9F\x8E\xB5\",\"\xC3\xA9\xF0\x9F\x8E\xB5/"
       "\"]"},
      {"\"\xF4\x8F\xBF\xBF\xE0\xA0\x80\xED\x9F\xBF\"", "\"\xF4\x8F\xBF\xBF\xE0\xA0\x80\xED\x9F\xBF\""},
  };
  for (const auto& [text, written] : texts) EXPECT_EQ(ReadBack(text), written) << text;
}

TEST(JsonText, WhatIsNotJsonIsRefusedWhereItStopsBeingJson) {
  const std::pair<std::string, std::size_t> texts[] = {
      {"", 0},
      {"  ", 2},
      {"[1,]", 3},
      {"[1 2]", 3},
      {"{\"a\" 1}", 5},
      {"{\"a\": 1,}", 8},
      {"{1: 2}", 1},
      {"01", 1},
      {"1.", 2},
      {".5", 0},
      {"+1", 0},
      {"-", 1},
      {"1e", 2},
      {"1e+", 3},
      {"tru", 0},
      {"nul", 0},
      {"NaN", 0},
      {"Infinity", 0},
      {"'a'", 0},
      {"/* no comments */ 1", 0},
      {"[1] x", 4},
      {"[1", 2},
      {"\"abc", 4},
      {"\"a\x01\"", 2},
      {"\"\\q\"", 2},
      {"\"\\u12\"", 3},
      {"\"\\ud800\"", 7},
      {"\"\\udc00\"", 7},
      {"\"\\ud800\\u0041\"", 13},
      {"\"\xC0\x80\"", 1},          // an overlong form
      {"\"\xED\xA0\x80\"", 2},      // a surrogate in UTF-8
      {"\"\xF4\x90\x80\x80\"", 2},  // past U+10FFFF
      {"\"\xE2\x82\"", 3},          // cut short
      {"\"\xFF\"", 1},
      {"\xEF\xBB[1]", 0},  // half a byte order mark
      {"[5e2909]", 1},     // beyond any double
      {std::string("[1\0]", 4), 2},
  };
  for (const auto& [text, at] : texts) {
    Json value;
    standin::JsonFault fault;
    EXPECT_FALSE(standin::ReadJson(text, &value, &fault)) << text;
    EXPECT_EQ(fault.at, at) << text << ": " << fault.why;
  }
}

// Lists nested deeper than any stack goes are read and freed without recursion, and their refusal said.
TEST(JsonText, DeepNestingIsReadAndFreed) {
  constexpr std::size_t kDepth = 100000;
  Json value;
  standin::JsonFault fault;
  EXPECT_TRUE(standin::ReadJson(std::string(kDepth, '[') + std::string(kDepth, ']'), &value, &fault));
  Json copy = std::move(value);
  EXPECT_TRUE(copy.IsList());
  std::string error;
  EXPECT_FALSE(standin::ParseJsonText(std::string(kDepth, '['), &value, &error));
  EXPECT_EQ(error.rfind("not JSON: line 1, column 100001: syntax error while parsing value", 0), 0u) << error;
}

TEST(JsonText, ValuesMadeInCode) {
  Json file = Json::Object({{"kiv-document", 1}, {"path", "C:\\Scores\\A \"B\".musx"}});
  Json& staves = file.Set("staves", Json::List());
  staves.Add(uint16_t{1});
  staves.Add(Json::Object({{"id", 2}, {"name", "Flute\n"}}));
  file.Set("kiv-document", int64_t{-3});  // in place
  file.Set("empty", Json::List(std::vector<int>{}));
  EXPECT_EQ(
      file.Dump(),
      R"({"kiv-document":-3,"path":"C:\\Scores\\A \"B\".musx","staves":[1,{"id":2,"name":"Flute\n"}],"empty":[]})");
  EXPECT_TRUE(file.Erase("empty"));
  EXPECT_FALSE(file.Erase("empty"));
  EXPECT_EQ(file.Size(), 3u);
  // Numbers compare by value whatever their kind.
  EXPECT_EQ(Json(1), Json(uint16_t{1}));
  EXPECT_EQ(Json(2.0), Json(uint64_t{2}));
  EXPECT_NE(Json(-1), Json(UINT64_MAX));
  EXPECT_NE(Json(1), Json("1"));
  EXPECT_EQ(Json::List({1, "a"}), Json::List({uint8_t{1}, "a"}));
  EXPECT_NE(Json::Object({{"a", 1}, {"b", 2}}), Json::Object({{"b", 2}, {"a", 1}})) << "members in order";
}

}  // namespace json_text_test
