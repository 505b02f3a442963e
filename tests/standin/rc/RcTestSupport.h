// Helpers shared by the resource-script tests.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "standin/rc/ResourceScript.h"

namespace standin::rc::testing {

// Parses resource-script text and turns the unexpected outcome into a test failure: ParseOk hands
// back the script, ParseError the message of a parse that has to fail.
inline ResourceScript ParseOk(std::string_view text) {
  ResourceScript script;
  std::string error;
  EXPECT_TRUE(script.Parse(text, &error)) << error;
  return script;
}

inline std::string ParseError(std::string_view text) {
  ResourceScript script;
  std::string error;
  EXPECT_FALSE(script.Parse(text, &error)) << "parsed:\n" << text;
  return error;
}

}  // namespace standin::rc::testing
