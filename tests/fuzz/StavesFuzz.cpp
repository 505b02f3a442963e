// Staves, staff groups, multi-staff instruments, staff-list entries and staff styles: their serialized images
// (a settings image, a document's stored item) and their records as a damaged document may hold them, with
// the names (text blocks) they carry. The first byte of an input picks the kind and the way, the rest is the
// image or the records:
//   bits 0-1: 0 a staff (staff 2), 1 a staff group, 2 a multi-staff instrument, 3 a staff-list entry
//   bit 2 clear: the rest is an image, put into the object (bit 3: into a cache of stored images instead,
//     then taken from there); the object's own image is then made and put into a second one, which must
//     come out the same (record, names, slots); with bit 4 the object is committed and read again. With
//     bit 5 a staff's image goes into a staff that takes only the names (whose record must stay as it was),
//     and an instrument's image gives its slots and puts its group's names into the instrument at them
//     (whose group must keep its staves and measures).
//   bit 2 set: the kind's records from the input: a staff record (the next byte gives its size, 0 to 159
//     bytes, where the host's has 136), a group record (kinds 1 and 2: 0 to 47 bytes of 36) and a
//     multi-staff instrument (12 bytes), or a staff style (kind 3: 0 to 319 bytes in steps of two, of 296);
//     the text blocks the record names for its names get the rest as their raw text. A style is read
//     (what it overrides, against itself too), must be the same as itself loaded again, and its own image
//     is made and put into a new style. The staff's automatic name is made into a buffer of 1 to 40 units
//     (the next byte), which must hold it terminated and nothing past it; the staves' names as a user sees
//     them are read.
// The document has three staves named "Flute", "Horn" and "Horn", four measures, two fonts, a group over
// staves 2 and 3 with a name, a multi-staff instrument of those staves, and staff 3 takes style 1 (when
// there is one) in measures 1 and 2. Whatever a run writes, the document is put back after it.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "library/base/KivException.h"
#include "library/enigma/KivEnigmaCache.h"
#include "library/enigma/KivSerializableObject.h"
#include "library/layout/KivInstrumentUsed.h"
#include "library/measures/KivMultiStaffInstGroup.h"
#include "library/measures/KivStaff.h"
#include "library/measures/KivStaffGroup.h"
#include "library/measures/KivStaffStyle.h"
#include "standin/host/RecordAccess.h"
#include "standin/host/RecordStore.h"
#include "standin/host/StaffStyles.h"
#include "standin/host/TextBuilders.h"
#include "tests/fuzz/FuzzWorld.h"

namespace {

constexpr uint32_t kStaffTag = KivTag("SIOS");
constexpr uint32_t kGroupTag = KivTag("GNDS");
constexpr uint32_t kInstrumentTag = KivTag("GMto");
constexpr uint32_t kRawTextTag = KivTag("lbxt");
constexpr uint32_t kStyleTag = KivTag("YSOS");
constexpr int16_t kStaff = 2;
constexpr int16_t kGroup = 1;
constexpr int16_t kInstrument = 1;
// The number an image is cached under.
constexpr int16_t kCachedNumber = 7;

void Furnish() {
  static bool furnished = false;
  if (furnished) return;
  furnished = true;
  kivfuzz::ScoreWorld(standin::Score()
                          .Staves(3)
                          .Measures(4)
                          .StaffName(1, u"Flute")
                          .StaffName(2, u"Horn")
                          .StaffName(3, u"Horn"));
  standin::Document& document = kivfuzz::WorldDocument();
  document.Fonts() = {u"Arial", u"Maestro"};
  standin::PutText(document, 20, 20, u"^font(Arial)Horns in F");
  EDTGroupSpec group{};
  group.firstStaff = 2;
  group.lastStaff = 3;
  group.fullName = 20;
  group.startMeasure = 1;
  group.endMeasure = kGroupToTheEnd;
  standin::WriteRecord(document.Records(), kGroupTag, {0, kGroup, 0}, group);
  const EDTMultiStaffInstGroup instrument{{2, 3, 0}, kGroup, {}};
  standin::WriteRecord(document.Records(), kInstrumentTag, {kInstrument, -1, 0}, instrument);
  standin::AssignStaffStyle(document, 3, 1, 1, 0, 2, 0x7FFFFFFF);
}

std::vector<uint8_t> ImageOf(KivSerializableObject& object) {
  std::vector<uint8_t> image(SerializedSize(object));
  if (!GetSerialized(object, image.data(), static_cast<uint32_t>(image.size()), 0)) image.clear();
  return image;
}

// An image not made must say why: a name the document holds that doesn't read leaves its error pending.
void Put(KivSerializableObject& object, const std::vector<uint8_t>& image, const char* what) {
  if (image.empty() && KivException::IsPending()) return;
  if (image.empty()) kivfuzz::Broken(what);
  if (!PutSerialized(object, image.data(), static_cast<uint32_t>(image.size()))) kivfuzz::Broken(what);
}

bool SameNames(KivText& a, KivText& b) {
  return a.Text() == b.Text();
}

// The staff's own image put into the staff loaded again gives the same record (the font by its name: a
// number that names no font comes back as none) and the same names.
void StaffRoundTrip(KivStaff& staff) {
  const std::vector<uint8_t> image = ImageOf(staff);
  KivStaff again(static_cast<uint16_t>(staff.Cmper1()));
  if (!again.Load()) return;
  Put(again, image, "a staff's own image could not be made or put back");
  EDTStaffSpec2014 expected = staff.Record();
  if (expected.font != 0 && KivDoc(again.DocumentId()).GetSerializedFontName(expected.font, nullptr, 0) <= 1)
    expected.font = 0;
  if (std::memcmp(&expected, &again.Record(), sizeof expected) != 0)
    kivfuzz::Broken("a staff's own image didn't give its record back");
  if (!SameNames(staff.FullName(), again.FullName()) ||
      !SameNames(staff.AbbreviatedName(), again.AbbreviatedName()))
    kivfuzz::Broken("a staff's own image didn't give its names back");
}

void GroupRoundTrip(KivStaffGroup& group) {
  const std::vector<uint8_t> image = ImageOf(group);
  KivStaffGroup again(0, 0);
  Put(again, image, "a staff group's own image could not be made or put back");
  EDTGroupSpec expected = group.Record();
  expected.fullName = again.Record().fullName;
  expected.abbreviatedName = again.Record().abbreviatedName;
  if (std::memcmp(&expected, &again.Record(), sizeof expected) != 0 ||
      group.StartSlot() != again.StartSlot() || group.EndSlot() != again.EndSlot())
    kivfuzz::Broken("a staff group's own image didn't give its record and slots back");
  if (!SameNames(group.FullName(), again.FullName()) ||
      !SameNames(group.AbbreviatedName(), again.AbbreviatedName()))
    kivfuzz::Broken("a staff group's own image didn't give its names back");
}

void ReadNames(KivStaff& staff, uint16_t capacity) {
  staff.LoadNameTexts();
  std::vector<char16_t> buffer(capacity + 8u, u'\x7777');
  staff.AutoNumberedName(buffer.data(), static_cast<int16_t>(capacity));
  bool terminated = false;
  for (uint16_t i = 0; i < capacity && !terminated; ++i) terminated = buffer[i] == 0;
  if (!terminated) kivfuzz::Broken("a staff's automatic name was not terminated within its buffer");
  for (std::size_t i = capacity; i < buffer.size(); ++i)
    if (buffer[i] != u'\x7777') kivfuzz::Broken("a staff's automatic name was written past its buffer");
  staff.DisplayName();
}

// Only the names of a stored staff, committed: the staff's own fields stay.
void StaffNames(const uint8_t* image, uint32_t size) {
  KivStaffNamePutter staff(kStaff);
  if (!staff.Load()) return;
  const EDTStaffSpec2014 before = staff.Record();
  if (!PutSerialized(staff, image, size) || !staff.Commit()) return;
  KivStaff loaded(kStaff);
  if (!loaded.Load()) return;
  EDTStaffSpec2014 after = loaded.Record();
  after.fullName = before.fullName;
  after.abbreviatedName = before.abbreviatedName;
  if (std::memcmp(&after, &before, sizeof after) != 0) kivfuzz::Broken("a staff that takes names changed");
}

void StaffImage(const uint8_t* image, uint32_t size, uint8_t how) {
  if (how & 32) {
    StaffNames(image, size);
    return;
  }
  if (how & 8) {
    KivEnigmaCache images(KivEnigmaCache::kImagesDocument, 0, 0);
    KivStaff cached(kCachedNumber);
    if (!PutSerializedToCache(cached, image, size, images)) return;
    KivStaff fromCache(kCachedNumber);
    fromCache.LoadFromCache(images, nullptr, nullptr);
    return;
  }
  KivStaff staff(kStaff);
  if (!staff.Load() || !PutSerialized(staff, image, size)) return;
  staff.LoadNameTexts();
  StaffRoundTrip(staff);
  if (!(how & 16) || !staff.Commit()) return;
  KivStaff loaded(kStaff);
  if (!loaded.Load() || !loaded.LoadNameTexts()) return;
  if (!SameNames(staff.FullName(), loaded.FullName()) ||
      !SameNames(staff.AbbreviatedName(), loaded.AbbreviatedName()))
    kivfuzz::Broken("a committed staff didn't keep its names");
  ReadNames(loaded, 40);
}

void GroupImage(const uint8_t* image, uint32_t size, uint8_t how) {
  if (how & 8) {
    KivEnigmaCache images(KivEnigmaCache::kImagesDocument, 0, 0);
    KivStaffGroup cached(0, kCachedNumber);
    if (!PutSerializedToCache(cached, image, size, images)) return;
    KivStaffGroup source(0, kCachedNumber), copy(0, 0);
    copy.SetUseSlots(true);
    if (copy.CopyWithDependents(source, images, 0, 1, 0)) {
      KivStaffGroup fromCache(0, kCachedNumber);
      if (fromCache.LoadFromCache(images, nullptr, nullptr)) copy.IsSame(fromCache, images);
    }
    return;
  }
  KivStaffGroup group(0, 0);
  group.ClearData(-1);
  if (!PutSerialized(group, image, size)) return;
  GroupRoundTrip(group);
  group.SetUseSlots((how & 32) != 0);
  if (!(how & 16) || !group.Commit()) return;
  KivStaffGroup a(0, static_cast<int16_t>(group.GroupId())), b(0, static_cast<int16_t>(group.GroupId()));
  if (!a.Load() || !b.Load()) return;
  KivEnigmaCache here(kivfuzz::WorldDocument().Id(), 0, 0);
  if (a.IsSame(b, here) != b.IsSame(a, here))
    kivfuzz::Broken("two staff groups compared differently both ways");
  if (!SameNames(group.FullName(), a.FullName()) || !SameNames(group.AbbreviatedName(), a.AbbreviatedName()))
    kivfuzz::Broken("a committed staff group didn't keep its names");
  a.IsMultiStaffInstrumentGroup();
}

// A stored instrument's slots, and its group's names put into the instrument of the world at them.
void InstrumentGroupNames(const uint8_t* image, uint32_t size) {
  KivMultiStaffInstGroupSlotsGetter slots(0);
  if (!PutSerialized(slots, image, size)) return;
  KivMultiStaffInstGroupSlotsAttributesPutter instrument(kInstrument);
  if (!instrument.Load()) return;
  const EDTGroupSpec before = instrument.Group().Record();
  if (!PutSerialized(instrument, image, size) || !instrument.Commit()) return;
  KivStaffGroup group(0, static_cast<int16_t>(instrument.Group().GroupId()));
  if (!group.Load()) return;
  const EDTGroupSpec& after = group.Record();
  if (after.firstStaff != before.firstStaff || after.lastStaff != before.lastStaff ||
      after.startMeasure != before.startMeasure || after.endMeasure != before.endMeasure)
    kivfuzz::Broken("an instrument's group that took names changed its staves or measures");
}

void InstrumentImage(const uint8_t* image, uint32_t size, uint8_t how) {
  if (how & 32) {
    InstrumentGroupNames(image, size);
    return;
  }
  if (how & 8) {
    KivEnigmaCache images(KivEnigmaCache::kImagesDocument, 0, 0);
    KivMultiStaffInstGroup cached(kCachedNumber);
    if (PutSerializedToCache(cached, image, size, images)) {
      KivMultiStaffInstGroup fromCache(kCachedNumber);
      fromCache.LoadFromCache(images, nullptr, nullptr);
    }
    return;
  }
  KivMultiStaffInstGroup instrument(kInstrument);
  if (!instrument.Load() || !PutSerialized(instrument, image, size)) return;
  ImageOf(instrument);
  if (!(how & 16) || !instrument.Commit()) return;
  for (uint16_t staff = 1; staff <= 3; ++staff) KivStaff(staff).DisplayName();
}

void ListEntryImage(const uint8_t* image, uint32_t size, uint8_t how) {
  KivInstrumentUsed entry(0, 2, 1);
  if (!PutSerialized(entry, image, size)) return;
  KivInstrumentUsed again(0, 2, 1);
  Put(again, ImageOf(entry), "a staff-list entry's own image could not be made or put back");
  if (again.Staff() != entry.Staff() ||
      static_cast<int16_t>(again.Distance()) != static_cast<int16_t>(entry.Distance()))
    kivfuzz::Broken("a staff-list entry's own image didn't give its staff and distance back");
  if (how & 16) entry.Commit();
}

// Stores the text blocks of a record's names, with the rest of the input as their raw text.
void StoreNames(kivfuzz::Input& input, std::initializer_list<uint16_t> ids) {
  std::size_t length = 0;
  const uint8_t* units = input.Take(input.Left(), &length);
  for (uint16_t id : ids) {
    if (id == 0 || id == 0xFFFF) continue;
    standin::PutText(kivfuzz::WorldDocument(), static_cast<int16_t>(id), static_cast<int16_t>(id), u"");
    kivfuzz::WorldDocument().Records().Put(kRawTextTag, standin::RecordKey{static_cast<int16_t>(id), -1, 0},
                                           standin::Bytes(units, units + length));
  }
}

template <typename Record>
Record StoreRecord(kivfuzz::Input& input, uint32_t tag, standin::RecordKey key, std::size_t most) {
  std::size_t length = 0;
  const uint8_t* bytes = input.Take(input.Byte() % most, &length);
  kivfuzz::WorldDocument().Records().Put(tag, key, standin::Bytes(bytes, bytes + length));
  Record record{};
  std::memcpy(&record, bytes, std::min(length, sizeof record));
  return record;
}

void StaffRecords(kivfuzz::Input& input) {
  const auto record = StoreRecord<EDTStaffSpec2014>(input, kStaffTag, {kStaff, -1, 0}, 160);
  const uint16_t capacity = static_cast<uint16_t>(1 + input.Byte() % 40);
  const int16_t measure = static_cast<int16_t>(input.Byte() % 6);
  StoreNames(input, {record.fullName, record.abbreviatedName});
  KivStaff staff(kStaff);
  if (!staff.Load()) return;
  staff.LoadShapeNotes();
  ReadNames(staff, capacity);
  staff.ShownAtConcertPitch();
  StaffRoundTrip(staff);
  if (measure > 0) {
    KivStaff at(kStaff, measure, 0);
    if (at.IsLoaded()) at.DisplayName();
  }
}

void GroupRecords(kivfuzz::Input& input) {
  const auto group = StoreRecord<EDTGroupSpec>(input, kGroupTag, {0, kGroup, 0}, 48);
  StoreRecord<EDTMultiStaffInstGroup>(input, kInstrumentTag, {kInstrument, -1, 0}, 16);
  const int16_t measure = static_cast<int16_t>(input.Byte() % 6);
  StoreNames(input, {group.fullName, group.abbreviatedName});
  KivStaffGroup a(0, kGroup), b(0, kGroup);
  if (a.Load() && b.Load()) {
    KivEnigmaCache here(kivfuzz::WorldDocument().Id(), 0, 0);
    if (a.IsSame(b, here) != b.IsSame(a, here))
      kivfuzz::Broken("a staff group compared differently both ways");
    GroupRoundTrip(a);
    a.IsMultiStaffInstrumentGroup();
  }
  KivMultiStaffInstGroup instrument(kInstrument);
  if (instrument.Load()) ImageOf(instrument);
  for (uint16_t staff = 1; staff <= 3; ++staff) {
    KivStaff(staff).DisplayName();
    if (measure > 0) {
      KivStaff at(staff, measure, 0);
      if (at.IsLoaded()) at.DisplayName();
    }
  }
}

void StyleRecords(kivfuzz::Input& input) {
  std::size_t length = 0;
  const uint8_t* bytes = input.Take(2u * (input.Byte() % 160), &length);
  kivfuzz::WorldDocument().Records().Put(kStyleTag, standin::RecordKey{1, -1, 0},
                                         standin::Bytes(bytes, bytes + length));
  EDTStaffStyle2014 record{};
  std::memcpy(&record, bytes, std::min(length, sizeof record));
  StoreNames(input, {record.fullName, record.abbreviatedName});
  KivStaffStyle style(1), again(1);
  if (!style.Load() || !again.Load()) return;
  style.OverridesEverything();
  style.IsWholeMeasureStyle();
  style.SharesOverrides(again);
  KivEnigmaCache here(kivfuzz::WorldDocument().Id(), 0, 0);
  if (!style.IsSame(again, here) || !style.IsSameExact(again, here))
    kivfuzz::Broken("a staff style was not the same as itself");
  KivStaffStyle copy(0);
  Put(copy, ImageOf(style), "a staff style's own image could not be made or put back");
  for (uint16_t staff = 1; staff <= 3; ++staff) {
    KivStaff at(staff, 1, 0);
    if (at.IsLoaded()) at.DisplayName();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  Furnish();
  kivfuzz::Input input(data, size);
  const uint8_t how = input.Byte();
  {
    kivfuzz::WorldEdit edit;
    if (how & 4) {
      if ((how & 3) == 0)
        StaffRecords(input);
      else if ((how & 3) == 3)
        StyleRecords(input);
      else
        GroupRecords(input);
    } else {
      std::size_t length = 0;
      const uint8_t* image = input.Take(input.Left(), &length);
      const auto bytes = static_cast<uint32_t>(length);
      switch (how & 3) {
        case 0:
          StaffImage(image, bytes, how);
          break;
        case 1:
          GroupImage(image, bytes, how);
          break;
        case 2:
          InstrumentImage(image, bytes, how);
          break;
        default:
          ListEntryImage(image, bytes, how);
      }
    }
  }
  kivfuzz::EndRun();
  return 0;
}
