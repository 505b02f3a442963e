// Staff styles: loaded, committed and deleted with their dependent records, compared by their masks, copied
// into another document with their texts and font, and carried in a serialized image.
#include "library/measures/KivStaffStyle.h"

#include <string>

#include "library/enigma/KivEnigmaCache.h"
#include "library/enigma/KivSerializableObject.h"
#include "standin/host/RecordAccess.h"
#include "standin/host/StaffStyles.h"
#include "standin/host/TextBuilders.h"
#include "tests/library/enigma/RecordTestSupport.h"

namespace kiv_staff_style_test {

using standin::Bytes;
using standin::Tag;

constexpr uint32_t kStyleTag = Tag("YSOS");
// The dependents' tags, in member order, with the second id of each record.
const struct {
  uint32_t tag;
  int16_t second;
} kDependents[] = {{Tag("yNto"), -1},  {Tag("YNto"), -1},  {Tag("YH\25D"), 0}, {Tag("YH\25D"), 1},
                   {Tag("YH\25D"), 2}, {Tag("YH\25D"), 3}, {Tag("YHtd"), 4},   {Tag("YFto"), -1}};

class KivStaffStyleTest : public kivtest::RecordTest {
 protected:
  void SetUp() override {
    RecordTest::SetUp();
    target.Fonts() = {u"Arial", u"Maestro", u"Times New Roman"};  // Arial is 3 in the source, 1 here
    PutStyle(source, 1, u"Flute");
  }
  // Style `id` named after its full name: texts `id` * 10 (+ 1 abbreviated), Arial, shape notes and a drum
  // staff, every dependent record filled with `id`.
  static void PutStyle(standin::Document& doc, uint16_t id, const std::u16string& name) {
    EDTStaffStyle2014 style = standin::StaffStyle(name, 0x0004, 0x0C03, 0x0080);
    style.font = 3;
    style.flags10 = kStaffStyleShapeNotes | kStaffStyleDrum;
    style.fullName = static_cast<uint16_t>(id * 10);
    style.abbreviatedName = static_cast<uint16_t>(id * 10 + 1);
    style.flags80 = kStaffStyleCopyable;
    standin::PutStaffStyle(doc, id, style);
    standin::PutText(doc, static_cast<int16_t>(id * 10), static_cast<int16_t>(id * 10), name);
    standin::PutText(doc, static_cast<int16_t>(id * 10 + 1), static_cast<int16_t>(id * 10 + 1),
                     name.substr(0, 2));
    for (const auto& d : kDependents) {
      const uint32_t size = d.tag == Tag("YH\25D") ? 410 : 12;
      if (d.second < 0)
        standin::Records(doc).Put(d.tag, {id, 0}, standin::Filled(size, static_cast<uint8_t>(id)));
      else
        standin::Records(doc).Put(d.tag, {id, d.second, 0}, standin::Filled(size, static_cast<uint8_t>(id)));
    }
  }
  static std::size_t DependentsOf(const standin::Document& doc, int16_t id) {
    std::size_t count = 0;
    for (const auto& d : kDependents)
      count += standin::RecordOf(doc, d.tag,
                                 d.second < 0 ? std::initializer_list<int32_t>{id, 0}
                                              : std::initializer_list<int32_t>{id, d.second, 0})
                   ? 1
                   : 0;
    return count;
  }

  standin::Document& target = host.NewDocument();
  standin::Document& source = host.NewDocument();
};

TEST_F(KivStaffStyleTest, LoadsCommitsAndDeletesWithItsDependents) {
  KivStaffStyle style(1);
  ASSERT_EQ(style.Load(), 1);
  EXPECT_EQ(style.DrumStaff().IsLoaded(), 1);
  EXPECT_EQ(style.ShapeNoteAttributes().IsLoaded(), 1);
  EXPECT_EQ(style.ShapeNotes(3).Cmper2(), 3);

  // A new style takes the host's next id, and its dependents go under it.
  KivStaffStyle copy(1);
  ASSERT_EQ(copy.Load(), 1);
  copy.ClearData(0);
  copy.CopyAttributes(style);
  ASSERT_EQ(copy.Commit(), 1);
  EXPECT_EQ(copy.StyleId(), 2);
  EXPECT_EQ(DependentsOf(source, 2), 8u);
  EXPECT_EQ(standin::RecordOf(source, Tag("YHtd"), {2, 4, 0})->at(0), 1) << "the attributes are saved";
  KivStaffStyle walk(0);
  ASSERT_EQ(walk.LoadNext(), 1);
  ASSERT_EQ(walk.LoadNext(), 1);
  EXPECT_EQ(walk.StyleId(), 2);
  EXPECT_EQ(walk.FullNamePosition().IsLoaded(), 1) << "a walk loads the dependents too";
  EXPECT_EQ(walk.LoadNext(), 0);

  // Deleting takes the texts and every dependent (each shape-note record once) along.
  host.ClearCalls();
  ASSERT_EQ(style.Delete(), 1);
  EXPECT_EQ(DependentsOf(source, 1), 0u);
  EXPECT_EQ(standin::RecordOf(source, kStyleTag, {1, 0}), nullptr);
  EXPECT_EQ(standin::ShownText(source, 10), u"");
  EXPECT_EQ(standin::ShownText(source, 11), u"");
  EXPECT_EQ(style.Inci(), -1);
  EXPECT_EQ(DependentsOf(source, 2), 8u) << "the copy keeps its own";
  EXPECT_EQ(PendingText(), "");

  // How much a style overrides.
  const struct {
    uint16_t m74, m76, m78, partial;
  } masks[] = {
      {0x01C4, 0x0003, 0x0120, 0}, {0x01FF, 0xFFFF, 0xFFFF, 0}, {0x01C0, 0x0003, 0x0120, 1}, {0, 0, 0, 1}};
  for (const auto& m : masks) {
    style.Record().mask74 = m.m74;
    style.Record().mask76 = m.m76;
    style.Record().mask78 = m.m78;
    EXPECT_EQ(style.IsPartialStyle(), m.partial) << std::hex << m.m74;
  }
}

TEST_F(KivStaffStyleTest, ComparesWhatItsMasksSay) {
  // Style 2 has texts of the same content under other ids, and dependents of other content.
  PutStyle(source, 2, u"Flute");
  KivEnigmaCache cache(source.Id(), 0, 0);
  KivStaffStyle one(1), two(2);
  ASSERT_EQ(one.Load(), 1);
  ASSERT_EQ(two.Load(), 1);
  const struct {
    uint16_t m74, m76, m78;
    uint16_t same;
  } cases[] = {
      {0x0004, 0x0C03, 0x0080, 0},  // the names differ by reference
      {0x0004, 0x0C00, 0x0080, 0},  // the name positions differ
      {0x0004, 0x0000, 0x0080, 0},  // the drum staffs differ
      {0x0000, 0x0000, 0x0080, 0},  // the shape notes differ
      {0x0000, 0x0000, 0x0000, 1},  // nothing the masks name
  };
  for (const auto& c : cases) {
    KivStaffStyle a = one, b = two;
    for (KivStaffStyle* s : {&a, &b}) {
      s->Record().mask74 = c.m74;
      s->Record().mask76 = c.m76;
      s->Record().mask78 = c.m78;
    }
    EXPECT_EQ(a.IsSame(b, cache), c.same) << std::hex << c.m74 << " " << c.m76 << " " << c.m78;
    b.Record().name[1] = u'X';
    EXPECT_EQ(a.IsSame(b, cache), 0) << "the name always counts";
  }
  // Within its document a style is exactly itself.
  EXPECT_EQ(one.IsSameExact(one, cache), 1);
  KivShapeNoteAttributes other(1);
  EXPECT_EQ(one.IsSame(other, cache), 0);
  EXPECT_NE(PendingText().find("KivStaffStyle::IsSame"), std::string::npos);
}

TEST_F(KivStaffStyleTest, CopiesIntoAnotherDocumentWithItsTextsAndFont) {
  KivEnigmaCache cache(source.Id(), 0, 0);
  KivStaffStyle from(1);
  ASSERT_EQ(from.Load(), 1);
  ASSERT_EQ(from.CacheThis(cache, 1, 1), 1);
  EXPECT_EQ(cache.ItemCount(), 13u) << "the style, two texts with their raw texts and eight dependents";

  host.SetCurrentDocument(target.Id());
  KivStaffStyle copy(0), fromCache(1);
  ASSERT_EQ(copy.CopyWithDependents(fromCache, cache, 0, 1, 1), 1);
  EXPECT_EQ(copy.StyleId(), 1);
  EXPECT_EQ(standin::ShownText(target, copy.Record().fullName), u"Flute");
  EXPECT_EQ(standin::ShownText(target, copy.Record().abbreviatedName), u"Fl");
  EXPECT_EQ(copy.Record().font, 1) << "Arial by name";
  EXPECT_EQ(DependentsOf(target, 1), 8u);
  EXPECT_EQ(standin::RecordOf(target, Tag("YFto"), {1, 0})->at(0), 1);

  // Copied again, the equal style of the target is taken.
  KivEnigmaCache later(source.Id(), 0, 0);
  host.SetCurrentDocument(source.Id());
  ASSERT_EQ(from.CacheThis(later, 1, 1), 1);
  host.SetCurrentDocument(target.Id());
  KivStaffStyle again(0), fromAgain(1);
  ASSERT_EQ(again.CopyWithDependents(fromAgain, later, 0, 1, 1), 1);
  EXPECT_EQ(again.StyleId(), 1);
  EXPECT_EQ(target.Records().Keys(kStyleTag).size(), 1u);

  // A style whose drum staff isn't there copies the rest.
  KivStaffStyle noDrum = from;
  noDrum.DrumStaff().Reset(0);
  KivStaffStyle into(1);
  ASSERT_EQ(into.CopyAttributes(noDrum), 1);
  EXPECT_EQ(into.DrumStaff().Record().map, 0);
  EXPECT_EQ(kivtest::BytesOf(into.FullNamePosition()), standin::Filled(12, 1));
  EXPECT_EQ(PendingText(), "");
}

TEST_F(KivStaffStyleTest, TheSerializedImageCarriesTextsDependentsAndTheFont) {
  KivStaffStyle from(1);
  ASSERT_EQ(from.Load(), 1);
  from.DrumStaff().Reset(0);  // one dependent that isn't there: a placeholder
  Bytes image(SerializedSize(from));
  ASSERT_EQ(GetSerialized(from, image.data(), static_cast<uint32_t>(image.size()), 0), 1);

  host.SetCurrentDocument(target.Id());
  KivStaffStyle put(0);
  put.ClearData(0);
  ASSERT_EQ(PutSerialized(put, image.data(), static_cast<uint32_t>(image.size())), 1);
  EXPECT_EQ(standin::ShownText(target, put.Record().fullName), u"Flute");
  EXPECT_EQ(put.Record().font, 1);
  EXPECT_EQ(kivtest::BytesOf(put.ShapeNotes(2)), standin::Filled(410, 1));
  EXPECT_EQ(kivtest::BytesOf(put.DrumStaff()), standin::Filled(12, 0));
  ASSERT_EQ(put.Commit(), 1);
  EXPECT_EQ(DependentsOf(target, static_cast<int16_t>(put.StyleId())), 7u) << "all but the drum staff";
  EXPECT_EQ(PendingText(), "");
}

}  // namespace
