// Records that hang off measures, entries and keys, as a damaged document may hold them: expression
// assignments with the staff lists they stand on, smart shapes with their centre shapes, note details, key
// formats, ties and tuplets. The first byte of an input picks the kind (bit 2, else bits 0-1); then come the
// records, each as a size byte (taken modulo a little more than the host's size) and its bytes:
//   0: two assignments of measure 1 (incis 0 and 1), then the elements of staff list 4 in the score and in
//      the parts (a count byte each and 16-bit elements) and the rest as its name. The assignments are read
//      (where they stand, as a user reads it; their staff, attached note and duplicate key), compared both
//      ways, and the list is loaded, asked which of its lists hold each staff and the top and bottom of a
//      region, and must be the same as itself loaded again.
//   1: two smart shapes (1 and 2; their measures taken modulo 8) and centre shapes 1 and 2 of shape 1. Each
//      shape is loaded with its centre shapes and read (direction, type, ends, positions in staff time and
//      in the measure's, span, the systems it crosses, whether it may slant, its default offsets, its text
//      in a list of shapes, which must end within its room); each piece, and the middle piece of every
//      system, is shifted up; the two are compared, and shape 1 must be the same as itself loaded again.
//   2: cross-staff and notehead records of entry 7 (a chord of three notes) at incis 0 to 2, found for each
//      note of the chord, compared both ways.
//   3: key format 2 with its attributes, its tonal centres and its step map (a count byte and 16-bit words
//      each), then a pitch (displacement, alteration) and a transposition (interval, quality, octaves,
//      extra alteration) as 16-bit words: the scale steps, tonal centre, divisions and step positions of keys
//      in that format, the pitch transposed every way in each, and the whole nonstandard key's own image put
//      into a new one.
//   bit 2: tie records of entries 7 and 8 (both ends, incis 0 and 1) and a tuplet of each, then a smart
//      shape (1) and a smart-shape mark on each entry, and staff 1's two line words: each note's ties are
//      read (direction, the placement types of both ends for each direction, the preferences' offsets and
//      codes of each type, where the end lies in its own direction, how long the tie is drawn, whether the
//      note lies inside the staff, the slurs at both ends with and without chasing, both ends stored from
//      the default), the tuplets' spans, compared both ways; the shape's default offsets.
// The document has three staves, three measures, a text expression and the chord tied to the next; whatever
// a run writes, it is put back after it.
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "library/base/KivVarStringUtf16.h"
#include "library/enigma/KivEnigmaCache.h"
#include "library/notes/KivCrossStaff.h"
#include "library/notes/KivEntryPtr.h"
#include "library/notes/KivNoteMods.h"
#include "library/notes/KivNotePtr.h"
#include "library/regions/KivRegion.h"
#include "library/expressions/KivScoreExpr.h"
#include "library/expressions/KivScoreExprStaffList.h"
#include "library/shapes/KivSmartShape.h"
#include "library/notes/KivTGFPtr.h"
#include "library/notes/KivTie.h"
#include "library/notes/KivTuplet.h"
#include "library/framework/KivShapePopupList.h"
#include "library/layout/KivStaffSystem.h"
#include "library/enigma/KivSerializableObject.h"
#include "library/measures/KivKeyFormat.h"
#include "library/measures/KivKeyNonStandard.h"
#include "library/measures/KivKeyPitch.h"
#include "standin/host/Expressions.h"
#include "standin/host/MusicTags.h"
#include "standin/host/RecordAccess.h"
#include "standin/host/RecordStore.h"
#include "standin/host/TextBuilders.h"
#include "tests/fuzz/FuzzWorld.h"

namespace {

namespace tags = standin::tags;
constexpr uint32_t kAssignmentTag = KivTag("YDOS");
constexpr int16_t kStaffList = 4;
constexpr uint32_t kChordEntry = 7;
// A key value 0x02nn is in key format 2.
constexpr int16_t kKeyFormat = 2;

void Furnish() {
  static bool furnished = false;
  if (furnished) return;
  furnished = true;
  kivfuzz::ScoreWorld(
      standin::Score().Staves(3).Measures(3).Time(4, 4).Music(1, 1, "4:c4~+e4~+g4@7 4:~c4+~e4@8 2r@9"));
  standin::Document& document = kivfuzz::WorldDocument();
  standin::PutText(document, 5, 9, u"Allegro");
  standin::PutTextExpression(document, 1, standin::TextExpression(5, 0), u"");
}

// A record of the input: a size byte (modulo `most`) and that many bytes.
standin::Bytes Record(kivfuzz::Input& input, std::size_t most) {
  std::size_t length = 0;
  const uint8_t* bytes = input.Take(input.Byte() % most, &length);
  return standin::Bytes(bytes, bytes + length);
}

void Store(kivfuzz::Input& input, uint32_t tag, standin::RecordKey key, std::size_t most) {
  kivfuzz::WorldDocument().Records().Put(tag, key, Record(input, most));
}

std::vector<uint16_t> Elements(kivfuzz::Input& input) {
  std::vector<uint16_t> elements(input.Byte() % 16);
  for (uint16_t& element : elements) element = input.Word();
  return elements;
}

// A record compared with itself loaded again is the same.
template <typename T>
void SameAsItself(const T& a, const T& again, const char* what) {
  KivEnigmaCache here(kivfuzz::WorldDocument().Id(), 0, 0);
  if (!a.IsSame(again, here)) kivfuzz::Broken(what);
}

void Assignments(kivfuzz::Input& input) {
  standin::RecordStore& records = kivfuzz::WorldDocument().Records();
  for (int16_t inci : {0, 1}) Store(input, kAssignmentTag, {1, -1, inci}, 64);
  standin::PutChain(records, KivTag("sCto"), kStaffList, Elements(input));
  standin::PutChain(records, KivTag("pCto"), kStaffList, Elements(input));
  std::size_t length = 0;
  const uint8_t* name = input.Take(input.Left(), &length);
  records.Put(KivScoreExprStaffList::KivScoreExprStaffListName::kTag, {kStaffList, -1, 0},
              standin::Bytes(name, name + length));

  KivScoreExpr a(1, 0), b(1, 1);
  const bool loaded = a.Load() && b.Load();
  for (KivScoreExpr* assignment : {&a, &b}) {
    if (!assignment->IsLoaded()) continue;
    KivVarStringUtf16 text;
    assignment->DescribeLocation(text, nullptr);
    assignment->SingleStaff();
    KivEntryPtr entry;
    assignment->FindAttachedEntry(entry);
    KivMeasOther::DuplicateKey key{};
    assignment->GetDuplicateKey(key);
    assignment->IsVisibleInCurrentView();
  }
  if (loaded && a.IsSameMeasOther(b, 0) != b.IsSameMeasOther(a, 0))
    kivfuzz::Broken("two assignments compared differently both ways");

  KivRegion region(1, 0, 1, 0);
  KivScoreExprStaffList list(kStaffList, &region), again(kStaffList, &region);
  if (!list.Load() || !again.Load()) return;
  for (int16_t staff : {1, 2, 3, -1, -2}) list.ListsContainingStaff(static_cast<uint16_t>(staff));
  SameAsItself(list, again, "a staff list was not the same as itself");
  for (auto [mine, theirs] :
       {std::pair{&list.ScoreList(), &again.ScoreList()}, std::pair{&list.PartsList(), &again.PartsList()}})
    if (mine->IsLoaded())
      SameAsItself(*mine, *theirs, "a staff list's staves were not the same as themselves");
}

void SmartShapes(kivfuzz::Input& input) {
  for (int16_t shape : {1, 2}) {
    standin::Bytes record = Record(input, 160);
    // The measures a shape spans are walked one by one: kept within -7 to 7, so that a run stays short.
    for (std::size_t at : {offsetof(EDTSmartShape, startMeasure), offsetof(EDTSmartShape, endMeasure)}) {
      if (record.size() < at + 2) continue;
      const auto measure = static_cast<int16_t>(static_cast<int16_t>(record[at] | record[at + 1] << 8) % 8);
      record[at] = static_cast<uint8_t>(measure);
      record[at + 1] = static_cast<uint8_t>(static_cast<uint16_t>(measure) >> 8);
    }
    kivfuzz::WorldDocument().Records().Put(tags::kSmartShape, {shape, -1, 0}, record);
  }
  for (int16_t centre : {1, 2}) Store(input, tags::kCentreShape, {1, centre, 0}, 64);
  KivSmartShape a(1), b(2), again(1);
  for (KivSmartShape* shape : {&a, &b}) {
    if (!shape->Load()) continue;
    shape->Direction();
    shape->TypeWithOtherDirection();
    shape->StartEntry();
    shape->EndEntry();
    shape->GetStartPosFromStaffTime();
    shape->GetEndPosFromStaffTime();
    shape->SpanEDU();
    shape->IsVisibleInCurrentView();
    shape->GetStartPosForStaff();
    shape->GetEndPosForStaff();
    shape->SpansStaffSystems();
    shape->CanSlant();
    shape->ApplyDefaultOffsets(1);
    char16_t text[24];
    KivShapePopupList list(1001);
    list.FormatItemText(*shape, text, 24);
    if (std::char_traits<char16_t>::length(text) > 23) kivfuzz::Broken("a shape's text overran its room");
    for (uint32_t mode : {KivSmartShape::kWholeShape, KivSmartShape::kFirstPiece, KivSmartShape::kLastPiece,
                          KivSmartShape::kMiddlePiece}) {
      KivSmartShape piece = *shape;
      piece.SetEndpointMode(mode);
      piece.ShiftVertical(12);
    }
    for (uint16_t system : {1, 2, 3}) {
      KivSmartShape middle = *shape;
      middle.SetMiddlePart(KivStaffSystem(system));
      middle.ShiftVertical(-12);
    }
  }
  // The comparison matches this shape against another (this one's flags and line decide), so it need not
  // agree both ways; a shape is the same as itself.
  if (a.IsLoaded() && b.IsLoaded()) {
    KivEnigmaCache here(kivfuzz::WorldDocument().Id(), 0, 0);
    a.IsSame(b, here);
    b.IsSameExact(a, here);
  }
  if (a.IsLoaded() && again.Load()) SameAsItself(a, again, "a smart shape was not the same as itself");
}

void NoteDetails(kivfuzz::Input& input) {
  for (int16_t inci : {0, 1, 2}) {
    Store(input, tags::kCrossStaff, {static_cast<int32_t>(kChordEntry), -1, inci}, 16);
    Store(input, KivNoteheadModsBase::kTag, {static_cast<int32_t>(kChordEntry), -1, inci}, 32);
  }
  KivTGFPtr frame(1, 1, 0);
  KivEntryPtr entry = frame.EntryAt(0);
  for (int16_t note = 0; note < 4; ++note) {
    const KivNotePtr at(entry, note);
    KivCrossStaff cross(entry), other(entry);
    KivNoteheadMods mods(entry);
    for (uint16_t occurrence : {0, 1}) {
      cross.LoadForNote(at, occurrence);
      mods.LoadForNote(at, occurrence);
    }
    if (cross.IsLoaded() && other.LoadForNote(at) && cross.IsSame(other) != other.IsSame(cross))
      kivfuzz::Broken("two note details compared differently both ways");
  }
}

void KeyFormats(kivfuzz::Input& input) {
  standin::RecordStore& records = kivfuzz::WorldDocument().Records();
  Store(input, tags::kKeyFormat, {kKeyFormat, -1, 0}, 64);
  Store(input, tags::kKeyAttributes, {kKeyFormat, -1, 0}, 32);
  standin::PutChain(records, tags::kKeyTonalCenters, kKeyFormat, Elements(input));
  std::vector<uint16_t> steps(input.Byte() % 64);
  for (uint16_t& word : steps) word = input.Word();
  standin::PutChain(records, tags::kKeyStepMap, kKeyFormat, steps);
  const auto displacement = static_cast<int16_t>(input.Word());
  const auto alteration = static_cast<int16_t>(input.Word());
  const auto interval = static_cast<int16_t>(input.Word());
  const auto quality = static_cast<int16_t>(input.Word());
  const auto octaves = static_cast<int16_t>(input.Word());
  const auto extra = static_cast<int16_t>(input.Word());
  for (uint16_t key : {0x0200, 0x02FB, 0x0100}) {
    KeyScaleStepCount(key);
    KeyTonalCenter(key);
    KeyDivisionCount(key);
    KeyStepPositions(key);
    const KivKeyScale scale(key);
    scale.Fifth();
    scale.StepDistance(displacement, alteration);
    for (uint16_t mode : {KivKeyPitch::kChromatic, KivKeyPitch::kDiatonic, KivKeyPitch::kEnharmonic})
      for (uint16_t simplify : {0, 1})
        KivKeyPitch(key, displacement, alteration)
            .Transpose(scale, mode, interval, quality, simplify, octaves, extra);
  }
  KivKeyNonStandard key(kKeyFormat);
  if (!key.Load() || !key.LoadDependents()) return;
  std::vector<uint8_t> image(SerializedSize(key));
  if (!GetSerialized(key, image.data(), static_cast<uint32_t>(image.size()), 0))
    kivfuzz::Broken("a nonstandard key gave no serialized image");
  KivKeyNonStandard put(-1);
  put.ClearData(-1);
  if (!PutSerialized(put, image.data(), static_cast<uint32_t>(image.size())))
    kivfuzz::Broken("a nonstandard key's own image was refused");
  KivEnigmaCache here(kivfuzz::WorldDocument().Id(), 0, 0);
  key.IsSame(put, here);
}

void TiesAndTuplets(kivfuzz::Input& input) {
  for (int32_t entry : {7, 8}) {
    for (int16_t inci : {0, 1}) {
      Store(input, KivTie::kStartTag, {entry, -1, inci}, 40);
      Store(input, KivTie::kEndTag, {entry, -1, inci}, 40);
    }
    Store(input, tags::kTuplet, {entry, -1, 0}, 40);
  }
  Store(input, tags::kSmartShape, {1, -1, 0}, 100);
  for (int32_t entry : {7, 8}) Store(input, KivTag("xEde"), {entry, -1, 0}, 12);
  standin::RecordStore& records = kivfuzz::WorldDocument().Records();
  if (auto staff = standin::ReadRecord<EDTStaffSpec2014>(records, tags::kStaff, {1, -1, 0})) {
    staff->lineFlags = input.Word();
    staff->lines = input.Word();
    standin::WriteRecord(records, tags::kStaff, {1, -1, 0}, *staff);
  }
  KivTGFPtr frame(1, 1, 0);
  for (int16_t index : {0, 1}) {
    KivEntryPtr entry = frame.EntryAt(index);
    for (int16_t note = 0; note < 3; ++note) {
      const KivNotePtr at(entry, note);
      for (uint16_t end : {0, 1}) {
        KivTie tie(at, end);
        tie.Direction();
        for (int32_t direction : {1, 2, KivTie::kUndetermined}) {
          int32_t start = 0, stop = 0;
          tie.PlacementTypes(&start, &stop, 0, direction, 1);
        }
        int32_t x = 0, y = 0;
        tie.EndpointPosition(&x, &y, KivTie::kUndetermined, 1);
        for (int32_t type = 0; type <= 6; ++type) {
          int16_t x = 0, y = 0;
          tie.PrefsOffset(&x, &y, type, end, 1);
          tie.OffsetTypeFlag(type, end, 1, 1);
        }
        tie.CrossesSystem(1);
        tie.Length(1);
        tie.Length(0);
        tie.IsInsideStaff();
        for (uint16_t chase : {0, 1}) {
          for (uint16_t other : {0, 1}) {
            KivNotePtr anchor;
            if (tie.FindSlurStart(chase, other, anchor) && !anchor.Note())
              kivfuzz::Broken("a slur start was found without its note");
            if (tie.FindSlurEnd(chase, other, anchor) && !anchor.Note())
              kivfuzz::Broken("a slur end was found without its note");
          }
        }
        int32_t startType = 0, endType = 0;
        tie.PlacementTypes(&startType, &endType, 1);
        const int16_t deltas[4] = {0, 0, 0, 0};
        tie.StoreOffsets(startType, endType, deltas, 1, 1);
        if ((startType >= 0 && startType < 6 && tie.Record().startOffsetFlags != 0) ||
            (endType >= 0 && endType < 6 && tie.Record().endOffsetFlags != 0))
          kivfuzz::Broken("an end stored on its default kept offsets of its own");
      }
    }
  }
  KivSmartShape shape(1);
  if (shape.IsLoaded()) shape.ComputeDefaultOffsets();
  KivTuplet a(frame.EntryAt(0)), b(frame.EntryAt(1));
  if (a.Load() && b.Load()) {
    a.Span();
    a.ReferenceSpan();
    if (a.IsSame(b) != b.IsSame(a)) kivfuzz::Broken("two tuplets compared differently both ways");
  }
}

void RunOne(uint8_t how, kivfuzz::Input& input) {
  if (how & 4) {
    TiesAndTuplets(input);
    return;
  }
  switch (how & 3) {
    case 0:
      Assignments(input);
      break;
    case 1:
      SmartShapes(input);
      break;
    case 2:
      NoteDetails(input);
      break;
    default:
      KeyFormats(input);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  Furnish();
  kivfuzz::Input input(data, size);
  const uint8_t how = input.Byte();
  {
    kivfuzz::WorldEdit edit;
    RunOne(how, input);
  }
  kivfuzz::EndRun();
  return 0;
}
