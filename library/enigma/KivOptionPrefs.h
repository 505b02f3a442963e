// Document options that the library stores and pastes as whole host records: the page-format preferences
// (the score's format and the parts', one at a time), the grid and guide, staff and tuplet preferences, and
// the lyric preferences, a preference record of variable length.
#pragma once

#include <cstdint>

#include "library/enigma/KivEnigmaVarLen.h"
#include "library/enigma/KivRecordWrappers.h"

// The page-format preferences ("aOfp"): two formats, the score's and the parts'. The block choice picks the
// one that the serialized image carries (field 1, 54 bytes; no version field), so that putting an image
// changes that format and keeps the other as the document has it.
class KivPageFormatPrefs : public KivPageFormatPrefsBase {
 public:
  static constexpr uint32_t kScore = 0;
  static constexpr uint32_t kParts = 1;

  explicit KivPageFormatPrefs(uint32_t block = kScore) : KivPageFormatPrefsBase(0), block_(block) {}

  uint32_t BlockChoice() const { return block_; }
  void SetBlockChoice(uint32_t block) { block_ = block; }
  // The chosen format.
  EDTPageFormat& Format() { return block_ == kParts ? Record().parts : Record().score; }

  int32_t GetFieldSize(int16_t field, uint16_t version) override;
  uint16_t GetField(int16_t field, uint16_t version, void* buffer, uint32_t size) override;
  uint16_t PutField(int16_t field, uint16_t storedVersion, const void* data, uint32_t size) override;
  uint16_t PutFieldToCache(int16_t field, uint16_t storedVersion, const void* data, uint32_t size,
                           KivEnigmaCache& cache) override;
  // The document's record, so that the other format stays; when it can't be loaded, zeros, and the image is
  // refused (PutField answers 0: the other format would be written as zeros).
  void ClearForPut() override;

 private:
  uint32_t block_;
};

class KivGridGuidePrefs : public KivGridGuidePrefsBase {
 public:
  KivGridGuidePrefs() : KivGridGuidePrefsBase(0) {}
};

class KivStaffPrefs : public KivStaffPrefsBase {
 public:
  KivStaffPrefs() : KivStaffPrefsBase(0) {}
};

class KivTupletPrefs : public KivTupletPrefsBase {
 public:
  KivTupletPrefs() : KivTupletPrefsBase(0) {}
};

// A preference record of variable length, keyed by cmper1 alone: its buffer never holds less than 80
// bytes; it is saved whether it was loaded or not, and never created or deleted (both refused with an
// application error, 29999).
template <typename R, uint32_t ExTag>
class KivEnigmaVarLenPrefTemplate : public KivEnigmaVarLen {
 public:
  static constexpr uint32_t kMinimumBytes = 80;
  static const char* const kCreateContext;
  static const char* const kDeleteContext;

  explicit KivEnigmaVarLenPrefTemplate(int16_t cmper1 = 0) : KivEnigmaVarLen(ExTag, cmper1, -1) { Reset(0); }

  uint32_t MinimumSize() const override { return kMinimumBytes; }
  uint16_t FillKey(KivEnigmaKey& key) const override {
    key = KivEnigmaKey{};
    key.SetWord(0, Cmper1());
    return 2;
  }
  void TakeKey(const KivEnigmaKey& key) override { SetCmper1(static_cast<int16_t>(key.Word(0))); }
  uint16_t KeyEquals(const KivEnigmaKey& key) const override { return key.Word(0) == Cmper1(); }
  uint16_t Commit() override {
    SetLoaded(1);
    return Save();
  }
  uint16_t Create() override;
  uint16_t Delete() override;
};

// The lyric preferences ("LOfp").
using KivLyricPrefs = KivEnigmaVarLenPrefTemplate<EDTLyricPrefs26_2, KivTag("LOfp")>;
template <>
const char* const KivLyricPrefs::kCreateContext;
template <>
const char* const KivLyricPrefs::kDeleteContext;
template <>
uint16_t KivLyricPrefs::Create();
template <>
uint16_t KivLyricPrefs::Delete();
