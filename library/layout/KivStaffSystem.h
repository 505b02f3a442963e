// KivStaffSystem: a staff system ("SSOS", cmper1 the system number from 1) of the view current at its
// construction (the part view that it keeps): a run of measures [first measure, end measure) with its own
// margins and its own list of staves (the staff list whose id is the system number). Beside finding the
// system of a measure, it copies system layouts between views and keeps them in memory to put them back.
#pragma once

#include <cstdint>

#include "library/base/KivVarStringUtf16.h"
#include "library/layout/KivInstrumentUsed.h"
#include "library/layout/KivLayoutRecordWrappers.h"
#include "library/layout/KivPartView.h"
#include "library/layout/KivStaffSystemCachedDocInfo.h"

class KivStaffSystem : public KivStaffSystemBase {
 public:
  static constexpr uint16_t kNone = 65535;

  // System `number` of the current document, loaded unless it is 65535; one that can't be loaded leaves a
  // load error pending.
  explicit KivStaffSystem(uint16_t number);
  // The system that holds a measure (FindSystemOfMeasure), loaded as above; a system read that doesn't hold
  // the measure (the search couldn't read the systems before it) is not loaded, its error pending.
  KivStaffSystem(int16_t measure, uint16_t update, uint16_t first);

  uint16_t Number() const { return Cmper1(); }
  int16_t FirstMeasure() const;
  // One past the system's last measure.
  int16_t EndMeasure() const;
  // Deletes the frozen-system records of the system's measures (first .. end - 1). 0 for a system whose
  // first measure is below 1. A refused delete brings back the records deleted before it: 0 with the error
  // pending, the records as before.
  uint16_t UnfreezeMeasures() const;
  // The document and part the system belongs to: those current at its construction.
  const KivPartView& View() const { return view_; }

  // The number of the system that holds the measure, searching from system `first` (after a layout update
  // when `update` is set): in steps that double and then halve, reading a few systems however far the
  // measure lies; when that meets a system without a measure range or one the host doesn't give, or finds
  // none, system by system, where a system without a measure range has the layout updated from its first
  // measure once. Answers `first` when that system doesn't exist, and one past the last system when none
  // holds the measure.
  static uint16_t FindSystemOfMeasure(int16_t measure, uint16_t update, uint16_t first);
  // The same search (no layout update) from a system near the measure: back from `nearby` while a system
  // begins after the measure, then on as above; it reads only the systems between. A system without a
  // measure range, or one that can't be read, on the way back: the search from system 1.
  static uint16_t FindSystemOfMeasureNear(int16_t measure, uint16_t nearby);
  // The number of the system of the current view whose range holds the measure; 0 when none does (no layout
  // update, no error).
  static uint16_t SystemHolding(int32_t measure);

  // Whether two staves or more of the system's staff list, each taken at the measure, are shown in the
  // current view (KivStaff::IsShownInCurrentView); the walk stops at the second.
  bool HasSeveralShownStaves(int16_t measure) const;
  // The system's measures as the host numbers them: "first - last" (FormatMeasureRangeText).
  KivVarStringUtf16 MeasureRangeText() const;

  // The system's whole scaling in percent: its staff height against the standard one times its percentage.
  int32_t TotalPercent() const;
  // Scales the system (in memory; the caller commits): a system at 100 % takes the hold-margins flag and
  // the flag that keeps its bottom distance first; then the top, the bottom (unless kept), the distance and,
  // when it holds its margins, its own margins are scaled, and so is its percentage. Half away from zero.
  void ScaleBy(double factor);
  // Sets flag 0x400 when a staff of the system has an enduction record, clears it otherwise (in memory).
  void SyncEnductionFlag();
  // Makes the system `count` measures long (in memory; the caller commits) and deletes the freeze records
  // of the following systems that now lie inside it (those that begin up to the new end), as one: 0, with
  // the error pending, when a freeze record can't be deleted, every freeze record then as it was and the
  // system as before.
  uint16_t SetMeasureCount(uint16_t count);
  // Copies the layout of the source system onto this one (not its measure range; with `keepMargins` not its
  // margins either) and commits it, with its staff list from the source's view (DuplicateThisView with the
  // option, the source read whole first). The same system of the same view: nothing to do. False with an
  // error pending on failure, the system and its list then as they were.
  int16_t CopySystemLayout(const KivStaffSystem& source, int16_t keepMargins, enumInstMatchOption option);
  // The same from a source read before (its record, and its staff list as KivInstrumentUsed::ReadList read
  // it in the source's view).
  int16_t CopySystemLayout(const KivStaffSystem& source, const KivStaffListImage& list, int16_t keepMargins,
                           enumInstMatchOption option);
  // Copies the layouts of systems first..last of the source view onto the systems of the target view from
  // `targetFirst` on, stopping quietly where either side runs out of systems (a system the host holds but
  // didn't give is not the end: 0 with the read's error pending). Every source system is read whole before
  // the first target is written, so that ranges of one view may overlap. As one: a refused write takes back
  // the systems and staff lists written before it (0, the error pending). The current view stays.
  static int16_t TransferSystemLayout(const KivStaffView& source, int16_t first, int16_t last,
                                      const KivStaffView& target, int16_t targetFirst, int16_t keepMargins,
                                      enumInstMatchOption option);
  // Saves the layouts of systems first..last of the current view (last below 1: up to the last system) with
  // their staff lists and enductions into `info`, replacing what it held. 0 when a system, staff or enduction
  // the host holds can't be read (its error pending), never a layout without it.
  static int16_t CacheSystems(int16_t first, int16_t last, KivStaffSystemCachedDocInfo& info);
  // Puts cached layouts back, from cached system `from` on, onto the systems from `targetFirst` on (below
  // 1: the same numbers), at most `count` of them (0 or less: all); not the measure ranges. A system's
  // staff list is rewritten from the cache. Stops quietly where the target runs out of systems. As one: a
  // refused write (or a target the host holds but didn't give) answers 0 with the error pending, every
  // system as it was. `held`, when given, is what the staff lists of the systems it holds stand at now (the
  // run cached them, and nothing has written them since): a target among them has its list written from
  // it, without reading the list again.
  static int16_t ApplyCachedSystems(const KivStaffSystemCachedDocInfo& info, int16_t from,
                                    int16_t targetFirst, int16_t count,
                                    const KivStaffSystemCachedDocInfo* held = nullptr);

 private:
  void LoadOrRaise();
  // CopySystemLayout's writes, each kept in the undo (made in the current view).
  int16_t CopySystemLayoutKept(const KivStaffSystem& source, const KivStaffListImage& list,
                               int16_t keepMargins, enumInstMatchOption option, KivRecordUndo& undo);
  // The number of staves in a system's staff list.
  static uint16_t StaffCount(uint16_t system);

  KivPartView view_;
};

// The room of a measure range's text, in UTF-16 units with its terminating 0.
constexpr uint32_t kMeasureRangeUnits = 4096;
// Two measures as the host numbers them (MeasureNumberString), joined by " - " (also when they are the
// same), into a buffer of kMeasureRangeUnits units: a longer text is cut and terminated. Answers the
// buffer.
char16_t* FormatMeasureRangeText(uint16_t first, uint16_t last, char16_t* buffer);
