// Repeats: backward repeats, repeat endings and text repeats, each a record of its own number that may jump
// to a target measure. One interface over the jump target lets code that renumbers measures move every
// target without knowing the record layouts: a record's target is a measure target when HasMeasureTarget is
// nonzero and TargetIsNotMeasure is zero (IsMeasureTarget), and only such targets name a measure.
//
// The classes are built with record number 0 and inci -1, ready for a walk with LoadNext.
#pragma once

#include <cstdint>

#include "library/measures/KivMeasureRecordWrappers.h"

template <typename R, uint32_t ExTag>
class KivRepeatTemplate : public KivOtherTemplate<R, ExTag> {
 public:
  KivRepeatTemplate() : KivOtherTemplate<R, ExTag>(0, -1) {}

  virtual uint16_t HasMeasureTarget() const = 0;
  virtual uint16_t TargetMeasure() const { return this->Record().targetMeasure; }
  // Writes the target field (the record is not committed).
  virtual void SetTargetMeasure(uint16_t measure) { this->Record().targetMeasure = measure; }
  virtual uint16_t TargetIsNotMeasure() const { return HasMeasureTarget() ? 0 : 1; }

  bool IsMeasureTarget() const { return HasMeasureTarget() != 0 && TargetIsNotMeasure() == 0; }
};

// The target kind of backward repeats and endings: bits 4-6 of a byte, 1 for a measure.
template <typename R>
uint16_t KivRepeatTargetIsMeasure(const R& record) {
  return (record.targetKind & kRepeatTargetKindMask) == kRepeatTargetIsMeasure ? 1 : 0;
}

class KivBackwardRepeat : public KivRepeatTemplate<EDTBackwardRepeat2005, KivBackwardRepeatRecord::kTag> {
 public:
  uint16_t HasMeasureTarget() const override { return KivRepeatTargetIsMeasure(Record()); }
};

class KivEndingRepeat : public KivRepeatTemplate<EDTEndingRepeat2005, KivEndingRepeatRecord::kTag> {
 public:
  uint16_t HasMeasureTarget() const override { return KivRepeatTargetIsMeasure(Record()); }
};

// A text repeat always has a target field; its flag word says when the target is not a measure.
class KivTextRepeat : public KivRepeatTemplate<EDTTextRepeat2005, KivTextRepeatRecord::kTag> {
 public:
  uint16_t HasMeasureTarget() const override { return 1; }
  uint16_t TargetIsNotMeasure() const override {
    return (Record().flags & kTextRepeatTargetNotMeasure) != 0 ? 1 : 0;
  }
};

// Moves the measure targets above `afterMeasure` of every record of the repeat's class by `delta` (a 16-bit
// sum), committing each record it changes; a record's key is never changed. The walk goes from record 0
// over the current document with the given object, which is reset first. A refused commit leaves its error
// pending and the walk goes on; the answer is 1 only when every commit was made.
template <typename R, uint32_t ExTag>
uint16_t ShiftRepeatTargets(KivRepeatTemplate<R, ExTag>& repeat, int16_t afterMeasure, int16_t delta) {
  repeat.SetCmper1(0);
  repeat.Reset(-1);
  uint16_t all = 1;
  while (repeat.LoadNext()) {
    if (!repeat.IsMeasureTarget() || int32_t{repeat.TargetMeasure()} <= afterMeasure) continue;
    repeat.SetTargetMeasure(static_cast<uint16_t>(repeat.TargetMeasure() + delta));
    if (!repeat.Commit()) all = 0;
  }
  return all;
}

// The three classes in the order their targets are moved: backward repeats, endings, text repeats. Each
// class is walked whatever the one before answered; 1 only when every commit was made.
inline uint16_t ShiftAllRepeatTargets(int16_t afterMeasure, int16_t delta) {
  KivBackwardRepeat backward;
  KivEndingRepeat ending;
  KivTextRepeat text;
  const uint16_t backwards = ShiftRepeatTargets(backward, afterMeasure, delta);
  const uint16_t endings = ShiftRepeatTargets(ending, afterMeasure, delta);
  const uint16_t texts = ShiftRepeatTargets(text, afterMeasure, delta);
  return backwards && endings && texts ? 1 : 0;
}
