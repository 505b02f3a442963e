// What a run keeps of the host's answers: read once, and read again after the run writes it, after a switch
// of document or part (or one the host refused), after what the host changes itself, and in the next run.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <vector>

#include "library/base/KivFx.h"
#include "library/base/KivRunCache.h"
#include "library/base/KivRunDocument.h"
#include "library/enigma/KivDoc.h"
#include "library/enigma/KivStaffView.h"
#include "library/enigma/KivRecordWords.h"
#include "library/enigma/KivRecordWrappers.h"
#include "library/host/KivTag.h"
#include "library/layout/KivInstrumentUsed.h"
#include "library/layout/KivLayoutRecordWrappers.h"
#include "library/measures/KivGfhold.h"
#include "library/measures/KivMeas.h"
#include "library/measures/KivStaffAt.h"
#include "library/measures/KivPartVoicing.h"
#include "library/measures/KivSmartShapeMeasSimple.h"
#include "standin/host/HostCommands.h"
#include "standin/host/ScoreBuilder.h"
#include "standin/host/StaffStyles.h"
#include "tests/library/layout/PartsFixture.h"

namespace kivtest {
namespace kiv_run_cache_test {

class RunCache : public PartsTest {
 protected:
  // A measure's width as a command reads it, and the host calls the read made.
  uint16_t Width(int16_t measure, uint64_t* calls = nullptr) {
    const uint64_t before = host.CallCount();
    const KivMeas record(measure);
    if (calls) *calls = host.CallCount() - before;
    return record.IsLoaded() ? record.Record().width : 0;
  }
  void SetWidth(int16_t measure, uint16_t width) {
    KivMeas record(measure);
    ASSERT_TRUE(record.IsLoaded());
    record.Record().width = width;
    ASSERT_TRUE(record.Commit());
  }
};

TEST_F(RunCache, AMeasureIsReadOnceAndAgainAfterTheRunWritesIt) {
  const uint16_t before = Width(1);
  {
    KivRunDocument run;
    uint64_t calls = 0;
    EXPECT_EQ(Width(1, &calls), before);
    EXPECT_GT(calls, 0u);
    EXPECT_EQ(Width(1, &calls), before);
    EXPECT_EQ(calls, 0u) << "read once";
    SetWidth(1, static_cast<uint16_t>(before + 7));
    EXPECT_EQ(Width(1), before + 7) << "the write drops what it made stale";
  }
  EXPECT_EQ(KivRunCache::Kept(), 0u) << "the run's end drops it all";
  EXPECT_EQ(Width(1), before + 7);
}

TEST_F(RunCache, EachPartAndDocumentIsReadAsItIs) {
  const uint16_t score = Width(1);
  FX_SetCurrentPartID(1);
  SetWidth(1, static_cast<uint16_t>(score + 30));  // the part's own width
  FX_SetCurrentPartID(0);
  const uint16_t scoreDocument = FX_GetCurrentEnigmaDocument();
  standin::Document& other = standin::Score().Staves(1).Measures(2).Build(host);
  SetWidth(1, static_cast<uint16_t>(score + 50));
  ASSERT_TRUE(FX_SetCurrentEnigmaDocument(scoreDocument));

  KivRunDocument run;
  EXPECT_EQ(FX_GetCurrentPartID(), 0);
  EXPECT_EQ(Width(1), score);
  FX_SetCurrentPartID(1);
  EXPECT_EQ(FX_GetCurrentPartID(), 1);
  EXPECT_EQ(Width(1), score + 30) << "the part's measure";
  FX_SetCurrentPartID(0);
  EXPECT_EQ(Width(1), score);
  ASSERT_TRUE(FX_SetCurrentEnigmaDocument(other.Id()));
  EXPECT_EQ(Width(1), score + 50) << "the other document's measure";
  ASSERT_TRUE(FX_SetCurrentEnigmaDocument(scoreDocument));
  EXPECT_EQ(Width(1), score);
}

// What an entry's alterations are written to derives nothing kept: the run's reads stay.
TEST_F(RunCache, AnEntrysAlterationsLeaveWhatTheRunReadKept) {
  KivRunDocument run;
  Width(1);
  const std::size_t kept = KivRunCache::Kept();
  ASSERT_GT(kept, 0u);
  for (const uint32_t tag :
       {KivTag("USde"), KivTag("lsde"), KivTag("HB\2E"), KivTag("odde"), KivTag("xEde")}) {
    KivRunCache::Written(tag, nullptr);
    EXPECT_EQ(KivRunCache::Kept(), kept) << tag;
  }
  KivRunCache::Written(KivTag("SMOS"), nullptr);
  EXPECT_EQ(KivRunCache::Kept(), 0u) << "a measure's write whose measure isn't told drops it";
}

// A measure's write makes stale what its record holds (its width, time and key) and nothing of the other
// measures, the staves or the preferences: those are not asked again.
TEST_F(RunCache, AMeasuresWriteDropsThatMeasuresAnswersOnly) {
  KivRunDocument run;
  const uint16_t width = Width(1);
  const int32_t duration = FX_GetMeasureDuration(1, 1);
  ASSERT_GT(duration, 0);
  const uint16_t key = FX_GetKeySig(1, 1, 0, 0);
  const auto readTheOthers = [] {
    KivMeas other(2);
    FX_GetMeasureDuration(2, 1);
    FX_GetKeySig(2, 1, 0, 0);
    FX_GetMaxLayers();
    FX_SlotToInst(1, 1);
  };
  readTheOthers();
  const auto putBack = [this](const EDTMeasureSpec2014& was) {
    KivMeas record(1);
    record.Record() = was;
    EXPECT_TRUE(record.Commit());
  };
  KivMeas first(1);
  ASSERT_TRUE(first.IsLoaded());
  const EDTMeasureSpec2014 was = first.Record();
  first.Record().width = static_cast<uint16_t>(width + 9);
  first.Record().beats = static_cast<uint16_t>(was.beats + 1);
  first.Record().key = static_cast<uint16_t>(key + 2);
  ASSERT_TRUE(first.Commit());
  const uint64_t before = host.CallCount();
  readTheOthers();
  EXPECT_EQ(host.CallCount(), before) << "the other measures, the staves and the preferences stay kept";
  EXPECT_EQ(Width(1), width + 9);
  EXPECT_EQ(FX_GetMeasureDuration(1, 1), duration / was.beats * (was.beats + 1)) << "the measure's time";
  EXPECT_EQ(FX_GetKeySig(1, 1, 0, 0), key + 2) << "the measure's key";
  putBack(was);
  EXPECT_EQ(FX_GetMeasureDuration(1, 1), duration);
}

// A staff list's write makes stale which staff stands at which of its slots, and nothing of another list.
TEST_F(RunCache, AStaffListsWriteDropsThatListsSlots) {
  KivRunDocument run;
  FX_GetCurrentEnigmaDocument();  // the run knows its document before it keeps anything
  ASSERT_EQ(FX_SlotToInst(1, 1), 1);
  ASSERT_EQ(FX_InstToSlot(2, 1), 2);
  ASSERT_EQ(FX_SlotToInst(1, 2), 1);
  const auto setStaff = [](uint32_t slot, uint16_t staff) {
    KivInstrumentUsed entry(1, slot, 1);
    entry.Record().staff = staff;
    EXPECT_TRUE(entry.Commit());
  };
  setStaff(1, 2);
  setStaff(2, 1);
  const uint64_t before = host.CallCount();
  EXPECT_EQ(FX_SlotToInst(1, 2), 1);
  EXPECT_EQ(host.CallCount(), before) << "another list stays kept";
  EXPECT_EQ(FX_SlotToInst(1, 1), 2) << "the list written";
  EXPECT_EQ(FX_InstToSlot(2, 1), 1);
  setStaff(1, 1);
  setStaff(2, 2);
  EXPECT_EQ(FX_SlotToInst(1, 1), 1);
}

// A staff stands at one slot of a list: the staff the host names at a slot tells the staff's slot, and the
// slot it names for a staff the staff at that slot, with no question more. A list read whole ends where the
// host names no staff and the list holds no entry: read again, it asks nothing; written, it is asked again.
TEST_F(RunCache, AStaffsSlotAndTheStaffAtASlotTellEachOtherAndAListsEndIsKept) {
  KivRunDocument run;
  FX_GetCurrentEnigmaDocument();  // the run knows its document before it keeps anything
  ASSERT_EQ(FX_SlotToInst(1, 1), 1);
  ASSERT_EQ(FX_InstToSlot(2, 1), 2);
  uint64_t before = host.CallCount();
  EXPECT_EQ(FX_InstToSlot(1, 1), 1);
  EXPECT_EQ(FX_SlotToInst(2, 1), 2);
  EXPECT_EQ(host.CallCount(), before) << "each told by the other";
  std::vector<uint16_t> staves;
  ASSERT_TRUE(KivInstrumentUsed::ListStaves(1, staves));
  const std::vector<uint16_t> listed = staves;
  before = host.CallCount();
  ASSERT_TRUE(KivInstrumentUsed::ListStaves(1, staves));
  EXPECT_EQ(staves, listed);
  EXPECT_EQ(host.CallCount(), before) << "the list's end kept";
  KivInstrumentUsed entry(1, 1, 1);
  ASSERT_TRUE(entry.Load());
  ASSERT_TRUE(entry.Commit());
  before = host.CallCount();
  ASSERT_TRUE(KivInstrumentUsed::ListStaves(1, staves));
  EXPECT_EQ(staves, listed);
  EXPECT_GT(host.CallCount(), before + listed.size()) << "the list written: asked again, its end too";
}

// A staff at a position is one record over the positions where the same styles are in force: read at a
// position, it tells the later positions up to the end of its range with no question; a position of another
// range, an earlier one, another staff or measure are asked. A measure's write drops them.
TEST_F(RunCache, AStaffAtAPositionTellsTheLaterPositionsOfItsStyleRange) {
  const int32_t d = FX_GetMeasureDuration(1, 1);
  ASSERT_GE(d, 64);
  EDTStaffStyle2014 style = standin::StaffStyle(u"Transposed", kStyleOverridesTransposition);
  style.transposition = 7;
  standin::PutStaffStyle(*doc, 9, style);
  standin::AssignStaffStyle(*doc, 1, 9, 1, d / 4, 1, d / 2 - 1);
  KivRunDocument run;
  FX_GetCurrentEnigmaDocument();  // the run knows its document before it keeps anything
  // The staff read as a command reads it, checked against the host's own answer; the calls it made.
  const auto readAt = [this](uint16_t staff, int16_t measure, uint32_t position) {
    const uint64_t before = host.CallCount();
    EDTStaffSpec2014 record{};
    EXPECT_TRUE(KivStaffRecordAt(staff, measure, position, record));
    const auto expected = standin::StaffAtPosition(*doc, 0, staff, measure, position);
    EXPECT_TRUE(expected && std::memcmp(&*expected, &record, sizeof record) == 0)
        << "staff " << staff << " measure " << measure << " at " << position;
    return host.CallCount() - before;
  };
  const auto at = [d](int32_t eighths) { return static_cast<uint32_t>(d / 8 * eighths); };
  EXPECT_EQ(readAt(1, 1, at(1)), 1u);
  EXPECT_EQ(readAt(1, 1, at(1) + 5), 0u) << "within the range read";
  EXPECT_EQ(readAt(1, 1, 0), 1u) << "an earlier position";
  EXPECT_EQ(readAt(1, 1, static_cast<uint32_t>(d / 4 - 1)), 0u) << "the range's last position";
  EXPECT_EQ(readAt(1, 1, static_cast<uint32_t>(d / 4)), 1u) << "the styled range";
  EXPECT_EQ(readAt(1, 1, at(3)), 0u);
  EXPECT_EQ(readAt(1, 1, static_cast<uint32_t>(d / 2)), 1u) << "the range after the style";
  EXPECT_EQ(readAt(1, 1, static_cast<uint32_t>(d - 1)), 0u) << "to the measure's end";
  EXPECT_EQ(readAt(2, 1, at(5)), 1u) << "another staff";
  EXPECT_EQ(readAt(1, 2, at(5)), 1u) << "another measure";
  EXPECT_EQ(readAt(1, 2, at(6)), 0u);
  SetWidth(1, static_cast<uint16_t>(Width(1) + 3));
  EXPECT_EQ(readAt(1, 1, at(7)), 1u) << "the measure's write drops its staves";
  EXPECT_EQ(readAt(1, 2, at(7)), 0u) << "and no other measure's";
}

TEST_F(RunCache, ThePartsAreAskedOnceAndAgainAfterAPartIsMade) {
  KivRunDocument run;
  // The run knows its document first: learning it drops whatever was kept before, which would hide whether
  // the part's write drops the part list.
  FX_GetCurrentEnigmaDocument();
  EXPECT_EQ(FX_GetNextPartID(1), 2);
  EXPECT_EQ(FX_GetNextPartID(2), 0) << "the last part";
  const uint64_t before = host.CallCount();
  EXPECT_EQ(FX_GetNextPartID(2), 0);
  EXPECT_EQ(host.CallCount(), before) << "asked once";
  KivStaffViewBase made;  // the record itself: a view made by the host
  made.SetCmper1(3);
  ASSERT_TRUE(made.Create());
  EXPECT_EQ(FX_GetNextPartID(2), 3) << "the write drops what it made stale";
  doc->Records().Remove(standin::Tag("Dpto"), {3, -1, 0});  // the fixture's parts as they were
}

// A record the host doesn't hold is an answer too: once the host has said so twice (a single such answer may
// be a failed read) it is not asked again, a write of another kind of record keeps it, and the record's own
// write drops it.
TEST_F(RunCache, ARecordTheHostDoesntHoldIsAskedTwiceAndAgainAfterItIsWritten) {
  KivRunDocument run;
  FX_GetCurrentEnigmaDocument();
  const auto load = [this](uint64_t* calls) {
    const uint64_t before = host.CallCount();
    KivPartVoicing voicing(1);
    const bool loaded = voicing.Load() != 0;
    *calls = host.CallCount() - before;
    return loaded;
  };
  uint64_t calls = 0;
  EXPECT_FALSE(load(&calls));
  EXPECT_GT(calls, 0u);
  EXPECT_FALSE(load(&calls));
  EXPECT_GT(calls, 0u) << "asked again: one answer may be a failed read";
  EXPECT_FALSE(load(&calls));
  EXPECT_EQ(calls, 0u) << "said twice, kept";
  SetWidth(1, static_cast<uint16_t>(Width(1) + 3));
  EXPECT_FALSE(load(&calls));
  EXPECT_EQ(calls, 0u) << "a measure's write can't make it";
  KivPartVoicing made(1);
  made.Record().flags = kVoicingOn;
  ASSERT_TRUE(made.Commit());
  KivPartVoicing voicing(1);
  ASSERT_TRUE(voicing.Load()) << "its write drops the answer";
  EXPECT_TRUE(voicing.IsOn());
}

// A tie's write drops the ties kept (one not held may be the one written) and nothing else; another kind's
// leaf write keeps them.
TEST_F(RunCache, ATiesWriteDropsTheTiesKeptOnly) {
  KivRunDocument run;
  FX_GetCurrentEnigmaDocument();
  Width(1);
  const uint16_t key[3] = {1, 0, 0};
  EDTTieMods tie{};
  const auto kept = [&key, &tie] {
    uint32_t size = sizeof tie;
    uint16_t answer = 1;
    return KivRunCache::Load(KivTag("sT\3E"), key, &tie, &size, 0x1B400000, &answer) && answer == 0;
  };
  const uint32_t size = sizeof tie;
  for (int asked = 0; asked < 2; ++asked)  // the host's answer, the buffer as it was
    KivRunCache::Keep(KivTag("sT\3E"), key, &tie, sizeof tie, &size, 0x1B400000, 0, &tie);
  ASSERT_TRUE(kept()) << "said twice: no tie there";
  const std::size_t all = KivRunCache::Kept();
  KivRunCache::Written(KivTag("PT\3E"), key);
  EXPECT_TRUE(kept()) << "a tuplet's write";
  KivRunCache::Written(KivTag("eT\3E"), key);
  EXPECT_TRUE(kept()) << "a tie end's write keeps the tie starts";
  KivRunCache::Written(KivTag("sT\3E"), key);
  EXPECT_FALSE(kept()) << "a tie start's write";
  EXPECT_EQ(KivRunCache::Kept(), all - 1) << "the measure read stays kept";
}

// A frame holder is read once, each reader's own array of frames filled; a frame's save reads its own staff
// measure's again, and no other.
TEST_F(RunCache, AFrameHolderIsReadOnceAndAgainAfterAFrameIsSaved) {
  KivRunDocument run;
  FX_GetCurrentEnigmaDocument();
  for (int twice = 0; twice < 2; ++twice) {
    const KivGfhold next(1, 2, 1);
  }
  const KivGfhold first(1, 1, 1);
  ASSERT_NE(first.LayerFrame(0), 0);
  uint64_t before = host.CallCount();
  const KivGfhold second(1, 1, 1);
  EXPECT_EQ(host.CallCount(), before) << "read once";
  EXPECT_EQ(second.LayerFrame(0), first.LayerFrame(0)) << "into the second reader's own array";
  void* frame = FX_LoadTGF(0, 1, 1, 0, 1);
  ASSERT_NE(frame, nullptr);
  EXPECT_TRUE(FX_SaveTGF(frame));
  FX_FreeTGF(frame);
  before = host.CallCount();
  const KivGfhold third(1, 1, 1);
  EXPECT_GT(host.CallCount(), before) << "a frame's save may change the frames";
  EXPECT_EQ(third.LayerFrame(0), first.LayerFrame(0));
  before = host.CallCount();
  const KivGfhold next(1, 2, 1);
  EXPECT_EQ(host.CallCount(), before) << "another staff measure's holder stays kept";
}

// A switch of document that the host refuses leaves its current document current: the next question asks the
// host which one that is, and the run reads that document.
TEST_F(RunCache, ARefusedSwitchOfDocumentIsNotTakenForMade) {
  const uint16_t width = Width(1);
  const uint16_t scoreDocument = FX_GetCurrentEnigmaDocument();
  standin::Document& other = standin::Score().Staves(1).Measures(2).Build(host);
  SetWidth(1, static_cast<uint16_t>(width + 50));
  ASSERT_TRUE(FX_SetCurrentEnigmaDocument(scoreDocument));

  KivRunDocument run;
  EXPECT_EQ(Width(1), width);
  host.ArmFailure("FX_SetCurrentEnigmaDocument", 1);
  EXPECT_EQ(FX_SetCurrentEnigmaDocument(other.Id()), 0);
  host.ArmFailure("FX_SetCurrentEnigmaDocument", 0);
  const uint64_t asked = host.CallCount("FX_GetCurrentEnigmaDocument");
  EXPECT_EQ(FX_GetCurrentEnigmaDocument(), scoreDocument) << "the document the host has current";
  EXPECT_EQ(host.CallCount("FX_GetCurrentEnigmaDocument"), asked + 1) << "the host is asked again";
  EXPECT_EQ(Width(1), width) << "and that document read";
}

// What the host changes itself drops what the run kept: after a cancelled edit, measures inserted or deleted,
// a host menu command, and a staff system's own write (which drops only the systems kept), the next read
// asks the host again and gives what it holds now.
TEST_F(RunCache, WhatTheHostChangesIsAskedAgain) {
  SetWidth(1, 611);
  SetWidth(2, 622);
  const auto margin = [] {
    KivStaffSystemBase system(1, 0);
    return system.Load() ? int32_t{system.Record().leftMargin} : -1;
  };
  const int32_t firstMargin = margin();
  struct Case {
    const char* what;
    std::function<int32_t()> read;
    std::function<void()> change;
    int32_t after;     // what the read gives after the change
    bool keepsOthers;  // a measure read before the change stays kept
  };
  const Case cases[] = {
      {"a cancelled edit", [this] { return int32_t{Width(1)}; },
       [this] {
         FX_StartFinaleEdit_UTF16(u"Width");
         SetWidth(1, 700);
         Width(1);  // what the edit wrote, read again
         FX_CancelFinaleEdit();
       },
       611, false},
      {"a measure inserted", [this] { return int32_t{Width(2)}; }, [] { FX_InsertMeasures(1, 1, 1); }, 611,
       false},
      {"a measure deleted", [this] { return int32_t{Width(2)}; }, [] { FX_DeleteMeasures(1, 1, 1); }, 622,
       false},
      {"a host menu command", [] { return int32_t{FX_GetShowLayer(1)}; },
       [] { FX_ExecuteMenuItem(standin::kToggleActiveLayerOnly); }, 0, false},
      {"a staff system's write", margin,
       [firstMargin] {
         KivStaffSystemBase system(1, 0);
         ASSERT_TRUE(system.Load());
         system.Record().leftMargin = static_cast<int16_t>(firstMargin + 13);
         ASSERT_TRUE(system.Commit());
       },
       firstMargin + 13, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    KivRunDocument run;
    FX_GetCurrentEnigmaDocument();
    c.read();
    Width(3);
    uint64_t before = host.CallCount();
    c.read();
    ASSERT_EQ(host.CallCount(), before) << "kept";
    c.change();
    before = host.CallCount();
    EXPECT_EQ(c.read(), c.after);
    EXPECT_GT(host.CallCount(), before) << "asked again";
    uint64_t calls = 0;
    Width(3, &calls);
    EXPECT_TRUE(!c.keepsOthers || calls == 0) << "a measure read before stays kept";
  }
}

// The document's last measure is told by any question of the whole region and kept for the run; what may add
// or remove a measure asks it again: measures inserted or deleted, a cancelled edit, a measure's record
// created or deleted, or saved at or past the last. A save of an earlier measure keeps it.
TEST_F(RunCache, TheLastMeasureIsAskedOnceAndAgainWhenTheMeasuresMayChange) {
  const uint16_t document = FX_GetCurrentEnigmaDocument();
  const auto last = [document](uint64_t* calls, const standin::Host& on) {
    const uint64_t before = on.CallCount();
    const uint16_t answer = KivDoc(document).LastMeasure();
    *calls = on.CallCount() - before;
    return answer;
  };
  const auto saveMeasure = [](int16_t measure) {
    KivMeas record(measure);
    ASSERT_TRUE(record.IsLoaded());
    ASSERT_TRUE(record.Commit());
  };
  struct Case {
    const char* what;
    std::function<void()> change;
    uint16_t after;
    bool askedAgain;
  };
  const Case cases[] = {
      {"an earlier measure saved", [&] { saveMeasure(3); }, 24, false},
      {"the last measure saved", [&] { saveMeasure(24); }, 24, true},
      {"a measure inserted", [] { ASSERT_TRUE(FX_InsertMeasures(2, 1, 1)); }, 25, true},
      {"a measure deleted", [] { ASSERT_TRUE(FX_DeleteMeasures(2, 1, 1)); }, 24, true},
      {"a cancelled edit",
       [] {
         FX_StartFinaleEdit_UTF16(u"Insert");
         ASSERT_TRUE(FX_InsertMeasures(2, 1, 1));
         EXPECT_EQ(KivDoc(FX_GetCurrentEnigmaDocument()).LastMeasure(), 25);
         FX_CancelFinaleEdit();
       },
       24, true},
      {"a measure's record deleted",
       [] {
         KivMeas record(24);
         ASSERT_TRUE(record.IsLoaded());
         ASSERT_TRUE(record.Delete());
       },
       23, true},
      {"a measure's record created",
       [] {
         KivMeas record(23);
         ASSERT_TRUE(record.IsLoaded());
         KivMeas made(24, false);
         made.Record() = record.Record();
         ASSERT_TRUE(made.Commit());
       },
       24, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const uint16_t before = KivDoc(document).LastMeasure();
    KivRunDocument run;
    FX_GetCurrentEnigmaDocument();
    uint64_t unused = 0;
    EREGION selection{};
    EREGION whole{};
    FX_GetCurERegions(&unused, &selection, &whole);  // the run's question of its selection
    uint64_t calls = 0;
    EXPECT_EQ(last(&calls, host), before);
    EXPECT_EQ(calls, 0u) << "told by the whole region";
    c.change();
    EXPECT_EQ(last(&calls, host), c.after);
    EXPECT_EQ(calls > 0, c.askedAgain);
    EXPECT_EQ(last(&calls, host), c.after);
    EXPECT_EQ(calls, 0u) << "kept again";
  }
}

// A run begun inside another (a window's message sent while the run works) goes on with what the outer run
// kept once it knows its document is the same, and leaves it what it read; one that finds another document
// current reads that document's records.
TEST_F(RunCache, ARunInsideAnotherGoesOnWithWhatItsDocumentKept) {
  const uint16_t score = Width(1);
  const uint16_t scoreDocument = FX_GetCurrentEnigmaDocument();
  standin::Document& other = standin::Score().Staves(1).Measures(2).Build(host);
  SetWidth(1, static_cast<uint16_t>(score + 50));
  ASSERT_TRUE(FX_SetCurrentEnigmaDocument(scoreDocument));

  KivRunDocument run;
  EXPECT_EQ(Width(1), score);
  const int32_t duration = FX_GetMeasureDuration(1, 1);
  uint64_t calls = 0;
  {
    KivRunDocument inner;
    const uint64_t before = host.CallCount();
    EXPECT_EQ(FX_GetMeasureDuration(1, 1), duration);
    EXPECT_EQ(host.CallCount() - before, 1u) << "nothing kept answers before the run knows its document";
    EXPECT_EQ(Width(1, &calls), score);
    EXPECT_EQ(calls, 1u) << "its document asked, the measure kept";
    EXPECT_EQ(Width(2, &calls), Width(2));
  }
  Width(2, &calls);
  EXPECT_EQ(calls, 0u) << "what the inner run read stays kept";
  {
    host.SetCurrentDocument(other.Id());  // the host made another document current
    KivRunDocument inner;
    EXPECT_EQ(Width(1), score + 50) << "the other document's measure";
    host.SetCurrentDocument(scoreDocument);
  }
  KivRunDocument::Forget();
  EXPECT_EQ(Width(1), score);
}

// The preferences the library assembles from the host's small records are read once; a staff list's entry
// is read once and again after its list is written, a measure's smart-shape link after a link is written;
// a text's write leaves what the run read kept.
TEST_F(RunCache, AssembledPreferencesStaffListEntriesAndShapeLinksAreKept) {
  KivRunDocument run;
  FX_GetCurrentEnigmaDocument();
  const auto callsOf = [this](const auto& read) {
    const uint64_t before = host.CallCount();
    read();
    return host.CallCount() - before;
  };
  const auto preferences = [] {
    uint8_t data[512] = {};
    uint32_t size = sizeof data;
    uint8_t key[8] = {};
    return FX_LoadEData(KivTag("SMfp"), key, data, &size, kKivInterfaceVersion);
  };
  EXPECT_GT(callsOf(preferences), 1u) << "assembled from several records";
  EXPECT_EQ(callsOf(preferences), 0u) << "read once";
  const auto entry = [] { return KivInstrumentUsed(0, 1, 0).Load(); };
  EXPECT_EQ(callsOf(entry), 1u);
  EXPECT_EQ(callsOf(entry), 0u) << "read once";
  const std::size_t kept = KivRunCache::Kept();
  for (const uint32_t tag : {KivTag("XTOS"), KivTag("lbxt"), KivTag("TDOS")}) {
    KivRunCache::Written(tag, nullptr);
    EXPECT_EQ(KivRunCache::Kept(), kept) << "a text's write";
  }
  const auto link = [] { return KivSmartShapeMeasSimple(1, 0).Load(); };
  callsOf(link);
  callsOf(link);
  EXPECT_EQ(callsOf(link), 0u) << "a measure's link (or that it has none, told twice) read once";
  KivRunCache::Written(KivTag("xMto"), nullptr);
  EXPECT_EQ(callsOf(link), 1u) << "a link's write";
  EXPECT_EQ(callsOf(entry), 0u) << "a link's write leaves the rest kept";
  int16_t list[2] = {1, 0};
  KivRunCache::Written(KivTag("uIOS"), list);
  EXPECT_EQ(callsOf(entry), 0u) << "another list's write";
  list[0] = 0;
  KivRunCache::Written(KivTag("uIOS"), list);
  EXPECT_EQ(callsOf(entry), 1u) << "its list written";
  EXPECT_EQ(callsOf(preferences), 0u);
  KivRunCache::Written(KivTag("BOto"), nullptr);
  EXPECT_GT(callsOf(preferences), 1u) << "a record they are assembled from written";
}


// A preference record's write makes stale its own loads only (but for the layer preferences and those others
// derive from, whose writes drop everything), and no record's write but a part definition's the current part.
TEST_F(RunCache, APreferencesWriteDropsItsOwnLoadsAndNoWriteTheCurrentPart) {
  KivRunDocument run;
  FX_GetCurrentEnigmaDocument();
  const auto asks = [this](const auto& read) {
    const uint64_t before = host.CallCount();
    read();
    return host.CallCount() > before;
  };
  const auto chords = [] { return KivChordPrefsRecord().Load(); };
  const auto measure = [] { return KivMeas(1).IsLoaded(); };
  const auto part = [] { return FX_GetCurrentPartID(); };
  struct Case {
    uint32_t tag;
    bool chords, measure, part;  // asked again after the write
  };
  const Case cases[] = {
      {KivTag("cmfp"), false, false, false},  // another preference
      {KivTag("pcfp"), true, false, false},   // the chord preferences themselves
      {KivTag("ALfp"), true, true, false},    // the layer preferences
      {KivTag("SOfp"), true, true, false},    // the staff preferences (the default name positions)
      {KivTag("PDfp"), true, true, false},    // assembled from the host's small records
      {KivTag("SIOS"), true, true, false},    // a staff
      {KivTag("Dpto"), true, true, true},     // a part definition
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tag);
    asks(chords);
    asks(measure);
    asks(part);
    ASSERT_FALSE(asks(chords) || asks(measure) || asks(part)) << "read once";
    KivRunCache::Written(c.tag, nullptr);
    EXPECT_EQ(asks(chords), c.chords);
    EXPECT_EQ(asks(measure), c.measure);
    EXPECT_EQ(asks(part), c.part);
  }
}

// A preference the library assembles from the host's small records, saved as the run read it, writes nothing
// and reads nothing again; changed, it is written.
TEST_F(RunCache, AnAssembledPreferenceSavedAsItWasReadWritesNothing) {
  KivRunDocument run;
  FX_GetCurrentEnigmaDocument();
  const auto callsOf = [this](const auto& run) {
    const uint64_t before = host.CallCount();
    EXPECT_TRUE(run());
    return host.CallCount() - before;
  };
  KivDistancePrefsRecord distances;
  distances.SetKeepWhenEmpty(1);
  EXPECT_GT(callsOf([&] { return distances.Load(); }), 1u);
  EXPECT_EQ(callsOf([&] { return distances.Commit(); }), 0u) << "as read";
  EXPECT_EQ(callsOf([] { return KivDistancePrefsRecord().Load(); }), 0u) << "still kept";
  const auto word = static_cast<uint16_t>(KivDataWord(distances, 0) + 3);
  KivSetDataWord(distances, 0, word);
  EXPECT_GT(callsOf([&] { return distances.Commit(); }), 0u) << "changed";
  KivDistancePrefsRecord again;
  EXPECT_GT(callsOf([&] { return again.Load(); }), 1u) << "its records written";
  EXPECT_EQ(KivDataWord(again, 0), word);
}
}  // namespace
}  // namespace kivtest
