// The ties test plug-in over a region of several staves and layers, as a user runs it
// (tests/fixtures/documents/ties.json: staves 1 and 2, measures 2 to 5 selected; two layers on staff 2; a
// tuplet, beams, an articulation, a beam alteration and tie alterations; ties inside the region, across a
// barline, across a system break, in a chord, and before and beside the region). Reading leaves the document
// as it was; moving the ties changes their alteration records and the tie bits of their entries and nothing
// else, record by record and entry by entry; putting them back on the preferences leaves every end of them
// on its default.
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

#include "library/host/KivEntryRecords.h"
#include "library/host/KivFrameRecords.h"
#include "library/host/KivTag.h"
#include "standin/host/Host.h"
#include "standin/host/JsonDocument.h"
#include "standin/host/RecordAccess.h"
#include "tests/support/TestModules.h"
#include "tests/testplugin/TestTiesPlugin.h"

namespace kivtest {
namespace ties_run_test {

constexpr uint32_t kTieStartTag = KivTag("sT\3E");
constexpr uint32_t kTieEndTag = KivTag("eT\3E");

class TiesRun : public testing::Test {
 protected:
  standin::Document& Open() {
    std::string error;
    standin::Document* doc = standin::OpenDocumentFile(host, Fixture("documents/ties.json"), &error);
    if (!doc) Abandon(error);
    return *doc;
  }
  // Invokes the item on the current document; answers the text of its alert.
  std::string Run(uint16_t item) {
    if (!module_) module_ = host.Start(BuiltModule("kivtest_ties"));
    if (!module_) Abandon("kivtest_ties did not start");
    host.ClearAlerts();
    host.InvokeItem(*module_, item);
    return AlertTexts(host);
  }

  // The records that differ between two states of a document ("tag (key)"), the parts' versions too.
  static std::set<std::string> ChangedRecords(const standin::RecordStore& before,
                                              const standin::RecordStore& after) {
    std::set<std::string> changed;
    const auto compare = [&](const standin::RecordStore::Records& a, const standin::RecordStore::Records& b) {
      for (const auto* side : {&a, &b})
        for (const auto& [key, bytes] : *side) {
          const auto there = (side == &a ? b : a).find(key);
          if (there == (side == &a ? b : a).end() || there->second != bytes)
            changed.insert(standin::TagText(key.first) + " " + standin::KeyText(key.first, key.second));
        }
    };
    compare(before.Score(), after.Score());
    EXPECT_EQ(before.Parts(), after.Parts());
    return changed;
  }
  // The entries that differ ("entry number" when only its tie-alteration bit came, else "entry number: how").
  static std::set<std::string> ChangedEntries(const standin::FrameStore& before,
                                              const standin::FrameStore& after) {
    std::set<std::string> changed;
    EXPECT_EQ(before.All().size(), after.All().size());
    for (const auto& [key, frame] : before.All()) {
      const standin::Frame* now = after.Find(key);
      if (!now || now->entries.size() != frame.entries.size()) {
        changed.insert("frame " + std::to_string(key.staff) + "/" + std::to_string(key.measure));
        continue;
      }
      for (std::size_t i = 0; i < frame.entries.size(); ++i) {
        EXENTRY was = frame.entries[i], is = now->entries[i];
        if (std::memcmp(&was, &is, sizeof was) == 0) continue;
        const std::string number = std::to_string(was.entryNumber);
        const bool bitCame =
            (is.flags ^ was.flags) == kEntryTieDotAlterations && (is.flags & kEntryTieDotAlterations);
        is.flags = was.flags;
        changed.insert(bitCame && std::memcmp(&was, &is, sizeof was) == 0 ? number : number + ": more");
      }
    }
    return changed;
  }
  static EDTTieMods Tie(const standin::Document& doc, uint32_t tag, int32_t entry, int16_t inci) {
    const auto record =
        standin::ReadRecord<EDTTieMods>(doc.Records(), tag, standin::RecordKey{entry, -1, inci});
    if (!record) Abandon("no tie record " + std::to_string(entry));
    return *record;
  }

  standin::Host host;

 private:
  standin::PluginModule* module_ = nullptr;
};

TEST_F(TiesRun, ReadingTellsTheTupletsBeamsAndTiesOfTheRegionAndChangesNothing) {
  standin::Document& doc = Open();
  const standin::Document::Snapshot before = doc.TakeSnapshot();
  EXPECT_EQ(Run(kReadTies),
            "[doc 1: 2-5]"
            " 2.1/0: t10=3:2 b10-12:2 ~13.1:2:1/1 @38,-74 ^14.1"
            " 2.2/0: ~52.1:2:1/1 @38,-80"
            " 2.2/1: ~70.1:1:0/0 @38,-28 ^71.1"
            " 3.1/0: b20-23:2* ~24.1:2:1/1 @38,4 ~24.2:1:0/0 @38,44"
            " 3.2/0: ^60.1"
            " 4.1/0: ^30.1 ^30.2 ~31.1:2:1/1| @38,-68"
            " 5.1/0: ^40.1 | answer 1 cancelled 0");
  EXPECT_EQ(ChangedRecords(before.records, doc.Records()), std::set<std::string>{});
  EXPECT_EQ(ChangedEntries(before.frames, doc.Frames()), std::set<std::string>{});
}

TEST_F(TiesRun, MovingTheTiesChangesTheirAlterationsAndNothingElse) {
  standin::Document& doc = Open();
  const standin::Document::Snapshot before = doc.TakeSnapshot();
  EXPECT_EQ(
      Run(kNudgeTies),
      "[doc 1: 2-5] 2.1/0: 2.2/0: 2.2/1: 3.1/0: 3.2/0: 4.1/0: 5.1/0: | nudged 12 | answer 1 cancelled 0");
  const std::set<std::string> ties = {"0x45035473 (#13, 0)", "0x45035473 (#24, 0)", "0x45035473 (#24, 1)",
                                      "0x45035473 (#31, 0)", "0x45035473 (#52, 0)", "0x45035473 (#70, 0)",
                                      "0x45035465 (#14, 0)", "0x45035465 (#30, 0)", "0x45035465 (#30, 1)",
                                      "0x45035465 (#40, 0)", "0x45035465 (#60, 0)", "0x45035465 (#71, 0)"};
  EXPECT_EQ(ChangedRecords(before.records, doc.Records()), ties);
  EXPECT_EQ(ChangedEntries(before.frames, doc.Frames()),
            (std::set<std::string>{"14", "24", "30", "40", "52", "60", "70", "71"}))
      << "new alterations bring their entries' bit; the ties (the notes' bits) stay";

  // A start moved from its offset on the default to its own, both ends of a tie that starts here, the own
  // end of a tie that ends here; the preferences' options frozen in.
  const EDTTieMods moved = Tie(doc, kTieStartTag, 13, 0);
  EXPECT_EQ((std::vector<int>{moved.startX, moved.startY, moved.startOffsetFlags}),
            (std::vector<int>{6, -8 + 6 + kTieNudge, kTieOffsetAbsolute | kTieOffsetForUnder | 2}));
  EXPECT_EQ(moved.endY, -10 + kTieNudge);
  EXPECT_EQ(moved.options, kTieOptionsFrozen);
  const EDTTieMods across = Tie(doc, kTieStartTag, 31, 0);
  EXPECT_EQ((std::vector<int>{across.endX, across.endY, across.endOffsetFlags}),
            (std::vector<int>{20, kTieNudge, kTieOffsetAbsolute | kTieOffsetForUnder | 15}))
      << "an end in the next system keeps its own x";
  const EDTTieMods ending = Tie(doc, kTieEndTag, 71, 0);
  EXPECT_EQ((std::vector<int>{ending.noteId, ending.startX, ending.startY, ending.endX, ending.endY}),
            (std::vector<int>{1, 0, 0, -6, 10 + kTieNudge}));

  // Back on the preferences: every end of every alteration in the region follows the defaults again.
  const standin::Document::Snapshot nudged = doc.TakeSnapshot();
  EXPECT_EQ(
      Run(kResetTies),
      "[doc 1: 2-5] 2.1/0: 2.2/0: 2.2/1: 3.1/0: 3.2/0: 4.1/0: 5.1/0: | reset 12 | answer 1 cancelled 0");
  EXPECT_EQ(ChangedRecords(nudged.records, doc.Records()), ties);
  EXPECT_EQ(ChangedEntries(nudged.frames, doc.Frames()), std::set<std::string>{});
  for (uint32_t tag : {kTieStartTag, kTieEndTag})
    for (const standin::RecordKey& key : doc.Records().Keys(tag)) {
      const EDTTieMods tie = Tie(doc, tag, key.cmper1, key.inci);
      EXPECT_EQ((std::vector<int>{tie.startX, tie.startY, tie.endX, tie.endY, tie.startOffsetFlags,
                                  tie.endOffsetFlags}),
                (std::vector<int>{0, 0, 0, 0, 0, 0}))
          << key.cmper1;
    }
}

}  // namespace
}  // namespace kivtest
