// Staff groups: the walk of a staff list's groups, groups carried by slots, the narrowing copy with the
// names, the groups of multi-staff instruments, a group's staves inside a region, and an instrument stored
// with its group and put back into another document by position.
#include <cstring>
#include <vector>

#include "library/regions/KivRegion.h"
#include "library/enigma/KivSerializableObject.h"
#include "library/measures/KivMultiStaffInstGroup.h"
#include "library/measures/KivStaffGroup.h"
#include "standin/host/RecordAccess.h"
#include "standin/host/ScoreBuilder.h"
#include "standin/host/Staves.h"
#include "standin/host/TextBuilders.h"
#include "tests/library/enigma/RecordTestSupport.h"

namespace kiv_staff_group_test {

// With these tags the tests write records straight into a document and read back what a commit
// stored, without going through the classes under test.
constexpr uint32_t kGroupTag = standin::Tag("GNDS");
constexpr uint32_t kInstrumentTag = standin::Tag("GMto");

class KivStaffGroupTest : public kivtest::RecordTest {
 protected:
  // A group record of a staff list.
  static void PutGroup(standin::Document& doc, int16_t list, int16_t id, uint16_t first, uint16_t last,
                       int16_t start, int16_t end, uint16_t fullName = 0, uint16_t look = 0) {
    EDTGroupSpec group{};
    group.firstStaff = first;
    group.lastStaff = last;
    group.fullName = fullName;
    // Every entry gets the same value, so checking any single entry shows whether the appearance
    // was taken over.
    for (uint16_t& value : group.appearance) value = look;
    group.startMeasure = start;
    group.endMeasure = end;
    // The key holds the list before the id, so the same id can occur in several lists.
    standin::WriteRecord(doc.Records(), kGroupTag, {list, id, 0}, group);
  }
  static void PutInstrument(standin::Document& doc, int16_t number, std::vector<uint16_t> staves,
                            uint16_t group) {
    EDTMultiStaffInstGroup instrument{};
    // The list must not be longer than the staves array, because std::copy doesn't check. Entries
    // after it stay 0, which stands for no staff.
    std::copy(staves.begin(), staves.end(), instrument.staves);
    instrument.group = group;
    standin::WriteRecord(doc.Records(), kInstrumentTag, {number, -1, 0}, instrument);
  }
  // Reads the record as stored, so a test sees the effect of a commit and not the state of the
  // object.
  static EDTGroupSpec GroupIn(const standin::Document& doc, int16_t list, int16_t id) {
    return standin::FromBytes<EDTGroupSpec>(kivtest::Stored(doc, kGroupTag, {list, id, 0}));
  }
};

TEST_F(KivStaffGroupTest, AWalkStaysInItsListAndSlotsBecomeTheStavesOfTheCurrentOrder) {
  standin::Document& doc = standin::Score().Staves(4).Measures(12).Build(host);
  PutGroup(doc, 0, 1, 1, 2, 1, 12);
  PutGroup(doc, 0, 2, 3, 4, 1, 6);
  PutGroup(doc, 5, 1, 1, 4, 1, 12);
  // Id 0 lies before the first group, so the first LoadNext gives group 1 of list 0.
  KivStaffGroup walk(0, 0);
  ASSERT_EQ(walk.LoadNext(), 1);
  EXPECT_EQ(walk.GroupId(), 1);
  EXPECT_EQ(walk.Cmper1(), 1) << "a group is known by its id";
  ASSERT_EQ(walk.LoadNext(), 1);
  // The staff list is still in the order 1 to 4 here, so slots and staff numbers agree.
  EXPECT_EQ(walk.StartSlot(), 3);
  EXPECT_EQ(walk.EndSlot(), 4);
  EXPECT_EQ(walk.LoadNext(), 0) << "the group of list 5 is not part of the walk";
  EXPECT_EQ(walk.ListId(), 0);
  EXPECT_EQ(walk.IsLoaded(), 0);

  // A group carried by slots takes the staves at those slots of the current order (here reversed).
  standin::SetStaffList(doc, 0, {4, 3, 2, 1});
  // A group that doesn't exist yet: ClearData empties it, and the slots stand in for staff numbers
  // until Commit looks them up.
  KivStaffGroup fresh(0, 0);
  fresh.ClearData(0);
  fresh.SetUseSlots(true);
  fresh.SetSlots(1, 2);
  // The document has 12 measures, so both ends lie beyond it. Only the start makes Commit refuse,
  // as the later commit with the same end of 20 shows.
  fresh.Record().startMeasure = 13;
  fresh.Record().endMeasure = 20;
  EXPECT_EQ(fresh.Commit(), 0) << "it would start past the last measure";
  // 3 is the next free id after 1 and 2, so this key would hold the group if the refused commit
  // had written anything.
  EXPECT_TRUE(standin::RecordOf(doc, kGroupTag, {0, 3, 0}) == nullptr);
  fresh.Record().startMeasure = 5;
  fresh.SetSlots(1, 7);
  EXPECT_EQ(fresh.Commit(), 0) << "slot 7 has no staff";
  fresh.SetSlots(1, 2);
  ASSERT_EQ(fresh.Commit(), 1);
  EXPECT_EQ(fresh.GroupId(), 3) << "numbered by the host";
  const EDTGroupSpec made = GroupIn(doc, 0, 3);
  // Slot 1 of the order 4 3 2 1 holds staff 4 and slot 2 holds staff 3. First and last go by
  // position, so the first staff may have the higher number.
  EXPECT_EQ(made.firstStaff, 4);
  EXPECT_EQ(made.lastStaff, 3);
  EXPECT_EQ(made.endMeasure, kGroupToTheEnd) << "an end at or past the last measure runs to the end";
  EXPECT_FALSE(KivException::IsPending());
}

TEST_F(KivStaffGroupTest, ACopyNarrowsToTheOutermostStavesBothListsHoldAndTakesTheNames) {
  standin::Document& doc = standin::Score().Staves(4).Measures(8).Build(host);
  standin::PutText(doc, 3, 3, u"Winds");
  PutGroup(doc, 0, 1, 1, 4, 2, 7, 3, 0x55);
  // List 9 holds two of the group's four staves, in the opposite order, and list 10 none. This
  // separates the choice of staves from the numbering of slots.
  standin::SetStaffList(doc, 9, {3, 2});
  standin::SetStaffList(doc, 10, {});
  KivStaffGroup source(0, 1);
  ASSERT_EQ(source.Load(), 1);

  KivStaffGroup target(9, -1);
  // A number unlike the source's 3, so that a copy of the reference would show. CopyAttributes is
  // to bring the text only.
  target.Record().fullName = 7;
  ASSERT_EQ(target.CopyAttributes(source), 1);
  // Going through the source's staves 1 2 3 4, the first that list 9 holds is 2 and the last is 3.
  // In list 9 itself staff 2 is at slot 2 and staff 3 at slot 1, so the start slot comes out
  // higher than the end slot.
  EXPECT_EQ(target.FirstStaff(), 2);
  EXPECT_EQ(target.LastStaff(), 3);
  EXPECT_EQ(target.StartSlot(), 2) << "slots of its own list";
  EXPECT_EQ(target.EndSlot(), 1);
  EXPECT_EQ(target.Record().appearance[7], 0x55);
  EXPECT_EQ(target.Record().startMeasure, 2);
  EXPECT_EQ(target.Record().fullName, 7) << "its own name's text block stays";
  EXPECT_EQ(target.FullName().Text(), u"Winds");

  // Committed, the name gets a text block of its own; deleted, the group takes it along.
  ASSERT_EQ(target.Commit(), 1);
  const uint16_t block = GroupIn(doc, 9, static_cast<int16_t>(target.GroupId())).fullName;
  // With a shared text block, deleting the copy below would take the source's name away too.
  EXPECT_NE(block, 3);
  EXPECT_EQ(standin::ShownText(doc, block), u"Winds");
  EXPECT_EQ(standin::ShownText(doc, 3), u"Winds") << "the source keeps its own";
  // The group is loaded anew by its id, so the deletion works from what the commit stored.
  KivStaffGroup committed(9, static_cast<int16_t>(target.GroupId()));
  ASSERT_EQ(committed.Load(), 1);
  ASSERT_EQ(committed.Delete(), 1);
  EXPECT_EQ(standin::ShownText(doc, block), u"");
  EXPECT_TRUE(standin::RecordOf(doc, standin::Tag("XTOS"), {block, 0}) == nullptr);

  KivStaffGroup nothingShared(10, -1);
  EXPECT_EQ(nothingShared.CopyAttributes(source), 0);
  // The argument is only a KivStaffGroupBase. CopyAttributes casts it down, and on failure it
  // returns 0 and leaves a pending message.
  EXPECT_EQ(target.CopyAttributes(KivStaffGroupBase(0, 1)), 0);
  EXPECT_NE(PendingText().find("KivStaffGroup::CopyAttributes->dynamic_cast failed."), std::string::npos);
}

TEST_F(KivStaffGroupTest, TheGroupsOfAMultiStaffInstrument) {
  standin::Document& doc = standin::Score().Staves(4).Measures(12).Build(host);
  // Group 1 belongs to the instrument but ends at measure 6. Group 3 covers the same staves from
  // measure 7 on, while group 2 covers every measure but also staves 1 and 4.
  PutGroup(doc, 0, 1, 2, 3, 1, 6);
  PutGroup(doc, 0, 2, 1, 4, 1, kGroupToTheEnd);
  standin::PutText(doc, 5, 5, u"Horns");
  PutGroup(doc, 0, 3, 2, 3, 7, kGroupToTheEnd, 5);
  PutInstrument(doc, 1, {2, 3, 0}, 1);

  KivStaffGroup group(0, 0);
  // The staff leads to the instrument that lists it, and the instrument to its group: staff 3 is
  // in instrument 1, which names group 1.
  ASSERT_EQ(group.LoadByMultiStaffInstrument(3), 1);
  EXPECT_EQ(group.GroupId(), 1);
  EXPECT_EQ(group.LoadByMultiStaffInstrument(4), 0) << "staff 4 is no instrument's";
  // Measure 3 lies within 1 to 6, so the instrument's own group is taken, although it has no full
  // name.
  ASSERT_EQ(group.LoadMultiStaffGroupAtMeasure(2, 3), 1);
  EXPECT_EQ(group.GroupId(), 1);
  // Group 1 ends before measure 9. Group 2 covers that measure but not exactly the instrument's
  // staves, so group 3 is the one found.
  ASSERT_EQ(group.LoadMultiStaffGroupAtMeasure(2, 9), 1) << "another named group over its staves";
  EXPECT_EQ(group.GroupId(), 3);
  // Group 3 counts because its staves are those of the instrument, even though the instrument's
  // record names group 1.
  EXPECT_EQ(group.IsMultiStaffInstrumentGroup(), 1);
  KivStaffGroup all(0, 2);
  ASSERT_EQ(all.Load(), 1);
  EXPECT_EQ(all.IsMultiStaffInstrumentGroup(), 0);

  // Writes over group 3 under the same key, with only the full name taken away, so the result
  // below depends on the name alone.
  PutGroup(doc, 0, 3, 2, 3, 7, kGroupToTheEnd, 0);
  EXPECT_EQ(group.LoadMultiStaffGroupAtMeasure(2, 9), 0) << "a group without a full name doesn't count";

  // The group's staves inside a region of list 9 (staves 3 and 2): region slots, walked from either end.
  standin::SetStaffList(doc, 9, {3, 2});
  KivRegion region;
  region.startList = 9;
  // The group's staves are tried from 1 upwards for the first and from 4 downwards for the last.
  // The result is the staff's slot in the region, so here the first is 2 and the last is 1.
  EXPECT_EQ(all.FirstStaffInRegion(region), 2) << "staff 1 isn't in the region; staff 2 is its slot 2";
  EXPECT_EQ(all.LastStaffInRegion(region), 1) << "staff 4 isn't; staff 3 is slot 1";
  PutGroup(doc, 0, 4, 1, 1, 1, 12);
  KivStaffGroup outside(0, 4);
  ASSERT_EQ(outside.Load(), 1);
  // Slots count from 1, so 0 is free to mean that no staff of the group is in the region.
  EXPECT_EQ(outside.FirstStaffInRegion(region), 0);
  EXPECT_EQ(outside.LastStaffInRegion(region), 0);
}

TEST_F(KivStaffGroupTest, AStoredInstrumentGoesIntoAnotherDocumentByPosition) {
  standin::Document& from = standin::Score().Staves(4).Measures(12).Build(host);
  standin::PutText(from, 6, 6, u"^font(Arial)Horns");
  // The end is measure 12, the last of this document; that is what makes the group open-ended in
  // the other one.
  PutGroup(from, 0, 1, 2, 3, 1, 12, 6, 9);
  PutInstrument(from, 1, {2, 3, 0}, 1);
  KivMultiStaffInstGroup stored(1);
  ASSERT_EQ(stored.Load(), 1);
  // Loading also notes the document and the slots of the staves. The image depends on these, since
  // staff numbers mean nothing in another document.
  EXPECT_EQ(stored.SlotsTaken().document, from.Id());
  EXPECT_EQ(stored.SlotsTaken().slots[1], 3);
  // The buffer must have the size SerializedSize gives for this very object, so it is measured
  // after the load.
  std::vector<uint8_t> image(SerializedSize(stored));
  ASSERT_EQ(GetSerialized(stored, image.data(), static_cast<uint32_t>(image.size()), 0), 1);

  // The other document orders its staves 4 1 2 3: slots 2 and 3 hold staves 1 and 2.
  standin::Document& into = standin::Score().Staves(4).Measures(8).Build(host);
  standin::SetStaffList(into, 0, {4, 1, 2, 3});
  // The first round creates the instrument and its group; the second puts the same image over them
  // and must not add another group.
  for (int round = 0; round < 2; ++round) {
    KivMultiStaffInstGroup put(1);
    // The result isn't checked: in the first round instrument 1 doesn't exist in this document
    // yet.
    put.Load();
    ASSERT_EQ(PutSerialized(put, image.data(), static_cast<uint32_t>(image.size())), 1);
    ASSERT_EQ(put.Commit(), 1);
  }
  const auto instrument =
      standin::FromBytes<EDTMultiStaffInstGroup>(kivtest::Stored(into, kInstrumentTag, {1, 0}));
  // Staves 2 and 3 stood at slots 2 and 3 in the first document. In the order 4 1 2 3 those slots
  // hold staves 1 and 2.
  EXPECT_EQ(instrument.staves[0], 1);
  EXPECT_EQ(instrument.staves[1], 2);
  EXPECT_EQ(instrument.group, 1);
  EXPECT_EQ(into.Records().Keys(kGroupTag).size(), 1u) << "the second put found the group made by the first";
  const EDTGroupSpec group = GroupIn(into, 0, 1);
  EXPECT_EQ(group.firstStaff, 1);
  EXPECT_EQ(group.lastStaff, 2);
  EXPECT_EQ(group.appearance[0], 9);
  EXPECT_EQ(group.endMeasure, kGroupToTheEnd) << "it ran to the first document's last measure";
  KivStaffGroup named(0, 1);
  ASSERT_EQ(named.Load(), 1);
  // The text arrives with its font command, not reduced to the shown name.
  EXPECT_EQ(named.FullName().Text(), u"^font(Arial)Horns");
  EXPECT_FALSE(KivException::IsPending());
}

}  // namespace

namespace kiv_staff_group_test {

// Pasted by position: a stored instrument's slots find the instrument of the other document that stands
// there, whose own group then takes the stored group's names and appearance but keeps its staves and
// measures.
TEST_F(KivStaffGroupTest, AStoredInstrumentsGroupNamesTheInstrumentAtItsSlots) {
  standin::Document& from = standin::Score().Staves(4).Measures(12).Build(host);
  standin::PutText(from, 6, 6, u"Horns");
  PutGroup(from, 0, 1, 2, 3, 1, 12, 6, 9);
  PutInstrument(from, 1, {2, 3, 0}, 1);
  KivMultiStaffInstGroup stored(1);
  ASSERT_EQ(stored.Load(), 1);
  std::vector<uint8_t> image(SerializedSize(stored));
  ASSERT_EQ(GetSerialized(stored, image.data(), static_cast<uint32_t>(image.size()), 0), 1);

  standin::Document& into = standin::Score().Staves(4).Measures(8).Build(host);
  standin::PutText(into, 4, 4, u"Hn.");
  // Name, measures and appearance all differ from the stored group, so each check below can tell
  // which side a value came from.
  PutGroup(into, 0, 4, 2, 3, 3, 6, 4, 1);
  PutInstrument(into, 5, {2, 3, 0}, 4);
  PutInstrument(into, 6, {4, 0, 0}, 0);
  // The getter only works out which slots the stored instrument stood at, so that the caller can
  // look for the instrument there.
  KivMultiStaffInstGroupSlotsGetter getter(0);
  ASSERT_EQ(PutSerialized(getter, image.data(), static_cast<uint32_t>(image.size())), 1);
  EXPECT_EQ(getter.SlotsTaken().slots[0], 2);
  EXPECT_EQ(getter.SlotsTaken().slots[1], 3);
  EXPECT_EQ(into.Records().Keys(kGroupTag).size(), 1u) << "the getter makes no group";

  // The putter is loaded with the instrument that gets the names, and it needs that instrument's
  // group: the groupless one below takes nothing.
  KivMultiStaffInstGroupSlotsAttributesPutter putter(5);
  ASSERT_EQ(putter.Load(), 1);
  EXPECT_EQ(putter.SlotsTaken().slots[1], 3);
  ASSERT_EQ(PutSerialized(putter, image.data(), static_cast<uint32_t>(image.size())), 1);
  ASSERT_EQ(putter.Commit(), 1);
  const EDTGroupSpec group = GroupIn(into, 0, 4);
  EXPECT_EQ(group.appearance[0], 9) << "the stored group's appearance";
  EXPECT_EQ(group.firstStaff, 2);
  EXPECT_EQ(group.lastStaff, 3);
  EXPECT_EQ(group.startMeasure, 3) << "its own measures";
  EXPECT_EQ(group.endMeasure, 6);
  // The text is read through the group's own reference, so the check holds whichever text block
  // carries the name.
  EXPECT_EQ(standin::ShownText(into, group.fullName), u"Horns");
  EXPECT_EQ(into.Records().Keys(kGroupTag).size(), 1u);

  // An instrument without a group, or one that doesn't exist, takes nothing.
  KivMultiStaffInstGroupSlotsAttributesPutter groupless(6);
  ASSERT_EQ(groupless.Load(), 1);
  EXPECT_EQ(PutSerialized(groupless, image.data(), static_cast<uint32_t>(image.size())), 0);
  KivMultiStaffInstGroupSlotsAttributesPutter missing(9);
  EXPECT_EQ(missing.Load(), 0);
  EXPECT_EQ(missing.IsLoaded(), 0);
}

}  // namespace
