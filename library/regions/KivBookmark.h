// KivBookmark: a named place in a document ("KBOS", keyed by the bookmark's number). Its name is a raw text
// of its own ("mbxt", the number at offset 6 of the record), loaded, created and committed with the record
// and serialized with it (without the font commands it begins with).
//
// KivBookmarkRaw: the same records under the host's second tag (0x4F02424B), without their names: walks that
// renumber measures read and save bookmarks through it; it refuses to create or delete them.
#pragma once

#include <cstdint>

#include "library/measures/KivRawText.h"
#include "library/regions/KivRegionRecordWrappers.h"

class KivBookmark : public KivBookmarkBase {
 public:
  static constexpr uint32_t kNameTag = KivTag("mbxt");

  // The bookmark of that number in the current document, not loaded.
  explicit KivBookmark(uint16_t id);

  // The record, then its name (a name that doesn't load leaves the bookmark loaded with an empty name).
  uint16_t Load() override;
  uint16_t LoadNext() override;
  // The record as KivEnigmaData commits it; then, under "KBOS", the name. As one: a refused write takes back
  // the writes before it (a new bookmark goes with the name the host made for it) and leaves the object as it
  // was (0, the error pending).
  uint16_t Commit() override;
  // The record; the name then takes the number the host gave it and counts as loaded.
  uint16_t Create() override;
  // Field 2: the name as UTF-16 with its terminator, after its leading font commands; field 3: 72 bytes of
  // zeros.
  int32_t GetSerializedDependentStruct(int16_t id, uint16_t version, void* buffer, int32_t size) override;
  uint16_t PutSerializedDependentStruct(int16_t id, uint16_t version, const void* data, int32_t size) override;
  // The record alone, asked once more when the host doesn't give it: Create reads the record it has just
  // made back through it, and only that record tells which name record the host made with it (a bookmark
  // made but not read back goes again, and its name would stay).
  uint16_t LoadRecordOnly() override;
  // The host names a new bookmark: its record is read back.
  uint16_t ReadsBackCreated() const override { return 1; }

  // Where the bookmark points, in the current view: the measure (wantStaff 0) or the staff (wantStaff
  // nonzero); 0 when it can't be resolved. A measure bookmark names its measure and, by its flags, its staff
  // or the first staff of its staff list, else the first staff of the document's region (outside page view)
  // or of the first system of its measure's page. A page bookmark with a place on its page finds the first
  // staff at or below that place among the page's systems (by where the host drew them) and, with a
  // horizontal place, the first measure of that system at or right of it; else (and for a page bookmark
  // without a place) the first system of the page answers. Defined in KivBookmarkLocation.cpp.
  int16_t ResolveStaff(uint16_t wantStaff);
  // The same: mode 0 the measure, mode 1 the staff.
  int16_t ResolveLocation(uint16_t mode) { return ResolveStaff(mode); }
  // Makes the bookmark point at a measure (in memory): a measure bookmark stores it; a page bookmark stores
  // the page that holds the measure's system, and stays as it is when there is none.
  void SetMeasure(uint16_t measure);

  KivRawText& Name() { return name_; }
  const KivRawText& Name() const { return name_; }

 private:
  // The name, which the bookmark marks as loaded when the host has made it with the record.
  class NameText : public KivRawText {
   public:
    NameText() : KivRawText(kNameTag) {}
    using KivRawText::SetLoaded;
  };

  // The name takes the record's name number and loads; the answer is the record's.
  void LoadName();

  NameText name_;
};

class KivBookmarkRaw : public KivBookmark {
 public:
  static constexpr uint32_t kRawTag = KivTag("KB\2O");

  KivBookmarkRaw();

  uint16_t Create() override;
  uint16_t Delete() override;
};
