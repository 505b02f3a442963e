// Staves: the record with its dependent records and names, the virtual staff, the automatic name, the name of
// a multi-staff instrument's staff and concert pitch.
#include <cstring>
#include <string>
#include <vector>

#include "library/enigma/KivSerializableObject.h"
#include "library/host/KivTag.h"
#include "library/measures/KivStaff.h"
#include "standin/host/RecordAccess.h"
#include "standin/host/ScoreBuilder.h"
#include "standin/host/Staves.h"
#include "standin/host/TextBuilders.h"
#include "tests/library/layout/PartsFixture.h"
#include "tests/support/StrictHost.h"

namespace kiv_staff_test {

using kivtest::PartsTest;

// Group `id` over the horns (staves 2 and 3) named by a text block over a range of measures, the group of
// their multi-staff instrument 1.
void PutHornsGroup(standin::Document& doc, int16_t id, uint16_t name, int16_t start, int16_t end) {
  // The group goes into list 0, and fields not set here stay zero.
  EDTGroupSpec group{};
  group.firstStaff = 2;
  group.lastStaff = 3;
  group.fullName = name;
  group.startMeasure = start;
  group.endMeasure = end;
  standin::WriteRecord(doc.Records(), standin::Tag("GNDS"), {0, id, 0}, group);
  // Each call writes the same instrument 1 with group 1 as its own. A second call with id 2
  // therefore adds a group over the same staves without handing the instrument over to it.
  EDTMultiStaffInstGroup instrument{{2, 3, 0}, 1, {}};
  standin::WriteRecord(doc.Records(), standin::Tag("GMto"), {1, -1, 0}, instrument);
}

TEST_F(PartsTest, AVirtualStaffLoadsAndNamesButIsNeverWritten) {
  // With three arguments the constructor loads at once, so IsLoaded can be asked without a call to
  // Load.
  KivStaff staff(2, 5, 512);
  ASSERT_EQ(staff.IsLoaded(), 1);
  EXPECT_TRUE(staff.IsVirtual());
  EXPECT_EQ(std::u16string(staff.DisplayName().Text()), u"Horn 1");
  EXPECT_EQ(staff.Commit(), 0);
  EXPECT_NE(PendingText().find("Cannot modify a virtual staff."), std::string::npos);
  // The refused commit left its exception pending. It has to go first, so that the id checked
  // below belongs to the missing staff 9.
  KivException::DiscardPending();
  EXPECT_EQ(KivStaff(9, 0, 0).IsLoaded(), 0);
  EXPECT_EQ(PendingId(), 29998u);
}

TEST_F(PartsTest, TheAutomaticNameAndItsFallback) {
  KivStaff staff(3);
  ASSERT_EQ(staff.Load(), 1);
  char16_t name[16];
  EXPECT_EQ(std::u16string(staff.AutoNumberedName(name, 8)), u"Horn 2");
  // Only the record in memory loses its name. Without one, the name is made from the staff number.
  staff.Record().fullName = 0;
  // The capacity includes the terminator: 8 leaves seven characters, "[Staff ", while 10 is just
  // enough for the nine of "[Staff 3]".
  EXPECT_EQ(std::u16string(staff.AutoNumberedName(name, 8)), u"[Staff ") << "cut to the capacity";
  EXPECT_EQ(std::u16string(staff.AutoNumberedName(name, 10)), u"[Staff 3]");
  name[0] = u'x';
  // With a capacity of 0 nothing may be written, not even a terminator, so the character set
  // before must survive.
  staff.AutoNumberedName(name, 0);
  EXPECT_EQ(name[0], u'x');
}

TEST_F(PartsTest, ShapeNotesFollowTheirFlagAndSerializeAsPlaceholdersWhenAbsent) {
  KivStaff staff(1);
  ASSERT_EQ(staff.Load(), 1);
  // The flag decides what Commit does with the four shape-note records: set, they are written;
  // cleared, they are deleted.
  staff.Record().flags10 |= KivStaff::kHasShapeNotes;
  ASSERT_EQ(staff.LoadShapeNotes(), 0) << "none of the four exists yet";
  // The four objects can be filled although the load returned 0, and each gets its own byte value.
  for (int i = 0; i < 4; ++i) std::memset(staff.ShapeNotes(i).Record().bytes, i + 1, 8);
  ASSERT_EQ(staff.Commit(), 1);
  EXPECT_EQ(doc->Records().Keys(KivTag("IH\25D")).size(), 4u);

  KivStaff again(1);
  ASSERT_EQ(again.Load(), 1);
  ASSERT_EQ(again.LoadShapeNotes(), 1);
  // The complement is computed as int, hence the cast back to the 16 bits of the field.
  again.Record().flags10 &= static_cast<uint16_t>(~KivStaff::kHasShapeNotes);
  ASSERT_EQ(again.Commit(), 1);
  EXPECT_TRUE(doc->Records().Keys(KivTag("IH\25D")).empty()) << "clearing the flag deletes them";

  KivStaff plain(2);
  ASSERT_EQ(plain.Load(), 1);
  // Staff 2 has no shape notes, and a field whose record is absent still takes one byte in the
  // image, so that the fields keep their places.
  for (int16_t field = 6; field <= 11; ++field) EXPECT_EQ(plain.GetFieldSize(field, 1), 1) << field;
  KivStaff copy(2);
  ASSERT_EQ(copy.Load(), 1);
  EDTStaffSpec2014 image = plain.Record();
  image.notation = 0x55;
  image.fullName = 9;
  // Field 1 is the whole staff record. It replaces the notation, but the name reference 9 is
  // ignored, since a text block number belongs to its own document.
  ASSERT_EQ(copy.PutField(1, 1, &image, sizeof image), 1);
  EXPECT_EQ(copy.Record().notation, 0x55);
  EXPECT_EQ(copy.Record().fullName, 2) << "the name's text block stays";
}

TEST_F(PartsTest, ConcertPitchAndTheRawCreate) {
  KivStaff staff(1);
  ASSERT_EQ(staff.Load(), 1);
  // The cast keeps -5 in the low byte, 0xFB, which gives 0x20FB. Without it the sign bits would
  // fill the upper byte as well.
  staff.Record().transposition = 0x2000 | static_cast<uint8_t>(-5);
  EXPECT_EQ(staff.ShownAtConcertPitch(), 0) << "the document doesn't show concert pitch";

  KivStaff fresh(7);
  fresh.Record().notation = 0x2003;
  // Has to be set before Commit, which is where the missing staff 7 gets created.
  fresh.SetCreateRaw(1);
  ASSERT_EQ(fresh.Commit(), 1);
  EXPECT_EQ(fresh.IsLoaded(), 1);
  EXPECT_EQ(KivStaff(7, 0, 0).Record().notation, 0x2003) << "made through the raw staff record";
}

TEST_F(PartsTest, NamesLoadCommitAndGoWithTheStaff) {
  kivtest::LeavesUnsoundDocuments(
      "the record layer's delete of one staff record: the staff lists and frames that name the staff are its "
      "caller's");
  KivStaff flute(1);
  ASSERT_EQ(flute.Load(), 1);
  // The texts are loaded separately from the staff. Edited below, they are stored by the staff's
  // own Commit.
  ASSERT_EQ(flute.LoadNameTexts(), 1);
  EXPECT_EQ(flute.FullName().Text(), u"Flute");
  EXPECT_TRUE(flute.AbbreviatedName().Text().empty()) << "no abbreviated name";
  flute.FullName().RawText().SetText(u"Piccolo");
  flute.AbbreviatedName().RawText().SetText(u"Picc.");
  ASSERT_EQ(flute.Commit(), 1);
  EXPECT_EQ(flute.Record().fullName, 1) << "the same text block";
  EXPECT_EQ(std::u16string(KivStaff(1, 0, 0).DisplayName().Text()), u"Piccolo") << "the host names it anew";
  EXPECT_EQ(standin::ShownText(*doc, flute.Record().abbreviatedName), u"Picc.") << "a new text block";

  KivStaff horn(3);
  ASSERT_EQ(horn.Load(), 1);
  // The name texts were never loaded here, and Delete still takes them along.
  ASSERT_EQ(horn.Delete(), 1);
  EXPECT_EQ(doc->Records().Find(standin::Tag("XTOS"), {3, -1, 0}), nullptr) << "its name went with it";
  EXPECT_EQ(doc->Records().Find(standin::Tag("lbxt"), {3, -1, 0}), nullptr);
  EXPECT_EQ(standin::ShownText(*doc, 2), u"Horn") << "the other horn keeps its own";
}

TEST_F(PartsTest, AStaffOfAMultiStaffInstrumentIsNamedByItsGroup) {
  standin::PutText(*doc, 20, 20, u"^font(Arial)Horns in F");
  standin::PutText(*doc, 21, 21, u"Horns in Eb");
  PutHornsGroup(*doc, 1, 20, 1, 12);
  // Group 1 ends at measure 12 and this one starts at 13, so exactly one of the two covers a given
  // measure.
  PutHornsGroup(*doc, 2, 21, 13, kGroupToTheEnd);

  // At measure 0 the name comes from group 1, the instrument's own.
  EXPECT_EQ(std::u16string(KivStaff(3, 0, 0).DisplayName().Text()), u"Horns in F") << "without the font command";
  EXPECT_EQ(std::u16string(KivStaff(3, 20, 0).DisplayName().Text()), u"Horns in Eb")
      << "at measure 20 the named group over the instrument's staves that covers it";
  EXPECT_EQ(std::u16string(KivStaff(1, 20, 0).DisplayName().Text()), u"Flute");
}

TEST_F(PartsTest, AListNamesAGroupsStaffByBothNames) {
  standin::PutText(*doc, 20, 20, u"^font(Arial)Horns in F");
  PutHornsGroup(*doc, 1, 20, 1, kGroupToTheEnd);

  // Takes the name for a staff at a measure; without one, measure 0 is used. The text is copied
  // into a string of its own before the local buffer goes away.
  const auto listName = [](uint16_t staff, int16_t measure = 0) {
    KivStaff record(staff, measure, 0);
    KivVarStringUtf16 name;
    return std::u16string(record.ListName(name).Text());
  };
  // isGroup reports where the name came from, and the suffix makes that part of the compared text.
  const auto groupOrStaff = [](uint16_t staff) {
    KivStaff record(staff, 0, 0);
    KivVarStringUtf16 name;
    bool isGroup = false;
    record.GroupOrStaffName(name, isGroup);
    return std::u16string(name.Text()) + (isGroup ? u" (group)" : u"");
  };
  EXPECT_EQ(groupOrStaff(3), u"Horns in F (group)");
  EXPECT_EQ(groupOrStaff(1), u"Flute");
  // The group's name comes first, then the staff's own in brackets.
  EXPECT_EQ(listName(3), u"Horns in F [Horn]");
  EXPECT_EQ(listName(3, 5), u"Horns in F [Horn]") << "taken at a measure: the group over it";
  EXPECT_EQ(listName(1), u"Flute");

  KivStaff horn(2);
  ASSERT_EQ(horn.Load(), 1);
  const auto block = static_cast<int16_t>(horn.Record().fullName);
  standin::PutText(*doc, block, block, u"[Horn 1]");
  EXPECT_EQ(listName(2), u"Horns in F [Horn 1]") << "no second pair of brackets";
  // Only a font command is left, and without it the name is empty, so the staff's name stands
  // alone. Its brackets belong to its own text.
  standin::PutText(*doc, 20, 20, u"^font(Arial)");
  EXPECT_EQ(listName(2), u"[Horn 1]") << "a group without a name";
}

TEST_F(PartsTest, AWholeStaffImageGoesIntoAnotherDocumentWithItsNamesAndItsFontByName) {
  KivStaff stored(1);
  ASSERT_EQ(stored.Load(), 1);
  // Both changes are made only in memory; the image is taken from the object, so nothing has to be
  // committed.
  stored.Record().font = 3;  // "Arial" here
  stored.Record().notation = 0x2004;
  std::vector<uint8_t> image(SerializedSize(stored));
  ASSERT_EQ(GetSerialized(stored, image.data(), static_cast<uint32_t>(image.size()), 0), 1);

  standin::Document& other = standin::Score().Staves(2).Build(host);
  // Arial is font 3 in the first document and 1 here. Had the number been copied as it is, it
  // would mean Times New Roman.
  other.Fonts() = {u"Arial", u"Maestro", u"Times New Roman"};
  KivStaff target(2);
  ASSERT_EQ(target.Load(), 1);
  ASSERT_EQ(PutSerialized(target, image.data(), static_cast<uint32_t>(image.size())), 1) << "every field puts";
  EXPECT_EQ(target.Record().font, 1) << "the font of the same name in this document";
  EXPECT_EQ(target.Record().notation, 0x2004);
  ASSERT_EQ(target.Commit(), 1);
  // Read from the document after the commit, so it shows that the name was stored and not just
  // held by the object.
  EXPECT_EQ(standin::StaffName(other, 2), u"Flute") << "a text block of its own in this document";
  EXPECT_FALSE(KivException::IsPending());
}

}  // namespace

namespace kiv_staff_test {

TEST_F(PartsTest, ANamePutterTakesOnlyTheNamesOfAStoredStaff) {
  KivStaff stored(1);
  ASSERT_EQ(stored.Load(), 1);
  // Gives the image a notation that would show up in the target if the putter took more than the
  // names.
  stored.Record().notation = 0x2004;
  std::vector<uint8_t> image(SerializedSize(stored));
  ASSERT_EQ(GetSerialized(stored, image.data(), static_cast<uint32_t>(image.size()), 0), 1);

  standin::Document& other = standin::Score().Staves(2).Build(host);
  KivStaffNamePutter unloaded(2);
  EXPECT_EQ(PutSerialized(unloaded, image.data(), static_cast<uint32_t>(image.size())), 0)
      << "a staff that isn't loaded takes no names";
  // The refusal may leave an exception pending, which would fail the last check of this test.
  KivException::DiscardPending();
  KivStaffNamePutter target(2);
  ASSERT_EQ(target.Load(), 1);
  // A copy of the record, taken before the put, to compare with what is stored after the commit.
  const EDTStaffSpec2014 before = target.Record();
  ASSERT_EQ(PutSerialized(target, image.data(), static_cast<uint32_t>(image.size())), 1);
  ASSERT_EQ(target.Commit(), 1);
  EXPECT_EQ(standin::StaffName(other, 2), u"Flute");
  // A second object loads the staff from the document, so the comparison covers what the commit
  // wrote.
  KivStaff after(2);
  ASSERT_EQ(after.Load(), 1);
  EXPECT_EQ(after.Record().notation, before.notation) << "the staff's own fields stay";
  EXPECT_EQ(after.Record().firstClef, before.firstClef);
  EXPECT_FALSE(KivException::IsPending());
}

}  // namespace
