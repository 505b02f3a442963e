// Staff styles with their name texts and dependent records, and their assignments to ranges of a staff.
#include <memory>

#include "library/measures/KivStaffStyle.h"
#include "standin/host/RecordAccess.h"
#include "standin/host/RecordBuilder.h"
#include "standin/host/ScoreBuilder.h"
#include "standin/host/StaffStyles.h"
#include "standin/host/TextBuilders.h"
#include "tests/library/failures/LibraryFailures.h"

namespace kivtest::failures {
namespace staff_style_failures {

using standin::Tag;

// Style `id` with its two name texts, shape notes (four records and their attributes), name positions and a
// drum staff.
void PutFullStyle(standin::Document& doc, uint16_t id) {
  EDTStaffStyle2014 style = standin::StaffStyle(u"Style", 0x0004, 0x0C03, 0x0080);
  // Both flags are set because the shape-note and drum records they announce are put further down;
  // the assignment replaces whatever flags the builder left here.
  style.flags10 = kStaffStyleShapeNotes | kStaffStyleDrum;
  // Ten text numbers are set aside per style so that two styles never share a name text: style 1
  // takes texts 10 and 11, style 2 takes 20 and 21. The same sums must be used for the texts put
  // below.
  style.fullName = static_cast<uint16_t>(id * 10);
  style.abbreviatedName = static_cast<uint16_t>(id * 10 + 1);
  standin::PutStaffStyle(doc, id, style);
  standin::PutText(doc, static_cast<int16_t>(id * 10), static_cast<int16_t>(id * 10), u"Full");
  standin::PutText(doc, static_cast<int16_t>(id * 10 + 1), static_cast<int16_t>(id * 10 + 1), u"Fu");
  // Each style's dependent records are filled with its own number, so the bytes of style 1 and
  // style 2 can be told apart.
  const auto fill = static_cast<uint8_t>(id);
  standin::Records(doc).Put(Tag("yNto"), {static_cast<int16_t>(id), 0}, standin::Filled(12, fill));
  standin::Records(doc).Put(Tag("YNto"), {static_cast<int16_t>(id), 0}, standin::Filled(12, fill));
  for (int16_t kind = 0; kind < 4; ++kind)
    standin::Records(doc).Put(Tag("YH\25D"), {static_cast<int16_t>(id), kind, 0}, standin::Filled(410, fill));
  // The second key number is 4, one past the kinds 0 to 3 that the loop has just used.
  standin::Records(doc).Put(Tag("YHtd"), {static_cast<int16_t>(id), 4, 0}, standin::Filled(12, fill));
  standin::Records(doc).Put(Tag("YFto"), {static_cast<int16_t>(id), 0}, standin::Filled(12, fill));
}

// A score with full styles 1 and 2; style `id` loaded.
std::shared_ptr<KivStaffStyle> TwoStyles(standin::Host& host, uint16_t id) {
  standin::Document& doc = standin::Score().Staves(2).Measures(4).Build(host);
  PutFullStyle(doc, 1);
  PutFullStyle(doc, 2);
  auto style = std::make_shared<KivStaffStyle>(id);
  style->Load();
  return style;
}

KIV_FAILING_OPERATIONS(StaffStyles) {
  return {
      {"KivStaffStyle_Delete",
       [](standin::Host& host) -> Run {
         auto style = TwoStyles(host, 1);
         // The closure holds the shared pointer by value, which keeps the loaded style alive after
         // this setup has returned.
         return [style] { return style->Delete(); };
       }},
      {"KivStaffStyle_Commit_new",
       [](standin::Host& host) -> Run {
         auto source = TwoStyles(host, 1);
         auto copy = std::make_shared<KivStaffStyle>(1);
         copy->Load();
         copy->ClearData(0);
         copy->CopyAttributes(*source);
         return [copy] { return copy->Commit(); };
       }},
      {"KivStaffStyle_Commit",
       [](standin::Host& host) -> Run {
         auto style = TwoStyles(host, 1);
         // A local is enough here: it is read during the setup and gone before the commit runs.
         KivStaffStyle other(2);
         other.Load();
         style->CopyAttributes(other);
         // Set after the copy, so that this value stands whatever the copy brought.
         style->Record().mask76 = 0x0003;
         return [style] { return style->Commit(); };
       }},
  };
}

}  // namespace
}  // namespace kivtest::failures
