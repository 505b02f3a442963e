// What the tests of the entry-level copy share: a score whose first entry carries a detail of every kind,
// entries without details to copy onto, and the tags each kind writes.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include "library/copy/KivEntryDetailsCopy.h"
#include "library/host/KivTag.h"
#include "library/regions/KivRegion.h"
#include "standin/host/MusicNotation.h"
#include "standin/host/RecordAccess.h"
#include "standin/host/ScoreBuilder.h"
#include "standin/host/Shapes.h"
#include "standin/host/SmartShapes.h"
#include "standin/host/TextBuilders.h"
#include "tests/library/notes/EntryTestSupport.h"
#include "tests/library/shapes/SmartShapeTestSupport.h"

namespace kivtest {

using standin::Bytes;

// Bytes of a record: 16-bit words from offset 0, the rest zero.
inline Bytes Words(std::size_t size, std::initializer_list<uint16_t> words) {
  Bytes bytes(size, 0);
  std::size_t at = 0;
  for (uint16_t word : words) {
    bytes[at] = static_cast<uint8_t>(word);
    bytes[at + 1] = static_cast<uint8_t>(word >> 8);
    at += 2;
  }
  return bytes;
}

// Every kind of the entry-detail mask, without the options.
constexpr uint64_t kAllKinds = 0x3FFFFFFF & ~(uint64_t{0x4} | kEntryDetailTieAlterationsOnly |
                                              kEntryDetailSingleNoteValues | kEntryDetailMatchByPitch);

// The entry flags of the source entry: a detail of every kind, frozen up, both stem reversals, and the
// primary beam break.
constexpr uint32_t kRichEntryFlags = kEntryTupletStart | kEntryArticulations | 0x100000 | kEntryBeamBreak |
                                     kEntryCrossStaff | kEntryBeamAlterations | 0x400 | 0x4000 |
                                     kEntryStemFrozen | kEntryStemUp | 0x10 | 0x8 | kEntryNoteAlterations |
                                     kEntryTieDotAlterations;

// Entries 1-4 (staff 1, measure 1) and 5 (measure 2) of the source score; 11-15 the same music on staff 2,
// without details. Entry 1 is a chord (notes 1 and 2: c4 tied on, shown on staff 2; e4 tied into) that
// starts a beam group of two eighths and carries a detail of every kind; entry 3, a quarter under no
// beam, carries a stem alteration.
class EntryDetailsTest : public EntryTest {
 protected:
  static constexpr uint32_t kShapeDefinitionTag = KivTag("DSOS");
  static constexpr uint32_t kArticulationDefinitionTag = KivTag("XI\4O");

  static std::string SourceMusic() {
    char flags[16];
    std::snprintf(flags, sizeof flags, "%X", kRichEntryFlags);
    return std::string("8:c4~!10000000+~e4{") + flags + "}@1 8:d4@2 4:e4{80}@3 2:f4@4";
  }

  // The score with staves 1-3 and measures 1-3; `withDetails` puts the details on entries 1 and 3.
  standin::Document& Rich(bool withDetails = true, std::vector<int16_t> parts = {}) {
    return RichScore(host, withDetails, std::move(parts));
  }

 public:
  static standin::Document& RichScore(standin::Host& host, bool withDetails = true,
                                      std::vector<int16_t> parts = {}) {
    standin::Score score;
    score.Staves(3).Measures(3).Parts(parts);
    score.Music(1, 1, withDetails ? SourceMusic() : "8:c4+e4@1 8:d4@2 4:e4@3 2:f4@4").Music(1, 2, "1:g4@5");
    score.Music(2, 1, "8:c4+e4@11 8:d4@12 4:e4@13 2:f4@14").Music(2, 2, "1:g4@15");
    standin::Document& doc = score.Build(host);
    if (withDetails) AddDetails(doc);
    return doc;
  }

 protected:
  static void AddDetails(standin::Document& doc) {
    standin::PutShape(doc, 4, standin::ShapeData({{2, 0, 1, 1}}, {{0.25, 3, 1}}, 0x40));
    standin::Records(doc)
        .Put(kArticulationDefinitionTag, {1, 0},
             standin::ArticulationDefinition({.mainChar = 0xE4A0, .mainFont = 1, .placement = 4}))
        .Put(KivTag("evxt"), {1}, standin::TextUnits(u"la la"))
        .Put(KivTag("PT\3E"), {1, 0}, Words(30, {3, 512, 2, 512}))
        .Put(KivTag("MIde"), {1, 0}, Words(14, {1, 5}))
        .Put(KivTag("EvdS"), {1, 0}, Words(20, {1, 1, 7}))
        .Put(KivTag("ELde"), {1, 0}, Words(10, {3}))
        .Put(KivTag("DCde"), {1, 0}, Words(10, {1, 2}))
        .Put(KivTag("HB\2E"), {1, 0}, Words(20, {10, 20, 0, 0, 0, 0, 0}))
        .Put(KivTag("Hb\2E"), {1, 0}, Words(20, {0, 30, 0, 0, 1, 0, 0}))
        .Put(KivTag("Bsde"), {1, 0}, Words(10, {1}))
        .Put(KivTag("EUde"), {1, 0}, Words(10, {40, 0, 0, 0, 1}))
        .Put(KivTag("tSde"), {1, 0}, Words(10, {50}))
        .Put(KivTag("TSde"), {3, 0}, Words(10, {60}))
        .Put(KivTag("USde"), {1, 0}, Words(10, {4}))
        .Put(KivTag("bude"), {1, 0}, Words(10, {2}))
        .Put(KivTag("hA\2E"), {1, 0}, Words(20, {1, 80}))
        .Put(KivTag("nc\2E"), {1, 0}, Words(20, {2, 120}))
        .Put(KivTag("sT\3E"), {1, 0}, Words(30, {1, 5, 6}))
        .Put(KivTag("odde"), {1, 0}, Words(10, {2, 9}))
        .Put(KivTag("Cnde"), {1, 0}, Words(10, {1, 35}))
        .Put(KivTag("SAde"), {1, 0}, Words(10, {0, 90}));
    // A slur from entry 1 to entry 2, and one from the lyric on entry 1 to entry 2 (its marks "xLde").
    standin::PutSmartShape(doc, NoteShape(0, 1, 1, 1, 1, 2));
    const int16_t lyricShape = standin::PutSmartShape(doc, NoteShape(1, 1, 1, 1, 1, 2));
    for (int32_t entry : {1, 2}) {
      standin::RecordStore& records = doc.Records();
      for (const standin::RecordKey& key : records.Keys(KivTag("xEde"))) {
        if (key.cmper1 != entry || (*records.Find(KivTag("xEde"), key))[0] != lyricShape) continue;
        const Bytes mark = *records.Find(KivTag("xEde"), key);
        records.Remove(KivTag("xEde"), key);
        standin::RecordKey at{entry, -1, -1};
        records.Create(KivTag("xLde"), at, mark);
        break;
      }
    }
    // Entry 1's position adjustment.
    standin::FrameKey key;
    std::size_t index = 0;
    const standin::Frame* frame = doc.Frames().FindEntry(1, 1, 1, &key, &index);
    std::vector<EXENTRY> entries = frame->entries;
    entries[index].positionAdjust = 36;
    doc.Frames().Put(key, std::move(entries), frame->number);
  }

  // The stored entry with a number (staff 1-3, measures 1-2); none when there is none.
  static const EXENTRY* StoredEntry(const standin::Document& doc, uint32_t number) {
    for (uint16_t staff = 1; staff <= 3; ++staff)
      for (uint16_t measure = 1; measure <= 2; ++measure) {
        standin::FrameKey key;
        std::size_t index = 0;
        if (const standin::Frame* frame = doc.Frames().FindEntry(staff, measure, number, &key, &index))
          return &frame->entries[index];
      }
    return nullptr;
  }
};

}  // namespace kivtest
