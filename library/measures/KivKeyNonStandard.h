// KivKeyNonStandard: a nonstandard key as one record: its attributes ("AKto", keyed by the key format
// number) with every record of the family (KivKeyFormat.h): the format, the step map, the six attribute
// arrays, the two clef-placement lists, and the accidental-symbol list under the number that the attributes
// name (word 8; 0 none). It is compared, serialized and committed as a unit, so that a key format can be
// stored and put into another document under a number of its own.
//
// Numbers come in two ranges: 2 to 16383 (the low-number flag set) and 16384 upward. A new record (number
// -1) takes the first free number of its range when it is created. Deleting the whole family is refused.
//
// Serialized image: field 1 the attributes, 2 the version word, then the dependent fields 2 to 14 as image
// fields 3 to 15: 2 the key format, 3 the accidental font by name, 4 the symbol list, 5 the step map, 6-11
// the attribute arrays "pOto" "nOto" "pAto" "nAto" "pTto" "nTto", 12 and 13 the clef placements "pCtd"
// "nCtd", 14 the low-number flag. A member that isn't loaded or is empty is one zero byte
// (SerializeIndexedItemList) and is not put back.
#pragma once

#include <cstdint>

#include "library/measures/KivKeyFormat.h"

class KivKeyAttributes : public KivKeyAttributesBase {
 public:
  explicit KivKeyAttributes(int16_t number = 0) : KivKeyAttributesBase(number, 0) {}
};

class KivKeyNonStandard : public KivKeyAttributes {
 public:
  static constexpr uint16_t kFirstLowNumber = 2;
  static constexpr uint16_t kFirstHighNumber = 16384;

  // Every member bound to the number (the symbol list to none), nothing loaded.
  explicit KivKeyNonStandard(int16_t number);
  KivKeyNonStandard(const KivKeyNonStandard&) = default;
  KivKeyNonStandard& operator=(const KivKeyNonStandard&) = default;

  // The attributes, then the whole family (LoadDependents): a key is read, compared and stored as a unit.
  uint16_t Load() override;
  uint16_t LoadNext() override;
  // The attributes alone (a create reads back what it made).
  uint16_t LoadRecordOnly() override { return KivKeyAttributes::Load(); }
  // Numbers -1, reset with inci 0, every member cleared, the low-number flag cleared.
  void ClearData(int16_t inci) override;
  // The symbol list shared with an equal one of the document (or committed as a list of its own; none: word
  // 8 is 0), the attributes committed, then every other member under the record's number (the format with
  // the limit 16384); the first failure answers 0.
  uint16_t Commit() override;
  // Refused: 29999 "Delete of KivKeyNonStandard not currently supported.".
  uint16_t Delete() override;
  // A record without a number takes the first free one of its range (from 2, or from 16384), and so do
  // its members; then the attributes are created.
  uint16_t Create() override;
  // The words 0, 2, 4, 6 and 10, whether each has a symbol list, and every member (two keys of one
  // document may have the same attribute records and other formats: 19 and 31 divisions).
  uint16_t IsSame(const KivEnigmaData& other, KivEnigmaCache& cache) const override;
  // The attributes' block; word 8 keeps this document's symbol list.
  void PutDataBlock(const void* data, uint32_t size) override;
  int32_t GetSerializedDependentStruct(int16_t id, uint16_t version, void* buffer, int32_t size) override;
  uint16_t PutSerializedDependentStruct(int16_t id, uint16_t version, const void* data,
                                        int32_t size) override;
  // A member goes into the cache and, since the record put this way is a probe compared as a unit with the
  // keys of a document, into the record's own member too.
  uint16_t CacheSerializedDependentStruct(int16_t id, uint16_t version, const void* data, int32_t size,
                                          KivEnigmaCache& cache) override;
  uint16_t UsesSerializedImage() const override { return 1; }

  // Loads the symbol list (when word 8 names one; its failure answers 0) and every other member under the
  // record's number; sets the low-number flag. 1.
  uint16_t LoadDependents();

  uint16_t IsLowNumber() const { return lowNumber_; }
  KivKeyFormat& Format() { return format_; }
  KivKeyStepMap& StepMap() { return stepMap_; }
  KivKeyAcciSymbolList& SymbolList() { return symbols_; }
  KivEnigmaVarArray& AttributeArray(int index);  // 0-5: "pOto" "nOto" "pAto" "nAto" "pTto" "nTto"
  KivClefPlacements& ClefPlacements(int index);  // 0 "pCtd", 1 "nCtd"

 private:
  static constexpr int kArrays = 6;
  // The member of a dependent field 2 or 4-13; none for another field.
  KivEnigmaData* MemberOfField(int16_t id);
  // Binds every member but the symbol list to a number.
  void BindMembers(int16_t number);
  void SetLowNumberFromNumber() { lowNumber_ = Cmper1() < kFirstHighNumber ? 1 : 0; }

  KivKeyFormat format_;
  KivKeyStepMap stepMap_;
  KivKeyAcciSymbolList symbols_;
  // The attribute arrays and clef placements, by their tags.
  KivKeyAttributeArray<KivTag("pOto")> pO_;
  KivKeyAttributeArray<KivTag("nOto")> nO_;
  KivKeyAttributeArray<KivTag("pAto")> pA_;
  KivKeyAttributeArray<KivTag("nAto")> nA_;
  KivKeyAttributeArray<KivTag("pTto")> pT_;
  KivKeyAttributeArray<KivTag("nTto")> nT_;
  KivClefPlacements pC_;
  KivClefPlacements nC_;
  uint16_t lowNumber_ = 0;
  uint16_t symbolsMatched_ = 0;
};

// A member as a dependent field: its record image when it is loaded and not empty, else the one zero byte.
// Without a buffer the size; with one the image written when it fits `size`.
int32_t SerializeIndexedItemList(KivEnigmaData& member, void* buffer, int32_t size);
