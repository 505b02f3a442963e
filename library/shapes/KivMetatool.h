// Metatools: document records that bind a key of the keyboard (the record's number) to an item of a tool:
// an articulation definition, a text or shape expression, a clef, a key signature (a nonstandard key's whole
// format), a smart-shape type with its custom line, a staff style, a time signature with its composite
// lists, or tuplet settings. The items live in records of their own whose numbers differ from document to
// document, so the metatools compare by what they point at, copy or serialize the item with them (dependent
// field 2; a time signature's four lists are dependent fields 2 to 5), and put it back under the number it
// gets in the target document.
//
// Commit binds one item to one key: a metatool of the same kind that holds the same item under another key
// is deleted (the record alone: a time signature's lists stay, as the item may share them), one under this
// key is saved over; then the commit rule. Both writes or neither.
#pragma once

#include <cstdint>
#include <memory>
#include <new>

#include "library/base/KivErrors.h"
#include "library/enigma/KivEnigmaCache.h"
#include "library/enigma/KivRecordUndo.h"
#include "library/enigma/KivRecordWrappers.h"
#include "library/host/KivMeasureRecords.h"

template <typename Base>
class KivMetatool : public Base {
 public:
  static constexpr int16_t kItemDependent = 2;

  explicit KivMetatool(int16_t key = 0) : Base(key, 0) {}

  uint16_t Commit() override {
    constexpr const char* kContext = "KivMetatool::Commit";
    const std::unique_ptr<KivEnigmaData> walk(NewInstance());
    if (!walk) {
      KivException::Raise(KivMemoryError(kContext));
      return 0;
    }
    walk->SetCmper1(0);
    walk->Reset(0);
    KivRecordUndo undo;
    while (walk->LoadNext()) {
      if (!this->IsSameInDocument(*walk)) continue;
      if (walk->Cmper1() != this->Cmper1()) {
        if (!undo.Delete(*walk, kContext)) return 0;
      } else {
        this->SetLoaded(1);
      }
      break;
    }
    if (undo.Commit(*this, kContext)) return 1;
    undo.Undo();
    return 0;
  }

  // A new, empty metatool of the same class (number 0, inci 0) on the heap; none when memory is short.
  virtual KivEnigmaData* NewInstance() const = 0;
};

// A metatool of a class (its new instances).
template <typename Self, typename Base>
class KivMetatoolOf : public KivMetatool<Base> {
 public:
  using KivMetatool<Base>::KivMetatool;
  KivEnigmaData* NewInstance() const override { return new (std::nothrow) Self(0); }
};

// Word 0: an articulation definition.
class KivArticulationMetatool : public KivMetatoolOf<KivArticulationMetatool, KivArticulationMetatoolBase> {
 public:
  using KivMetatoolOf::KivMetatoolOf;
  uint16_t HasValidDependents() override;
  uint16_t IsSame(const KivEnigmaData& other, KivEnigmaCache& cache) const override;
  uint16_t CacheDependentStructs(KivEnigmaCache& cache) override;
  uint16_t CopyDependentStructs(const KivEnigmaData& source, KivEnigmaCache& cache,
                                int16_t forceNew) override;
  int32_t GetSerializedDependentStruct(int16_t id, uint16_t version, void* buffer, int32_t size) override;
  // The definition is put into a new record of the document.
  uint16_t PutSerializedDependentStruct(int16_t id, uint16_t version, const void* data,
                                        int32_t size) override;
  uint16_t CacheSerializedDependentStruct(int16_t id, uint16_t version, const void* data, int32_t size,
                                          KivEnigmaCache& cache) override;
};

// Word 0: a clef. Compared by number, within one document only.
class KivClefMetatool : public KivMetatoolOf<KivClefMetatool, KivClefMetatoolBase> {
 public:
  using KivMetatoolOf::KivMetatoolOf;
  uint16_t IsSame(const KivEnigmaData& other, KivEnigmaCache& cache) const override;
};

// Word 0: an expression; word 1: nonzero for a text expression, 0 for a shape expression. A shape
// expression with a shape but without kShapeExpressionFlagged is no valid item.
class KivExpressionMetatool : public KivMetatoolOf<KivExpressionMetatool, KivExpressionMetatoolBase> {
 public:
  using KivMetatoolOf::KivMetatoolOf;
  bool IsText() const { return Record().detail != 0; }
  uint16_t HasValidDependents() override;
  uint16_t IsSame(const KivEnigmaData& other, KivEnigmaCache& cache) const override;
  uint16_t CacheDependentStructs(KivEnigmaCache& cache) override;
  uint16_t CopyDependentStructs(const KivEnigmaData& source, KivEnigmaCache& cache,
                                int16_t forceNew) override;
  int32_t GetSerializedDependentStruct(int16_t id, uint16_t version, void* buffer, int32_t size) override;
  // The expression is an equal one of the document, or a new one.
  uint16_t PutSerializedDependentStruct(int16_t id, uint16_t version, const void* data,
                                        int32_t size) override;
  uint16_t CacheSerializedDependentStruct(int16_t id, uint16_t version, const void* data, int32_t size,
                                          KivEnigmaCache& cache) override;
};

// Word 0: a key word: the low byte the signed number of sharps (or flats, negative), the high byte the
// mode. Bits 14 and 15 clear and a mode of 0 or 1 is a standard key; any other word names a nonstandard key
// format: the whole word when bit 14 or 15 is set, else the mode (2 to 63).
class KivKeySigMetatool : public KivMetatoolOf<KivKeySigMetatool, KivKeySigMetatoolBase> {
 public:
  using KivMetatoolOf::KivMetatoolOf;
  static bool IsStandardKey(uint16_t keyWord);
  // The key format a word names; 0 for a standard key.
  static uint16_t KeyFormatOf(uint16_t keyWord);
  uint16_t IsSame(const KivEnigmaData& other, KivEnigmaCache& cache) const override;
  int32_t GetSerializedDependentStruct(int16_t id, uint16_t version, void* buffer, int32_t size) override;
  // A standard key takes nothing; a nonstandard one the number of an equal key format of the document, or
  // of a new one: below 16384 as the mode, the sharps and flats kept, else as the whole word.
  uint16_t PutSerializedDependentStruct(int16_t id, uint16_t version, const void* data,
                                        int32_t size) override;
  uint16_t CacheSerializedDependentStruct(int16_t id, uint16_t version, const void* data, int32_t size,
                                          KivEnigmaCache& cache) override;
};

// Word 0: a smart-shape type; word 1: the custom line of the types that draw one (15, 16, 18 and 19).
class KivSmartShapeMetatool : public KivMetatoolOf<KivSmartShapeMetatool, KivSmartShapeMetatoolBase> {
 public:
  using KivMetatoolOf::KivMetatoolOf;
  static bool IsCustomType(uint16_t type);
  // The custom line the metatool names; 0 for none.
  uint16_t CustomLine() const { return IsCustomType(Record().item) ? Record().detail : 0; }
  uint16_t HasValidDependents() override;
  uint16_t IsSame(const KivEnigmaData& other, KivEnigmaCache& cache) const override;
  int32_t GetSerializedDependentStruct(int16_t id, uint16_t version, void* buffer, int32_t size) override;
  // A custom type takes an equal line of the document or a new one; another type 0.
  uint16_t PutSerializedDependentStruct(int16_t id, uint16_t version, const void* data,
                                        int32_t size) override;
  uint16_t CacheSerializedDependentStruct(int16_t id, uint16_t version, const void* data, int32_t size,
                                          KivEnigmaCache& cache) override;
};

// Word 0: a staff style. A style that overrides every attribute of a staff is no valid item.
class KivStaffStyleMetatool : public KivMetatoolOf<KivStaffStyleMetatool, KivStaffStyleMetatoolBase> {
 public:
  using KivMetatoolOf::KivMetatoolOf;
  uint16_t HasValidDependents() override;
  uint16_t IsSame(const KivEnigmaData& other, KivEnigmaCache& cache) const override;
  uint16_t CacheDependentStructs(KivEnigmaCache& cache) override;
  uint16_t CopyDependentStructs(const KivEnigmaData& source, KivEnigmaCache& cache,
                                int16_t forceNew) override;
  int32_t GetSerializedDependentStruct(int16_t id, uint16_t version, void* buffer, int32_t size) override;
  // The style is put into a new record of the document.
  uint16_t PutSerializedDependentStruct(int16_t id, uint16_t version, const void* data,
                                        int32_t size) override;
  uint16_t CacheSerializedDependentStruct(int16_t id, uint16_t version, const void* data, int32_t size,
                                          KivEnigmaCache& cache) override;
};

// Two time signatures; dependent fields 2 to 5 are the numerator and denominator lists of the first,
// then of the second (one zero byte for a side that isn't composite).
class KivTimeSigMetatool : public KivMetatoolOf<KivTimeSigMetatool, KivTimeSigMetatoolBase> {
 public:
  static constexpr int kSignatures = 2;
  static constexpr int16_t kLastListDependent = 5;

  using KivMetatoolOf::KivMetatoolOf;
  // The record first, then the composite lists it names, as one: 1 when all went; a refused delete brings
  // back the record and the lists deleted before it (a list deleted in part comes back whole), 0 with the
  // error pending.
  uint16_t Delete() override;
  uint16_t HasValidDependents() override;
  uint16_t IsSame(const KivEnigmaData& other, KivEnigmaCache& cache) const override;
  int32_t GetSerializedDependentStruct(int16_t id, uint16_t version, void* buffer, int32_t size) override;
  // A composite side takes a new list of the document; a side that isn't composite is left alone.
  uint16_t PutSerializedDependentStruct(int16_t id, uint16_t version, const void* data,
                                        int32_t size) override;
  uint16_t CacheSerializedDependentStruct(int16_t id, uint16_t version, const void* data, int32_t size,
                                          KivEnigmaCache& cache) override;

  EDTTimeSignature Signature(int which) const;
  void SetSignature(int which, const EDTTimeSignature& sig);
};

// Tuplet settings: compared byte for byte, nothing to carry.
class KivTupletMetatool : public KivMetatoolOf<KivTupletMetatool, KivTupletMetatoolBase> {
 public:
  using KivMetatoolOf::KivMetatoolOf;
};
