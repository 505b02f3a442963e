// Baselines: the lines on which the lyrics, expressions and chord symbols of a staff sit. The host keeps
// document-wide lyric baselines, one per lyric number (keys (0, 0, inci); the record's lyric number tells
// them apart), and per-system baselines, one per system and staff for each kind (keys (system, staff,
// inci)). One record layout serves every kind; the object's tag chooses the kind:
//
//   "vBtd" "cBtd" "sBtd"   KivLyricBaseline   document-wide: verses, choruses, sections
//   "vbtd" "cbtd" "SBtd"   KivLyricBaseline   per system: verses, choruses, sections (new records: inci
//   65535) "aXtd" "bXtd"          KivExpBaseline     per system: expressions (inci 0) "lCtd" "lGtd"
//   KivChordBaseline   per system: chord symbols (inci 0)
//
// The copies of per-system baselines between systems, views and documents are KivSystemBaselines.h.
#pragma once

#include <cstdint>
#include <memory>

#include "library/host/KivTag.h"
#include "library/layout/KivLayoutRecordWrappers.h"

class KivRecordUndo;

class KivBaseline : public KivBaselineBase {
 public:
  static constexpr uint32_t kVerseTag = KivTag("vBtd");
  static constexpr uint32_t kChorusTag = KivTag("cBtd");
  static constexpr uint32_t kSectionTag = KivTag("sBtd");
  static constexpr uint32_t kSystemVerseTag = KivTag("vbtd");
  static constexpr uint32_t kSystemChorusTag = KivTag("cbtd");
  static constexpr uint32_t kSystemSectionTag = KivTag("SBtd");
  static constexpr uint32_t kExpressionTag = KivTag("aXtd");
  static constexpr uint32_t kExpressionSecondTag = KivTag("bXtd");
  static constexpr uint32_t kChordTag = KivTag("lCtd");
  static constexpr uint32_t kChordSecondTag = KivTag("lGtd");

  KivBaseline(uint32_t tag, int16_t cmper1, int16_t cmper2, int16_t inci);

  // Reset(inci); the keys stay.
  void ClearData(int16_t inci) override { Reset(inci); }

  // The inci a new record of the kind is created at (-1: the host numbers it).
  virtual int16_t DefaultInci() const { return -1; }
  // A new object of the same class and tag at those keys, reset for the inci.
  virtual std::unique_ptr<KivBaseline> NewWithKeys(int16_t cmper1, int16_t cmper2, int16_t inci) const = 0;
  // The same at keys (0, 0).
  virtual std::unique_ptr<KivBaseline> NewWithInci(int16_t inci) const = 0;

  int32_t Value() const { return Record().baseline; }
  void SetValue(int32_t value) { Record().baseline = value; }
  uint16_t LyricNumber() const { return Record().lyricNumber; }
  void SetLyricNumber(uint16_t number) { Record().lyricNumber = number; }
};

// A lyric baseline (document-wide or per system). A target lyric number other than 0 makes Commit write the
// record of that lyric number: the existing one at keys (0, 0) when there is one, else a new one.
class KivLyricBaseline : public KivBaseline {
 public:
  explicit KivLyricBaseline(uint32_t tag, int16_t cmper1 = 0, int16_t cmper2 = 0, int16_t inci = -1)
      : KivBaseline(tag, cmper1, cmper2, inci) {}

  // The document-wide baseline kind of a lyric text's tag: choruses "hcxt" and sections "esxt" have their
  // own, every other text is a verse's.
  static uint32_t TagForLyricText(uint32_t lyricTextTag);

  uint16_t TargetLyricNumber() const { return targetLyricNumber_; }
  void SetTargetLyricNumber(uint16_t number) { targetLyricNumber_ = number; }

  // Loads the record at this object's cmper1 and cmper2 whose lyric number is `number` (incis from 0 while
  // they load); none: cleared (inci 65535), 0.
  uint16_t LoadForLyricNumber(uint16_t number);

  // The cached record at this object's keys whose lyric number is the one this object holds, inci by inci.
  uint16_t LoadFromCache(KivEnigmaCache& cache, KivEnigmaKey* targetKey, uint16_t* hasTarget) override;
  // With a target lyric number: takes that number and the inci of its record at (0, 0) (the record is then
  // written over); then the usual commit.
  uint16_t Commit() override;
  // The other lyric baseline's data; this record keeps its lyric number.
  uint16_t CopyAttributes(const KivEnigmaData& other) override;

  std::unique_ptr<KivBaseline> NewWithKeys(int16_t cmper1, int16_t cmper2, int16_t inci) const override;
  std::unique_ptr<KivBaseline> NewWithInci(int16_t inci) const override;

  // Moves the baseline of lyric number `fromNumber` at this object's tag and keys to the tag and keys of
  // `to`, as lyric number `toNumber` (KivLyricBaselineTransfer.cpp). The From record's data is written over
  // the To record of that number (or into a new one); without a From record the To record of that number
  // is deleted. The From record is deleted afterwards when the first key is not 0: a system's baseline
  // moves, a staff's stays. 0 with the error pending when a write or a delete fails; a failed write
  // deletes nothing; a refused delete of the From record takes back the To record's write. With an undo
  // every write is kept in it instead, for the caller to take back.
  uint16_t TransferBaseline(KivLyricBaseline& to, int16_t fromNumber, int16_t toNumber,
                            KivRecordUndo* undo = nullptr);

 private:
  uint16_t targetLyricNumber_ = 0;
};

// A per-system expression baseline.
class KivExpBaseline : public KivBaseline {
 public:
  explicit KivExpBaseline(uint32_t tag, int16_t cmper1 = 0, int16_t cmper2 = 0, int16_t inci = 0)
      : KivBaseline(tag, cmper1, cmper2, inci) {}

  int16_t DefaultInci() const override { return 0; }
  std::unique_ptr<KivBaseline> NewWithKeys(int16_t cmper1, int16_t cmper2, int16_t inci) const override;
  std::unique_ptr<KivBaseline> NewWithInci(int16_t inci) const override;
};

// A per-system chord baseline. Hosts before 0x12000000 keep none: a walk finds nothing there.
class KivChordBaseline : public KivBaseline {
 public:
  explicit KivChordBaseline(uint32_t tag, int16_t cmper1 = 0, int16_t cmper2 = 0, int16_t inci = 0)
      : KivBaseline(tag, cmper1, cmper2, inci) {}

  int16_t DefaultInci() const override { return 0; }
  uint16_t LoadNext() override;
  std::unique_ptr<KivBaseline> NewWithKeys(int16_t cmper1, int16_t cmper2, int16_t inci) const override;
  std::unique_ptr<KivBaseline> NewWithInci(int16_t inci) const override;
};
