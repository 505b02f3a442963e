// KivBookmark: a named place in a document ("KBOS", keyed by the bookmark's number). Its name is a raw text
// of its own ("mbxt", the number at offset 6 of the record), loaded, created and committed with the record
// and serialized with it (without the font commands it begins with).
//
// KivBookmarkRaw: the same records under the host's second tag (0x4F02424B), without their names: walks that
// renumber measures read and save bookmarks through it; it refuses to create or delete them.
#pragma once

#include <cstdint>

#include "library/entries/KivEntryRecordWrappers.h"
#include "library/measures/KivRawText.h"

class KivBookmark : public KivBookmarkBase {
 public:
  static constexpr uint32_t kNameTag = KivTag("mbxt");

  // The bookmark of that number in the current document, not loaded.
  explicit KivBookmark(uint16_t id);

  // The record, then its name (a name that doesn't load leaves the bookmark loaded with an empty name).
  uint16_t Load() override;
  uint16_t LoadNext() override;
  // The record as KivEnigmaData commits it; then, under "KBOS", the name.
  uint16_t Commit() override;
  // The record; the name then takes the number the host gave it and counts as loaded.
  uint16_t Create() override;
  // Field 2: the name as UTF-16 with its terminator, after its leading font commands; field 3: 72 bytes of
  // zeros.
  int32_t GetSerializedDependentStruct(int16_t id, uint16_t version, void* buffer, int32_t size) override;
  uint16_t PutSerializedDependentStruct(int16_t id, uint16_t version, const void* data, int32_t size) override;
  // The record alone.
  uint16_t LoadRecordOnly() override { return KivBookmarkBase::Load(); }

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
