// The texts of a list of smart shapes: the kind of shape (by type, with the shapes attached to notes
// marked), the piece of a shape that crosses systems (a middle piece with its system's measures), and the
// staff it starts on, cut to the room given.
#include "library/framework/KivShapePopupList.h"

#include <string>

#include "library/layout/KivStaffSystem.h"
#include "standin/host/SmartShapes.h"
#include "tests/library/notes/EntryTestSupport.h"
#include "tests/library/shapes/SmartShapeTestSupport.h"

namespace kiv_shape_popup_list_test {

using kivtest::MeasureShape;
using kivtest::NoteShape;

class KivShapePopupListTest : public kivtest::EntryTest {
 protected:
  // Staff 1 named "Flute", staff 2 unnamed; twelve measures in systems 1-4, 5-8, 9 and 10-12.
  void SetUp() override {
    EntryTest::SetUp();
    doc = &Build(standin::Score()
                     .Staves(2)
                     .StaffName(1, u"Flute")
                     .Measures(12)
                     .SystemBreak(10)
                     .Music(1, 1, "4@11 4@12 2@13"));
  }
  std::u16string TextOf(const KivSmartShape& shape, uint32_t capacity = 1024) {
    std::u16string buffer(capacity, u'x');
    list.FormatItemText(shape, buffer.data(), capacity);
    return buffer.c_str();
  }
  static KivSmartShape Of(int16_t type, uint32_t flags = 0, int16_t staff = 1) {
    KivSmartShape shape;
    shape.Record() = MeasureShape(type, staff, 1, 0, 1, 512);
    shape.Record().flags = flags;
    return shape;
  }

  standin::Document* doc = nullptr;
  KivShapePopupList list{1001};
};

TEST_F(KivShapePopupListTest, EachKindOfShapeHasItsName) {
  struct Case {
    int16_t type;
    uint32_t flags;
    std::u16string text;
  } cases[] = {
      {0, 0, u"Slur Under - Flute"},
      {1, kShapeEntryAttached, u"Note-Attached Slur Over - Flute"},
      {5, kShapeEntryAttachedOther, u"Note-Attached 8va/8vb - Flute"},
      {13, 0, u"Bracket - Flute"},
      {29, 0, u"Custom Line - Flute"},
      {37, 0, u"Dashed Double-Ended Bracket - Flute"},
      {38, 0, u"Note-Attached Lyric Hypen - Flute"},
      {42, 0, u"Dashed Slur - Flute"},
      {24, 0, u"Shape Type 24 - Flute"},
      {43, 0, u"Shape Type 43 - Flute"},
  };
  for (const Case& c : cases) EXPECT_EQ(TextOf(Of(c.type, c.flags)), c.text) << c.type;
  EXPECT_EQ(TextOf(Of(3, 0, 2)), u"Crescendo - [Staff 2]");
}

TEST_F(KivShapePopupListTest, APieceOfAShapeAcrossSystemsSaysWhichOne) {
  KivSmartShape shape = Of(11);
  shape.SetEndpointMode(KivSmartShape::kFirstPiece);
  EXPECT_EQ(TextOf(shape), u"Line (Left Chunk) - Flute");
  shape.SetEndpointMode(KivSmartShape::kLastPiece);
  EXPECT_EQ(TextOf(shape), u"Line (Right Chunk) - Flute");

  EDTCenterShape centre{};
  const int16_t number =
      standin::PutSmartShape(*doc, MeasureShape(11, 1, 3, 0, 11, 0), {{5, centre}, {9, centre}});
  KivSmartShape across(number);
  across.SetMiddlePart(KivStaffSystem(uint16_t{2}));
  EXPECT_EQ(TextOf(across), u"Line (Middle Chunk 5 - 8) - Flute");
  across.SetMiddlePart(KivStaffSystem(uint16_t{3}));
  EXPECT_EQ(TextOf(across), u"Line (Middle Chunk 9 - 9) - Flute") << "a system of one measure";
}

TEST_F(KivShapePopupListTest, ATextIsCutToItsRoom) {
  const KivSmartShape shape = Of(10);  // "Dashed Line", 11 units
  EXPECT_EQ(TextOf(shape, 12), u"Dashed Line");
  EXPECT_EQ(TextOf(shape, 15), u"Dashed Line") << "the staff's name needs five units more";
  EXPECT_EQ(TextOf(shape, 16), u"Dashed Line - F");
  EXPECT_EQ(TextOf(shape, 6), u"Dashe");
  // The rest of the room is zeros.
  std::u16string buffer(20, u'x');
  list.FormatItemText(shape, buffer.data(), 20);
  EXPECT_EQ(buffer, std::u16string(u"Dashed Line - Flute") + u'\0');
}

}  // namespace
