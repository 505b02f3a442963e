// Undoable edits keep only what they change (copy on write): a cancel puts records, parts' versions and
// frames back exactly, with the host's numbering, however the store was changed.
#include <gtest/gtest.h>

#include <functional>

#include "standin/host/Host.h"
#include "standin/host/MusicTags.h"
#include "standin/host/ScoreBuilder.h"
#include "standin/host/Staves.h"
#include "tests/support/StrictHost.h"

namespace edit_journal_test {

using standin::Bytes;
using standin::RecordKey;

constexpr uint32_t kStaffName = standin::Tag("tEXN");  // a tag of the host's (any one will do for the store)

TEST(EditJournal, ACancelledEditPutsEveryChangeBackExactly) {
  kivtest::LeavesUnsoundDocuments("the journal shown with bare records, not a score");
  standin::Host host;
  standin::Document& doc =
      standin::Score().Staves(3).Measures(2).Parts({1}).Music(1, 1, "8 8 8 8 2").Music(2, 2, "1").Build(host);
  for (int16_t inci = 0; inci < 3; ++inci) doc.Records().Put(kStaffName, RecordKey{5, -1, inci}, Bytes{1, 2});
  const standin::Document::Snapshot before = doc.TakeSnapshot();

  doc.BeginEdit();
  doc.Records().Remove(kStaffName, RecordKey{5, -1, 0});  // the later incis move down
  doc.Records().Put(standin::tags::kStaff, RecordKey{1, -1, 0}, Bytes(4, 9), 1);
  RecordKey fresh{-1, -1, 0};
  doc.Records().Create(kStaffName, fresh, Bytes{7});
  standin::SetStaffList(doc, 0, {3, 1});
  doc.Frames().Put({1, 1, 0}, {});  // removed
  doc.Frames().Put({3, 2, 1}, doc.Frames().Find({2, 2, 0})->entries);
  doc.Frames().NewEntryNumber();
  EXPECT_EQ(standin::InstToSlot(doc, 3, 0), 1) << "the slot index follows the changed list";
  doc.CancelEdit();

  EXPECT_EQ(standin::DiffStores(before.records, doc.Records()), "");
  EXPECT_EQ(standin::DiffFrames(before.frames, doc.Frames()), "");
  EXPECT_EQ(standin::InstToSlot(doc, 3, 0), 3);
  doc.Frames().Put({3, 1, 0}, doc.Frames().Find({2, 2, 0})->entries);
  standin::Document::Snapshot again = before;
  again.frames.Put({3, 1, 0}, before.frames.Find({2, 2, 0})->entries);
  EXPECT_EQ(standin::DiffFrames(again.frames, doc.Frames()), "") << "numbering goes on as before the edit";
}

TEST(EditJournal, AnEndedEditKeepsTheChangesAndForgetsTheOldValues) {
  standin::Host host;
  standin::Document& doc = standin::Score().Staves(1).Measures(1).Music(1, 1, "1").Build(host);
  doc.BeginEdit();
  doc.Frames().Put({1, 1, 0}, {});
  doc.EndEdit();
  doc.CancelEdit();  // nothing is journaled any more
  EXPECT_EQ(doc.Frames().Find({1, 1, 0}), nullptr);
}

// Edit > Undo: once the host keeps undo steps, each kept outermost edit can be undone in every document it
// found open, newest first; a cancelled edit leaves no step, and nested edits make one.
TEST(EditJournal, UndoPutsTheDocumentsBackAsTheyWereBeforeTheLastKeptEdit) {
  standin::Host host;
  standin::Document& first = standin::Score().Staves(1).Measures(2).Music(1, 1, "1").Build(host);
  standin::Document& second = standin::Score().Staves(1).Measures(1).Music(1, 1, "2 2").Build(host);
  auto edit = [&host](const std::u16string& name, standin::EditEvent::Kind end, const std::function<void()>& change) {
    host.RecordEdit({standin::EditEvent::kStart, name});
    host.RecordEdit({standin::EditEvent::kStart, u"inner"});
    change();
    host.RecordEdit({standin::EditEvent::kEnd, {}});
    host.RecordEdit({end, {}});
  };
  edit(u"before", standin::EditEvent::kEnd, [&] { first.Frames().Put({1, 2, 0}, {}); });
  EXPECT_FALSE(host.Undo()) << "no undo steps are kept until asked";
  host.KeepUndo(true);
  const standin::Document::Snapshot firstBefore = first.TakeSnapshot(), secondBefore = second.TakeSnapshot();
  edit(u"Raise", standin::EditEvent::kEnd, [&] {
    first.Frames().Put({1, 1, 0}, {});
    second.Records().Put(kStaffName, RecordKey{1, -1, 0}, Bytes{3});
  });
  const standin::Document::Snapshot firstAfter = first.TakeSnapshot();
  edit(u"Refused", standin::EditEvent::kCancel, [&] { first.Frames().Put({1, 2, 0}, {}); });

  EXPECT_EQ(host.Undo(), std::u16string(u"Raise")) << "the cancelled edit left no step";
  EXPECT_EQ(standin::DiffFrames(firstBefore.frames, first.Frames()), "");
  EXPECT_EQ(standin::DiffStores(secondBefore.records, second.Records()), "");
  EXPECT_NE(standin::DiffFrames(firstAfter.frames, first.Frames()), "");
  EXPECT_FALSE(host.Undo()) << "one step a kept outermost edit";
}

}  // namespace
