// Staves with the records that hang off them (their names' text blocks, the names' positions, a fret
// instrument and four shape-note records) and staff groups with their names, committed and deleted as one.
#include <cstring>
#include <memory>
#include <vector>

#include "library/enigma/KivRecordUndo.h"
#include "library/measures/KivStaff.h"
#include "library/measures/KivStaffGroup.h"
#include "standin/host/RecordAccess.h"
#include "standin/host/RecordBuilder.h"
#include "standin/host/ScoreBuilder.h"
#include "standin/host/Staves.h"
#include "standin/host/TextBuilders.h"
#include "tests/library/failures/LibraryFailures.h"
#include "tests/support/StrictHost.h"

namespace kivtest::failures {
namespace staff_failures {

using standin::Tag;

// Staves "Flute" and "Horn" of four measures; the horn (staff 2) with an abbreviated name (text 12), both
// names' positions, fret instrument 3 and its four shape notes. The horn loaded, with its names and shape
// notes.
std::shared_ptr<KivStaff> Horn(standin::Host& host) {
  standin::Document& doc =
      standin::Score().Staves(2).Measures(4).StaffName(1, u"Flute").StaffName(2, u"Horn").Build(host);
  standin::PutText(doc, 12, 12, u"Hn.");
  standin::EditStaff(doc, 2, [](EDTStaffSpec2014& staff) {
    staff.abbreviatedName = 12;
    staff.flags10 |= KivStaff::kHasShapeNotes | KivStaff::kHasFretInstrument;
    staff.fretInstrument = 3;
  });
  standin::Records(doc).Put(Tag("SNto"), {2, 0}, standin::Filled(12, 1));
  standin::Records(doc).Put(Tag("snto"), {2, 0}, standin::Filled(12, 2));
  standin::Records(doc).Put(Tag("If\25O"), {3, 0}, standin::Filled(252, 3));
  for (int16_t kind = 0; kind < 4; ++kind)
    standin::Records(doc).Put(Tag("IH\25D"), {2, kind, 0},
                              standin::Filled(410, static_cast<uint8_t>(4 + kind)));
  auto horn = std::make_shared<KivStaff>(2);
  horn->Load();
  horn->LoadNameTexts();
  horn->LoadShapeNotes();
  return horn;
}

// Group 1 of the staff order over staves 1 and 2 of three, named "Winds" (text 20) and "Wi." (text 21),
// loaded with its names.
std::shared_ptr<KivStaffGroup> Winds(standin::Host& host) {
  standin::Document& doc = standin::Score().Staves(3).Measures(4).Build(host);
  standin::PutText(doc, 20, 20, u"Winds");
  standin::PutText(doc, 21, 21, u"Wi.");
  EDTGroupSpec group{};
  group.firstStaff = 1;
  group.lastStaff = 2;
  group.fullName = 20;
  group.abbreviatedName = 21;
  group.startMeasure = 1;
  group.endMeasure = kGroupToTheEnd;
  standin::WriteRecord(doc.Records(), Tag("GNDS"), {0, 1, 0}, group);
  auto winds = std::make_shared<KivStaffGroup>(0, 1);
  winds->Load();
  return winds;
}

KIV_FAILING_OPERATIONS(Staves) {
  return {
      {"KivStaff_Delete",
       [](standin::Host& host) -> Run {
         auto horn = Horn(host);
         kivtest::LeavesUnsoundDocuments(
             "the record layer's delete of one staff record: the staff lists that name the staff are its "
             "caller's");
         return [horn] { return horn->Delete(); };
       }},
      // New names, a moved name, another fret instrument and the shape notes changed.
      {"KivStaff_Commit",
       [](standin::Host& host) -> Run {
         auto horn = Horn(host);
         horn->FullName().RawText().SetText(u"Corno");
         horn->AbbreviatedName().RawText().SetText(u"Cor.");
         horn->FullNamePosition().Record().bytes[0] = 9;
         horn->FretInstrument().Record().bytes[0] = 9;
         for (int kind = 0; kind < 4; ++kind) horn->ShapeNotes(kind).Record().bytes[0] = 9;
         return [horn] { return horn->Commit(); };
       }},
      // The flag cleared: the shape notes go.
      {"KivStaff_Commit_shapeNotesCleared",
       [](standin::Host& host) -> Run {
         auto horn = Horn(host);
         horn->Record().flags10 &= static_cast<uint16_t>(~KivStaff::kHasShapeNotes);
         return [horn] { return horn->Commit(); };
       }},
      // The four emptied: they go, and the record loses its flag.
      {"KivStaff_Commit_shapeNotesEmptied",
       [](standin::Host& host) -> Run {
         auto horn = Horn(host);
         for (int kind = 0; kind < 4; ++kind) {
           auto& record = horn->ShapeNotes(kind).Record();
           std::memset(record.bytes, 0, sizeof record.bytes);
         }
         return [horn] { return horn->Commit(); };
       }},
      {"KivStaffGroup_Delete",
       [](standin::Host& host) -> Run {
         auto winds = Winds(host);
         return [winds] { return winds->Delete(); };
       }},
      // The same from the bytes of its record and names as it loaded them (as Join Groups deletes a group
      // its walk read): a refused delete puts them back without reading them again.
      {"KivStaffGroup_DeleteLoaded",
       [](standin::Host& host) -> Run {
         auto winds = Winds(host);
         return [winds] { return winds->DeleteLoaded(); };
       }},
      // Renamed, its abbreviated name emptied (its text block goes), over all three staves.
      {"KivStaffGroup_Commit",
       [](standin::Host& host) -> Run {
         auto winds = Winds(host);
         winds->FullName().RawText().SetText(u"Woodwinds");
         winds->AbbreviatedName().RawText().SetText(u"");
         winds->SetStaves(1, 3);
         return [winds] { return winds->Commit(); };
       }},
      // The same, given the bytes it loaded (as a plug-in that joins or splits groups does).
      {"KivStaffGroup_CommitLoaded",
       [](standin::Host& host) -> Run {
         auto winds = Winds(host);
         auto loaded = std::make_shared<std::vector<uint8_t>>(KivRecordUndo::BytesOf(*winds));
         winds->FullName().RawText().SetText(u"Woodwinds");
         winds->AbbreviatedName().RawText().SetText(u"");
         winds->SetStaves(1, 3);
         return [winds, loaded] { return winds->CommitLoaded(*loaded); };
       }},
      // A staff made through the host's raw staff record, then loaded whole.
      {"KivStaff_Create_raw",
       [](standin::Host& host) -> Run {
         standin::Score().Staves(2).Measures(4).Build(host);
         auto staff = std::make_shared<KivStaff>(7);
         staff->Record().notation = 0x2003;
         staff->SetCreateRaw(1);
         return [staff] { return staff->Create(); };
       }},
      {"KivStaff_DeleteShapeNotes",
       [](standin::Host& host) -> Run {
         auto horn = Horn(host);
         return [horn] { return horn->DeleteShapeNotes(); };
       }},
  };
}

}  // namespace staff_failures
}  // namespace kivtest::failures
