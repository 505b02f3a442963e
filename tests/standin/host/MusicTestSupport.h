// What the tests of the host's music model share: a host that must notice no protocol fault, and the
// document's frames and records in a form that assertions read well.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "standin/host/FxFunctions.h"
#include "standin/host/Host.h"
#include "tests/support/TestModules.h"
#include "standin/host/MusicNotation.h"
#include "standin/host/RecordAccess.h"
#include "standin/host/RecordBuilder.h"
#include "standin/host/ScoreBuilder.h"

namespace kivtest {

constexpr uint32_t kV = 0x1B400000;

class MusicTest : public testing::Test {
 protected:

  // A frame's entries in the compact notation, without entry numbers; "" without a frame.
  static std::string Music(const standin::Document& doc, uint16_t staff, uint16_t measure,
                           uint16_t layer = 0) {
    return kivtest::FrameMusic(doc, staff, measure, layer);
  }

  standin::Host host;
};

}  // namespace kivtest
