// Distance edits: a number box for a distance that the plug-in keeps in the host's units and the user sees
// in the measurement unit of the preferences (inches, centimetres, points, picas, spaces or EVPU). The host
// converts (FX_GetDlgItemUser and FX_SetDlgItemUser with flag 0: the value in EVPU, 288 to the inch).
// - KivEditEVPUUnits: the distance in EVPU, read rounded half away from zero (the host's own step); its range
//   is in EVPU, and a distance beyond it is refused like one that is no number, the user told the range in
//   EVPU.
// - KivEditEFIXUnits: the distance in EFIX (64 to the EVPU), its range in EFIX (told in whole EVPU).
// A box whose number the host can't read (no number typed, or the host failing) reads as the value last
// stored, never as a distance of 0.
#pragma once

#include "library/framework/KivEditNumber.h"

class KivEditEVPUUnits : public KivEditNumber {
 public:
  using KivEditNumber::KivEditNumber;

  int32_t GetControlValue() override;
  void SetControlValue(int32_t evpu) override;
  // A number of the user's unit whose distance lies within the range.
  bool TakesTypedValue() override;

 protected:
  void ShowRefusal(const char* name) override;
  // The range as the box shows it, in EVPU.
  virtual void ShownRange(int32_t* lowest, int32_t* highest);
  // The distance in EVPU (false when the host can't read the box's number), and whether the box holds one
  // whose value (scaled to the kept unit) a 32-bit number holds: one reading of the box while Value reads it.
  bool ReadEvpu(double* evpu);
  bool HoldsDistance(double scale);
};

// An EVPU edit that shows the negation of the value it is given and gives the negation of what it shows (a
// vertical offset that the host keeps upwards positive shown downwards positive, or the other way round).
class KivEditEVPUUnitsNegative : public KivEditEVPUUnits {
 public:
  using KivEditEVPUUnits::KivEditEVPUUnits;
  int32_t GetControlValue() override;
  void SetControlValue(int32_t evpu) override;

 protected:
  void ShownRange(int32_t* lowest, int32_t* highest) override;
};

class KivEditEFIXUnits : public KivEditNumber {
 public:
  static constexpr int32_t kEfixPerEvpu = 64;

  using KivEditNumber::KivEditNumber;

  int32_t GetControlValue() override;
  void SetControlValue(int32_t efix) override;
  // A number of the user's unit whose distance lies within the range.
  bool TakesTypedValue() override;

 protected:
  void ShowRefusal(const char* name) override;
  // The distance in EVPU (false when the host can't read the box's number), and whether the box holds one
  // whose value (scaled to the kept unit) a 32-bit number holds: one reading of the box while Value reads it.
  bool ReadEvpu(double* evpu);
  bool HoldsDistance(double scale);
};
