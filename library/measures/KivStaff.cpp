/*
 * Reads, writes and serializes a staff record together with the records it points to. Loading the
 * record comes first, because its words and flags decide the tags and ids of the dependents; names
 * and shape notes wait until something asks for them, and a flag for each remembers that this was
 * done. Commit and Delete run through an undo, and wrappers of deleted records are cleared only
 * once the whole operation has succeeded. The field methods at the end turn the same set of
 * records into numbered fields and back.
 */
#include "library/host/KivTag.h"
#include "library/measures/KivStaff.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <vector>

#include "library/base/KivErrors.h"
#include "library/base/KivFx.h"
#include "library/base/KivModule.h"
#include "library/enigma/KivRecordUndo.h"
#include "library/enigma/KivMiscPrefs.h"
#include "library/measures/KivNameTexts.h"
#include "library/measures/KivStaffGroup.h"
#include "resources/KivLibraryStrings.h"

namespace {

constexpr uint32_t kFullNamePosTag = KivTag("SNto");
constexpr uint32_t kAbbreviatedNamePosTag = KivTag("snto");
constexpr uint32_t kShapeNotesTag = KivTag("IH\25D");
constexpr uint32_t kDrumStaffTag = KivTag("SDto");
constexpr uint32_t kFretInstrumentTag = KivTag("If\25O");
[[maybe_unused]] constexpr uint32_t kRawStaffTag = KivTag("SI\6O");
constexpr uint32_t kRecordBytes = sizeof(EDTStaffSpec2014);
// A name is given room for at least this many units.
constexpr uint32_t kLeastNameUnits = 30;
// The words of the record that a data block put into it never replaces: the name text ids, the fret
// instrument, the kept word at 84 and the dependent keys.
constexpr std::size_t kKeptOffsets[] = {30, 32, 46, 84, 86, 88, 90, 92, 94, 96, 98, 100};

// These numbers identify the fields of a stored image, so renumbering them would misread images
// already written. The shape notes take four numbers from 7 on, which is why the drum staff is set
// to 11 explicitly.
enum Field : int16_t {
  kFieldRecord = 1,
  kFieldFullName,
  kFieldAbbreviatedName,
  kFieldFullNamePos,
  kFieldAbbreviatedNamePos,
  kFieldFret,
  kFieldShapeNotes,  // 7-10
  kFieldDrumStaff = 11,
  kFieldFontName = 12,
};

// The tag of a dependent record: the value's two bytes under the given upper half, or the default tag.
uint32_t DependentTag(uint16_t value, uint32_t upper, uint32_t fallback) {
  // With the upper half 0x6F740000, a value of 0x1234 gives the tag 0x6F741234.
  if (value == 0) return fallback;
  return static_cast<uint32_t>(static_cast<int32_t>(static_cast<int16_t>(value))) | upper;
}

}  // namespace

KivStaff::KivStaff(uint16_t staff) : KivStaffBase(static_cast<int16_t>(staff), 0) {
  SetDependentKeys();
}

KivStaff::KivStaff(uint16_t staff, int16_t measure, uint32_t position) : KivStaff(staff) {
  measure_ = measure;
  position_ = position;
  // The tag and real_ are settled before Load, since real_ decides which key FillKey builds. A
  // measure of 0 or less leaves an ordinary staff, whose key takes no account of the measure or
  // position.
  if (measure > 0) {
    SetTag(kVirtualTag);
    real_ = 0;
  }
  if (!Load()) KivException::Raise(KivLoadEDataFailed("KivStaff::KivStaff", Tag()));
}

KivStaff::KivStaff(uint16_t staff, int16_t measure, uint32_t position, RecordOnly) : KivStaff(staff) {
  measure_ = measure;
  position_ = position;
  if (measure > 0) {
    SetTag(kVirtualTag);
    real_ = 0;
    // Set for a virtual staff alone: with a measure of 0 or less this constructor loads the
    // dependents like the other one, so a staff that can be committed has them read.
    recordOnly_ = 1;
  }
  if (!Load()) KivException::Raise(KivLoadEDataFailed("KivStaff::KivStaff", Tag()));
}

uint16_t KivStaff::FillKey(KivEnigmaKey& key) const {
  if (real_) return KivStaffBase::FillKey(key);
  // The virtual key is 8 bytes long: the staff, the measure, then the four bytes of the position
  // from byte 4 on.
  key.SetWord(0, Cmper1());
  key.SetWord(1, static_cast<uint16_t>(measure_));
  std::memcpy(key.bytes + 4, &position_, 4);
  return 8;
}

void KivStaff::SetDependentKeys() {
  const EDTStaffSpec2014& r = Record();
  const uint16_t* d = r.dependents;  // shape notes, drum staff, full name position, abbreviated position
  const int16_t own = static_cast<int16_t>(Cmper1());
  // For staff 5, an id word of 0 gives 5 and an id word of 12 gives 12, the record then being
  // shared with whatever else uses that id.
  auto id = [own](uint16_t value) { return value ? static_cast<int16_t>(value) : own; };
  constexpr uint32_t kTo = 0x6F740000;
  // The four shape-note records share one tag and id and differ in their second id, 0 to 3.
  for (int i = 0; i < 4; ++i) {
    shapeNotes_[i].SetTag(DependentTag(d[0], 0x44150000, kShapeNotesTag));
    shapeNotes_[i].SetCmper1(id(d[1]));
    shapeNotes_[i].SetCmper2(static_cast<int16_t>(i));
  }
  drum_.SetTag(DependentTag(d[2], kTo, kDrumStaffTag));
  drum_.SetCmper1(id(d[3]));
  fullNamePos_.SetTag(DependentTag(d[4], kTo, kFullNamePosTag));
  fullNamePos_.SetCmper1(id(d[5]));
  abbreviatedNamePos_.SetTag(DependentTag(d[6], kTo, kAbbreviatedNamePosTag));
  abbreviatedNamePos_.SetCmper1(id(d[7]));
  // Only the tag is set here; the fret instrument's id comes from the record's own fretInstrument
  // word in LoadDependents.
  fret_.SetTag(kFretInstrumentTag);
}

void KivStaff::Reset(int16_t) {
  // The argument is ignored: the base goes to 0 whatever is passed, as with the -1 that Delete
  // passes. Clearing the two flags makes the next LoadNameTexts and LoadShapeNotes read again.
  KivStaffBase::Reset(0);
  KivEmptyNameText(fullName_);
  KivEmptyNameText(abbreviatedName_);
  namesLoaded_ = 0;
  shapeNotesLoaded_ = 0;
}

uint16_t KivStaff::LoadDependents() {
  // The keys must be rebuilt from the record just loaded before any dependent is read, or the
  // reads would use the previous record's tags and ids. The results of these loads are not
  // checked, so a staff without a position record still loads.
  SetDependentKeys();
  fullNamePos_.Reset(0);
  fullNamePos_.Load();
  abbreviatedNamePos_.Reset(0);
  abbreviatedNamePos_.Load();
  fret_.Reset(0);
  // Both the flag and an id other than 0 are needed; otherwise fret_ stays reset and unloaded.
  if ((Record().flags10 & kHasFretInstrument) && Record().fretInstrument != 0) {
    fret_.SetCmper1(static_cast<int16_t>(Record().fretInstrument));
    fret_.Load();
  }
  drum_.Reset(0);
  if (Record().flags10 & kHasDrumStaff) drum_.Load();
  return 1;
}

uint16_t KivStaff::Load() {
  if (!KivStaffBase::Load()) return 0;
  if (recordOnly_) return 1;
  return LoadDependents();
}

uint16_t KivStaff::LoadNext() {
  if (!KivStaffBase::LoadNext()) return 0;
  // The base now holds another staff, so names and shape notes read for the one before must not be
  // taken for its own.
  namesLoaded_ = 0;
  shapeNotesLoaded_ = 0;
  return LoadDependents();
}

uint16_t KivStaff::LoadNameTexts() {
  if (namesLoaded_) return 1;
  // Set before the reads, so a failed read is not repeated: the call that reads answers 0, and
  // later calls answer 1 until the flag is cleared. Both names are read even when the first fails.
  namesLoaded_ = 1;
  const uint16_t full = KivLoadNameText(fullName_, Record().fullName);
  const uint16_t abbreviated = KivLoadNameText(abbreviatedName_, Record().abbreviatedName);
  return full && abbreviated ? 1 : 0;
}

uint16_t KivStaff::LoadShapeNotes() {
  if (shapeNotesLoaded_) return 1;
  shapeNotesLoaded_ = 1;
  // The record may have been changed since it was loaded, so the keys are taken from it again.
  // With the flag clear nothing is read, yet the shape notes count as loaded.
  SetDependentKeys();
  if (!(Record().flags10 & kHasShapeNotes)) return 1;
  uint16_t all = 1;
  for (KivShapeNotes& record : shapeNotes_) {
    record.Reset(0);
    if (!record.Load()) all = 0;
  }
  return all;
}

uint16_t KivStaff::DeleteShapeNotes() {
  if (!KivRecordUndo::AsOne([this](KivRecordUndo& undo) { return DeleteShapeNotes(undo); })) return 0;
  // The wrappers are reset only after the deletes went through as one; after a refusal they still
  // hold the records that were brought back.
  for (KivShapeNotes& record : shapeNotes_)
    if (record.IsLoaded()) record.Reset(-1);
  return 1;
}

uint16_t KivStaff::DeleteShapeNotes(KivRecordUndo& undo) {
  constexpr const char* kContext = "KivStaff::DeleteShapeNotes";
  // The answer of the load is not needed: the loop deletes just those records that did load.
  if (!shapeNotesLoaded_) LoadShapeNotes();
  for (KivShapeNotes& record : shapeNotes_)
    if (record.IsLoaded() && !undo.Delete(record, kContext)) return 0;
  return 1;
}

uint16_t KivStaff::CommitRecord() {
  // The qualified call writes the record alone; a plain Commit() would enter the override below
  // and take in all the dependents.
  return KivEnigmaData::Commit();
}

uint16_t KivStaff::Commit() {
  if (!real_) {
    KivException::Raise(KivAppError("KivStaff::Commit", "Cannot modify a virtual staff."));
    return 0;
  }
  // Every record as one: a refused write takes back the writes before it, and the staff's wrappers are as
  // before the commit.
  bool deletedShapeNotes = false;
  const uint16_t done = KivRecordUndo::AsOne(*this, [&](KivRecordUndo& undo) -> uint16_t {
    constexpr const char* kContext = "KivStaff::Commit";
    EDTStaffSpec2014& r = Record();
    if (namesLoaded_ && (!KivCommitNameTextKept(fullName_, r.fullName, undo) ||
                         !KivCommitNameTextKept(abbreviatedName_, r.abbreviatedName, undo)))
      return 0;
    // The names and the fret instrument go before the record because the record holds their ids,
    // which have to be settled when it is written. A fret instrument that is no longer loaded
    // after its commit loses its flag and id, so that the record doesn't point to nothing: flags
    // of 0x2280 become 0x2080.
    if (r.flags10 & kHasFretInstrument) {
      if (!undo.Commit(fret_, kContext)) return 0;
      if (!fret_.IsLoaded()) {
        r.flags10 &= static_cast<uint16_t>(~kHasFretInstrument);
        r.fretInstrument = 0;
      } else {
        r.fretInstrument = fret_.Cmper1();
      }
    } else {
      r.fretInstrument = 0;
    }
    if (!undo.Commit(*this, kContext)) return 0;
    // The positions and shape notes are written under the keys that the committed record names, so
    // the keys are refreshed first.
    SetDependentKeys();
    if (!undo.Commit(fullNamePos_, kContext) || !undo.Commit(abbreviatedNamePos_, kContext)) return 0;
    // Shape notes that were never asked for are left as they stand in the document.
    if (!shapeNotesLoaded_) return 1;
    if (r.flags10 & kHasShapeNotes) {
      for (KivShapeNotes& record : shapeNotes_)
        if (!undo.Commit(record, kContext)) return 0;
      // Whether any of the four is left is known only after their commits, so dropping the flag
      // takes a second write of the staff record, within the same undo.
      if (std::none_of(shapeNotes_, shapeNotes_ + 4,
                       [](const KivShapeNotes& record) { return record.IsLoaded() != 0; })) {
        r.flags10 &= static_cast<uint16_t>(~kHasShapeNotes);
        if (!undo.Commit(*this, kContext)) return 0;
      }
      return 1;
    }
    // The flag was cleared after the shape notes had been loaded, so the loaded ones are deleted.
    // Their wrappers are reset further down, once the whole commit is known to have succeeded.
    if (!DeleteShapeNotes(undo)) return 0;
    deletedShapeNotes = true;
    return 1;
  });
  if (done && deletedShapeNotes)
    for (KivShapeNotes& record : shapeNotes_)
      if (record.IsLoaded()) record.Reset(-1);
  return done;
}

uint16_t KivStaff::Delete() {
  constexpr const char* kContext = "KivStaff::Delete";
  // The staff record first (a refusal changes nothing), then what hangs off it: the names' text blocks (one
  // that isn't there has nothing to delete), their positions, the fret instrument and the shape notes. A
  // refused delete of one of those brings back what went before it.
  LoadNameTexts();
  // Names and shape notes are read while the staff record still exists, since their ids and flag
  // come from it; what isn't loaded here would not be deleted below.
  if (!shapeNotesLoaded_) LoadShapeNotes();
  KivRecordUndo undo;
  if (!undo.Delete(*this, kContext)) return 0;
  const auto fail = [&undo] {
    undo.Undo();
    return uint16_t{0};
  };
  // The text blocks are deleted through copies: a refusal leaves the staff's names as they were.
  KivText names[] = {fullName_, abbreviatedName_};
  for (KivText& name : names)
    if (name.IsLoaded() && !name.DeleteKept(undo)) return fail();
  KivEnigmaData* dependents[] = {&fullNamePos_, &abbreviatedNamePos_, &fret_};
  for (KivEnigmaData* record : dependents)
    if (record->IsLoaded() && !undo.Delete(*record, kContext)) return fail();
  if (!DeleteShapeNotes(undo)) return fail();
  // From here on nothing can be refused, so the wrappers can let go of their records.
  for (KivEnigmaData* record : dependents)
    if (record->IsLoaded()) record->Reset(-1);
  for (KivShapeNotes& record : shapeNotes_)
    if (record.IsLoaded()) record.Reset(-1);
  Reset(-1);
  return 1;
}

uint16_t KivStaff::Create() {
  if (!createRaw_) return KivStaffBase::Create();
  KivStaffRaw raw(static_cast<int16_t>(Cmper1()));
  // The smaller of the two sizes bounds the copy, so it neither reads beyond the staff record nor
  // overfills the raw one.
  raw.SetData(&Record(), std::min<uint32_t>(raw.DataSizeRaw(), kRecordBytes));
  if (raw.IsEmpty()) return 0;
  if (!raw.CreateInHost()) {
    // An error that is already pending is kept, as it tells more about the cause than this general
    // one.
    if (!KivException::IsPending()) KivException::Raise(KivCreateEDataFailed("KivStaff::Create", raw.Tag()));
    return 0;
  }
  if (KivStaffBase::Load()) return 1;
  // A staff made that the host doesn't give back goes again, its raw record and the staff record the raw
  // record made: the refused create leaves nothing made.
  KivEnigmaKey made;
  raw.FillKey(made);
  FX_DeleteEData(raw.Tag(), made.bytes, raw.Version());
  FillKey(made);
  FX_DeleteEData(Tag(), made.bytes, Version());
  if (!KivException::IsPending()) KivException::Raise(KivLoadEDataFailed("KivStaff::Create", Tag()));
  return 0;
}

void KivStaff::PutDataBlock(const void* data, uint32_t size) {
  // The copy is taken before the record is zeroed, because the kept words are put back from it.
  // Data shorter than the record leaves the rest 0, and null data, as ClearForPut passes, clears
  // everything but the kept words. Without them, another staff's block would redirect this staff
  // to that one's names and dependents.
  const EDTStaffSpec2014 before = Record();
  EDTStaffSpec2014& r = Record();
  std::memset(&r, 0, kRecordBytes);
  if (data) std::memcpy(&r, data, std::min(size, kRecordBytes));
  for (std::size_t offset : kKeptOffsets)
    std::memcpy(reinterpret_cast<uint8_t*>(&r) + offset, reinterpret_cast<const uint8_t*>(&before) + offset, 2);
}

char16_t* KivStaff::AutoNumberedName(char16_t* buffer, int16_t capacity) {
  if (capacity < 1) return buffer;
  buffer[0] = 0;
  // The full name's id wins whenever it isn't 0, even if its text turns out to be empty; the
  // numbered fallback then steps in, not the abbreviated name.
  const uint16_t text = Record().fullName != 0 ? Record().fullName : Record().abbreviatedName;
  FX_AutoNumberedName_UTF16(text, Cmper1(), buffer, capacity, 0);
  buffer[capacity - 1] = 0;
  int16_t length = 0;
  for (; length < capacity && buffer[length] != 0; ++length)
    if (buffer[length] == u' ' || buffer[length] == u'\t' || buffer[length] == u'\r' || buffer[length] == u'\n' ||
        buffer[length] == u'\v' || buffer[length] == u'\f')
      buffer[length] = u' ';
  while (length > 0 && buffer[length - 1] == u' ') buffer[--length] = 0;
  if (length > 0) return buffer;
  const KivVarStringUtf16 fallback(IDS_KIV_STAFF_NUMBERED, static_cast<int>(Cmper1()));
  const char16_t* text16 = fallback.Text() ? fallback.Text() : u"";
  // The text is cut to fit and the rest of the buffer zeroed: with a capacity of 5, "[Staff 12]"
  // becomes "[Sta" and the terminator.
  int16_t i = 0;
  for (; i < capacity && text16[i] != 0; ++i) buffer[i] = text16[i];
  for (; i < capacity; ++i) buffer[i] = 0;
  buffer[capacity - 1] = 0;
  return buffer;
}

KivVarStringUtf16 KivStaff::DisplayName() {
  // Room for the name's text (its raw text's bytes), and at least for 30 units.
  auto units = [](const KivText& text) {
    // Two bytes make one UTF-16 unit: 100 bytes give room for 50 units, while 40 bytes would give
    // 20 and are raised to 30. A negative size counts as 0.
    return std::max<uint32_t>(kLeastNameUnits, static_cast<uint32_t>(std::max(text.RawText().DataSize(), 0)) / 2);
  };
  KivVarStringUtf16 name;
  KivStaffGroup group(0, 0);
  const bool inGroup = real_ ? group.LoadByMultiStaffInstrument(StaffId())
                             : group.LoadMultiStaffGroupAtMeasure(StaffId(), measure_);
  if (inGroup) {
    std::vector<char16_t> buffer(units(group.FullName()));
    name.Set(group.FullName().GetPlainText(buffer.data(), static_cast<uint32_t>(buffer.size()), 1));
    return name;
  }
  LoadNameTexts();
  // AutoNumberedName takes its capacity as int16_t, so the buffer stops at 32767 units to keep the
  // cast from turning negative.
  std::vector<char16_t> buffer(std::min<uint32_t>(units(fullName_), INT16_MAX));
  name.Set(AutoNumberedName(buffer.data(), static_cast<int16_t>(buffer.size())));
  return name;
}

int16_t KivStaff::ShownAtConcertPitch() {
  if (!DocumentShowsConcertPitch()) return 0;
  const uint16_t word = Record().transposition;
  if (word == 0) return 1;
  // With 0x2000 set the interval is the signed low byte, so 0x20F9 gives -7. Otherwise it is the
  // signed six bits from bit 6: 0x0E40 gives 0x39, which shifted up by 2 is 0xE4, or -28 as a
  // signed byte, and shifted back is -7.
  const int interval = (word & 0x2000) ? static_cast<int8_t>(word & 0xFF)
                                       : static_cast<int8_t>(static_cast<uint8_t>((word >> 6) & 0x3F) << 2) >> 2;
  // Multiples of 7 are whole octaves, and 0 is among them. Other intervals, and hosts below this
  // version, are answered without reading the preferences.
  if (interval % 7 != 0 || KivModule::HostVersion() < 0x19200000) return 1;
  KivMiscPrefs prefs;
  if (!prefs.Load()) {
    KivException::Raise(KivLoadEDataFailed("KivDoc::KeepOctaveTranspositionInConcertPitchOption", prefs.Tag()));
    return 1;
  }
  uint16_t keepOctaves;
  std::memcpy(&keepOctaves, prefs.Record().bytes + 6, 2);
  return keepOctaves ? 0 : 1;
}

int32_t KivStaff::RecordFieldSize(const KivEnigmaData& record, bool present) {
  // One byte stands for an absent record, so the field still has a size above 0 and GetField
  // doesn't refuse it.
  return present ? static_cast<int32_t>(record.DataSizeRaw()) : 1;
}

int32_t KivStaff::GetFieldSize(int16_t field, uint16_t) {
  const uint16_t flags = Record().flags10;
  switch (field) {
    case kFieldRecord:
      return static_cast<int32_t>(DataSizeRaw());
    case kFieldFullName:
    case kFieldAbbreviatedName:
      LoadNameTexts();
      return KivNameTextFieldSize(field == kFieldFullName ? fullName_ : abbreviatedName_);
    case kFieldFullNamePos:
      return static_cast<int32_t>(fullNamePos_.DataSizeRaw());
    case kFieldAbbreviatedNamePos:
      return static_cast<int32_t>(abbreviatedNamePos_.DataSizeRaw());
    case kFieldFret:
      return RecordFieldSize(fret_, (flags & kHasFretInstrument) && fret_.IsLoaded());
    case kFieldDrumStaff:
      return (flags & kHasDrumStaff) && drum_.IsLoaded() ? static_cast<int32_t>(SerializedSize(drum_)) : 1;
    case kFieldFontName:
      return KivDoc(DocumentId()).GetSerializedFontName(Record().font, nullptr, 0);
    default:
      // Fields 7 to 10 map to indexes 0 to 3, so field 9 is shapeNotes_[2]. Any other number gets
      // size 0.
      if (field >= kFieldShapeNotes && field < kFieldShapeNotes + 4) {
        LoadShapeNotes();
        return RecordFieldSize(shapeNotes_[field - kFieldShapeNotes],
                               (flags & kHasShapeNotes) && shapeNotes_[field - kFieldShapeNotes].IsLoaded());
      }
      return 0;
  }
}

uint16_t KivStaff::GetField(int16_t field, uint16_t version, void* buffer, uint32_t size) {
  // Asking for the size also loads the names or shape notes that the field needs, and it turns
  // away unknown fields. The default case below relies on this: only 7 to 10 reach it, so its
  // index stays within the array.
  const int32_t needed = GetFieldSize(field, version);
  if (needed <= 0 || buffer == nullptr) return 0;
  auto copy = [&](const void* from, int32_t n) {
    // A buffer smaller than the field gets the first `size` bytes, and the answer is still 1.
    std::memcpy(buffer, from, std::min<uint32_t>(size, static_cast<uint32_t>(n)));
    return uint16_t{1};
  };
  const uint8_t placeholder = 0;
  switch (field) {
    case kFieldRecord:
      return copy(&Record(), needed);
    case kFieldFullName:
    case kFieldAbbreviatedName:
      return KivGetNameTextField(field == kFieldFullName ? fullName_ : abbreviatedName_, buffer, size, field,
                                 "KivStaff::GetField");
    case kFieldFullNamePos:
      return copy(fullNamePos_.DataBuffer(), needed);
    case kFieldAbbreviatedNamePos:
      return copy(abbreviatedNamePos_.DataBuffer(), needed);
    case kFieldFret:
      return needed == 1 ? copy(&placeholder, 1) : copy(fret_.DataBuffer(), needed);
    case kFieldDrumStaff:
      if (needed == 1) return copy(&placeholder, 1);
      if (!GetSerialized(drum_, buffer, size, 0)) {
        KivException::Raise(KivAppError("KivStaff::GetField", "GetSerialized failed for m_drumStaff."));
        return 0;
      }
      return 1;
    case kFieldFontName:
      KivDoc(DocumentId()).GetSerializedFontName(Record().font, buffer, static_cast<int32_t>(size));
      return 1;
    default: {
      const KivShapeNotes& record = shapeNotes_[field - kFieldShapeNotes];
      return needed == 1 ? copy(&placeholder, 1) : copy(record.DataBuffer(), needed);
    }
  }
}

uint16_t KivStaff::PutField(int16_t field, uint16_t storedVersion, const void* data, uint32_t size) {
  // The flags are those of the record as it now stands, so field 1 has to be put before the fields
  // that test them.
  const uint16_t flags = Record().flags10;
  switch (field) {
    case kFieldRecord:
      if (size >= 1) PutDataBlock(data, size);
      return 1;
    case kFieldFullName:
    case kFieldAbbreviatedName:
      LoadNameTexts();
      return KivPutNameTextField(field == kFieldFullName ? fullName_ : abbreviatedName_, data, size);
    case kFieldFullNamePos:
      fullNamePos_.SetData(data, std::min(size, fullNamePos_.DataSizeRaw()));
      return 1;
    case kFieldAbbreviatedNamePos:
      abbreviatedNamePos_.SetData(data, std::min(size, abbreviatedNamePos_.DataSizeRaw()));
      return 1;
    case kFieldFret:
      // The exact size tells a real record from the one-byte placeholder, which is accepted and
      // ignored.
      if ((flags & kHasFretInstrument) && size == fret_.DataSizeRaw()) fret_.SetData(data, size);
      return 1;
    case kFieldDrumStaff:
      if ((flags & kHasDrumStaff) && size >= KivSerializableObject::kHeaderBytes)
        return PutSerialized(drum_, data, size);
      return 1;
    case kFieldFontName:
      // The font travels by name (the record's number means nothing in another document); the image holds
      // the name as GetField writes it, in UTF-16.
      if (Record().font != 0)
        Record().font =
            KivDoc(DocumentId()).PutSerializedFontName(data, static_cast<int32_t>(size), kKivInterfaceVersion);
      return 1;
    default:
      if (field >= kFieldShapeNotes && field < kFieldShapeNotes + 4) {
        LoadShapeNotes();
        KivShapeNotes& record = shapeNotes_[field - kFieldShapeNotes];
        // As with the fret instrument, a size that doesn't match leaves the record as it was
        // loaded.
        if ((flags & kHasShapeNotes) && size == record.DataSizeRaw()) record.SetData(data, size);
        return 1;
      }
      (void)storedVersion;
      return 0;
  }
}

uint16_t KivStaffNamePutter::PutField(int16_t field, uint16_t storedVersion, const void* data, uint32_t size) {
  // Fields 2 to 5 are passed on, or refused with 0 when the staff isn't loaded. Field 1 and fields
  // 6 to 12 answer 1 without being used, so a full staff image goes through; a number such as 13
  // answers 0.
  if (field >= kFieldFullName && field <= kFieldAbbreviatedNamePos)
    return IsLoaded() ? KivStaff::PutField(field, storedVersion, data, size) : 0;
  return field == kFieldRecord || (field >= kFieldFret && field <= kFieldFontName) ? 1 : 0;
}

bool KivStaff::IsShownInCurrentView() const {
  const uint16_t display = Record().display & 0xC000;
  // 0x8000 is tested first, so a staff with both bits set is hidden in linked parts too.
  if (display & 0x8000) return false;
  return display == 0 || FX_GetCurrentPartID() != 0;
}
