// What the tests of frames, entries and their details share: a fresh host that must notice no protocol fault
// and must get back every frame it handed out, and the document's frames in the compact notation.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "library/notes/KivEntryPtr.h"
#include "standin/host/MusicNotation.h"
#include "standin/host/ScoreBuilder.h"
#include "tests/library/enigma/RecordTestSupport.h"

namespace kivtest {

class EntryTest : public RecordTest {
 protected:

  // A document of the host, current, built from a score.
  standin::Document& Build(const standin::Score& score) { return score.Build(host); }

  // The stored entries of a frame (staff, measure, layer 0-based); none when there is no frame.
  static const std::vector<EXENTRY>* StoredEntries(const standin::Document& doc, uint16_t staff,
                                                   uint16_t measure, uint16_t layer = 0) {
    const standin::Frame* frame = doc.Frames().Find({staff, measure, layer});
    return frame ? &frame->entries : nullptr;
  }
};

}  // namespace kivtest
