// The alternate numerator and denominator of a composite time signature (KivTimeSig): chained arrays of
// elements keyed by the id that the measure (or a staff's own signature) holds in place of its beats or its
// beat duration. A list ends at its first element whose value is 0 (loads keep only the elements before it);
// an element whose group-start word is nonzero begins a new group.
//
//   KivTimeAltNumerator    "UTto", ECompositeTimeUpper elements: beat counts
//   KivTimeAltDenominator  "LTto", ECompositeTimeLower elements: durations in EDU
#pragma once

#include <cstdint>
#include <cstring>

#include "library/enigma/KivEnigmaVarArray.h"
#include "library/host/KivMeasureRecords.h"
#include "library/host/KivTag.h"

class KivRecordUndo;

template <typename E>
class KivAltTimeSigComponent : public KivEnigmaVarArrayTemplate<E> {
 public:
  KivAltTimeSigComponent(uint32_t tag, uint16_t id) : KivEnigmaVarArrayTemplate<E>(tag, static_cast<int16_t>(id), -1) {
    this->SetTrim(1);
    this->Reset(0);
  }

  // Takes another id: not loaded, empty.
  void SetId(uint16_t id) {
    this->SetCmper1(static_cast<int16_t>(id));
    this->Reset(0);
  }

  // The elements that count: those a load kept (the buffer may run on to the end of the chain's last
  // record), else every whole element of the buffer.
  uint64_t Count() const {
    const uint64_t whole = this->ElementCount();
    const uint64_t counted = this->CountedElements();
    return counted == KivEnigmaVarArray::kNotCounted || counted > whole ? whole : counted;
  }
  const E& At(uint64_t index) const { return this->Elements()[index]; }

  uint16_t IsElementValid(uint64_t index) const override {
    return index < this->ElementCount() && FirstWord(this->Elements()[index]) != 0;
  }
  // Whether element i begins a new group.
  virtual uint16_t StartsGroup(uint64_t index) const { return index < Count() && At(index).groupStart != 0; }

  // The same list: the other is a list of the same kind with the same elements (two empty lists are the
  // same).
  uint16_t IsSame(const KivEnigmaData& other, KivEnigmaCache& /*cache*/) const override {
    const auto* list = dynamic_cast<const KivAltTimeSigComponent<E>*>(&other);
    if (list == nullptr || list->Count() != Count()) return 0;
    return Count() == 0 || std::memcmp(this->Elements(), list->Elements(), Count() * sizeof(E)) == 0;
  }

 private:
  static uint16_t FirstWord(const E& element) {
    uint16_t word;
    std::memcpy(&word, &element, sizeof word);
    return word;
  }
};

class KivTimeAltNumerator : public KivAltTimeSigComponent<ECompositeTimeUpper> {
 public:
  static constexpr uint32_t kTag = KivTag("UTto");

  explicit KivTimeAltNumerator(uint16_t id = 0) : KivAltTimeSigComponent(kTag, id) {}

  // The smallest count of group g (from 0: the element that starts it up to the next start); 32767 when
  // there is no such group or every count is larger.
  int16_t GroupMinimum(int16_t g) const;
  // The number of groups (elements that start one).
  int16_t GroupCount() const;
};

class KivTimeAltDenominator : public KivAltTimeSigComponent<ECompositeTimeLower> {
 public:
  static constexpr uint32_t kTag = KivTag("LTto");

  explicit KivTimeAltDenominator(uint16_t id = 0) : KivAltTimeSigComponent(kTag, id) {}

  // The total duration of group n (KivTimeSig::GroupTotal).
  uint16_t GroupTotal(int16_t n) const;
  int16_t GroupCount() const;
};

// The composite lists a time signature record names: TimeSpecListsLoad answers 1 when every list it names
// loads; TimeSpecDeleteLists deletes them, each kept in the caller's undo (a chain deleted in part is put
// back whole at once), and sets the word that named a list to 0 (a list the host doesn't give counts as
// deleted). 1 when no delete was refused; else 0 with the error pending (reported with `context`), the
// lists deleted before it kept in the undo for the caller to take back.
uint16_t TimeSpecListsLoad(const EDTTimeSignature& timeSig);
uint16_t TimeSpecDeleteLists(EDTTimeSignature& timeSig, KivRecordUndo& undo, const char* context);
