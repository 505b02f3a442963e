// KivPseudoPref: a small library structure of words picked from one or two host preference records, so that
// a plug-in can store, compare and paste just those fields. It is a KivEnigmaData under the tag of its main
// host record, but no record of its own reaches the host: each class loads and commits its host records
// itself (through its own Load and Commit); the template refuses every other record call.
//
//   KivPseudoPref<library structure, tag of the main host record>
#pragma once

#include <cstdint>

#include "library/enigma/KivEnigmaData.h"
#include "library/host/KivHostRecords.h"

// The library structures: rows of 16-bit words.
template <int Words>
struct KivPseudoPrefWords {
  uint16_t words[Words];
};
using KivPseudoAcciPrefs = KivPseudoPrefWords<6>;
using KivPseudoBarlinePrefs = KivPseudoPrefWords<16>;
using KivPseudoBeamPrefs = KivPseudoPrefWords<8>;
using KivPseudoChordPrefs = KivPseudoPrefWords<15>;
using KivPseudoClefPrefs = KivPseudoPrefWords<9>;
using KivPseudoDotPrefs = KivPseudoPrefWords<5>;
using KivPseudoGraceNotePrefs = KivPseudoPrefWords<6>;
using KivPseudoKeySigPrefs = KivPseudoPrefWords<12>;
using KivPseudoLinesPrefs = KivPseudoPrefWords<17>;
using KivPseudoMusicCharsPrefs = KivPseudoPrefWords<3>;
using KivPseudoNotesRestsPrefs = KivPseudoPrefWords<47>;
using KivPseudoStemsPrefs = KivPseudoPrefWords<9>;
using KivPseudoTextPrefs = KivPseudoPrefWords<19>;
using KivPseudoTimeSigPrefs = KivPseudoPrefWords<26>;

template <typename S, uint32_t ExTag>
class KivPseudoPref : public KivEnigmaData {
 public:
  using Structure = S;
  static constexpr uint32_t kTag = ExTag;

  KivPseudoPref() : KivEnigmaData(ExTag, 0, -1, 0, kKivInterfaceVersion, 1) { Reset(0); }

  void* GetDataBuffer() override { return &structure_; }
  uint32_t DataSizeRaw() const override { return sizeof(S); }
  S& Fields() { return structure_; }
  const S& Fields() const { return structure_; }

  // Each class loads and commits its own host records.
  uint16_t Load() override { return 0; }
  uint16_t Commit() override { return 0; }
  uint16_t LoadNext() override { return 0; }
  uint16_t Save() override { return 0; }
  uint16_t Create() override { return 0; }
  uint16_t Delete() override { return 0; }
  uint16_t IsSame(const KivEnigmaData&, KivEnigmaCache&) const override { return 1; }
  uint16_t KeyEquals(const KivEnigmaKey&) const override { return 1; }
  // No key reaches the host: an empty 8-byte block of length 0.
  uint16_t FillKey(KivEnigmaKey& key) const override {
    key = KivEnigmaKey{};
    return 0;
  }
  void TakeKey(const KivEnigmaKey&) override {}
  // Fields missing from a stored image keep the document's current values: the structure is loaded first
  // and zeroed only when that fails.
  void ClearForPut() override {
    if (!Load()) PutDataBlock(nullptr, DataSizeRaw());
  }

 private:
  S structure_{};
};
