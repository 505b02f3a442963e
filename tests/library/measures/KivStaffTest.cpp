// Staves: the record with its dependent records, the virtual staff, the automatic name and concert pitch.
#include <cstring>
#include <string>

#include "library/enigma/KivSerializableObject.h"
#include "library/host/KivTag.h"
#include "library/measures/KivStaff.h"
#include "standin/host/ScoreBuilder.h"
#include "tests/library/layout/PartsFixture.h"

namespace {

using kivtest::PartsTest;

TEST_F(PartsTest, AVirtualStaffLoadsAndNamesButIsNeverWritten) {
  KivStaff staff(2, 5, 512);
  ASSERT_EQ(staff.IsLoaded(), 1);
  EXPECT_TRUE(staff.IsVirtual());
  EXPECT_EQ(std::u16string(staff.DisplayName().Text()), u"Horn 1");
  EXPECT_EQ(staff.Commit(), 0);
  EXPECT_NE(PendingText().find("Cannot modify a virtual staff."), std::string::npos);
  KivException::DiscardPending();
  EXPECT_EQ(KivStaff(9, 0, 0).IsLoaded(), 0);
  EXPECT_EQ(PendingId(), 29998u);
}

TEST_F(PartsTest, TheAutomaticNameAndItsFallback) {
  KivStaff staff(3);
  ASSERT_EQ(staff.Load(), 1);
  char16_t name[16];
  EXPECT_EQ(std::u16string(staff.AutoNumberedName(name, 8)), u"Horn 2");
  staff.Record().fullName = 0;
  EXPECT_EQ(std::u16string(staff.AutoNumberedName(name, 8)), u"[Staff ") << "cut to the capacity";
  EXPECT_EQ(std::u16string(staff.AutoNumberedName(name, 10)), u"[Staff 3]");
  name[0] = u'x';
  staff.AutoNumberedName(name, 0);
  EXPECT_EQ(name[0], u'x');
}

TEST_F(PartsTest, ShapeNotesFollowTheirFlagAndSerializeAsPlaceholdersWhenAbsent) {
  KivStaff staff(1);
  ASSERT_EQ(staff.Load(), 1);
  staff.Record().flags10 |= KivStaff::kHasShapeNotes;
  ASSERT_EQ(staff.LoadShapeNotes(), 0) << "none of the four exists yet";
  for (int i = 0; i < 4; ++i) std::memset(staff.ShapeNotes(i).Record().bytes, i + 1, 8);
  ASSERT_EQ(staff.Commit(), 1);
  EXPECT_EQ(doc->Records().Keys(KivTag("IH\25D")).size(), 4u);

  KivStaff again(1);
  ASSERT_EQ(again.Load(), 1);
  ASSERT_EQ(again.LoadShapeNotes(), 1);
  again.Record().flags10 &= static_cast<uint16_t>(~KivStaff::kHasShapeNotes);
  ASSERT_EQ(again.Commit(), 1);
  EXPECT_TRUE(doc->Records().Keys(KivTag("IH\25D")).empty()) << "clearing the flag deletes them";

  KivStaff plain(2);
  ASSERT_EQ(plain.Load(), 1);
  for (int16_t field = 6; field <= 11; ++field) EXPECT_EQ(plain.GetFieldSize(field, 1), 1) << field;
  KivStaff copy(2);
  ASSERT_EQ(copy.Load(), 1);
  EDTStaffSpec2014 image = plain.Record();
  image.notation = 0x55;
  image.fullName = 9;
  ASSERT_EQ(copy.PutField(1, 1, &image, sizeof image), 1);
  EXPECT_EQ(copy.Record().notation, 0x55);
  EXPECT_EQ(copy.Record().fullName, 2) << "the name's text block stays";
}

TEST_F(PartsTest, ConcertPitchAndTheRawCreate) {
  KivStaff staff(1);
  ASSERT_EQ(staff.Load(), 1);
  staff.Record().transposition = 0x2000 | static_cast<uint8_t>(-5);
  EXPECT_EQ(staff.ShownAtConcertPitch(), 0) << "the document doesn't show concert pitch";

  KivStaff fresh(7);
  fresh.Record().notation = 0x2003;
  fresh.SetCreateRaw(1);
  ASSERT_EQ(fresh.Commit(), 1);
  EXPECT_EQ(fresh.IsLoaded(), 1);
  EXPECT_EQ(KivStaff(7, 0, 0).Record().notation, 0x2003) << "made through the raw staff record";
}

}  // namespace
