// KivInstrumentUsed: one staff of a staff list ("uIOS", cmper1 the list, inci the position - 1): which
// staff, how far down, over which range of the piece. List 0 is the view's staff order, list n the staves
// of staff system n.
#pragma once

#include <cstdint>
#include <vector>

#include "library/enigma/KivRecordUndo.h"
#include "library/enigma/KivStaffView.h"
#include "library/measures/KivMeasureRecordWrappers.h"

// A staff list as read from its view, whole: its entries in slot order with each staff's enduction
// percentage (0: none), and each staff's slot in the view's staff order (what MapStaves takes).
struct KivStaffListImage {
  struct Entry {
    EDTInstrumentUsed record;
    uint16_t enduction;
  };
  std::vector<Entry> entries;
  KivStaffMap staves;
};

// What CommitList makes a staff list hold in a slot: the staff at its distance, with the staff's enduction
// percentage in the list's system (0: none).
struct KivListEntryWanted {
  uint16_t staff;
  int32_t distance;
  uint16_t enduction;
};

class KivInstrumentUsed : public KivInstrumentUsedBase {
 public:
  // The entry at a position (from 1) of a list, with the whole-piece range; loaded when `load` is set (a
  // failed load leaves a load error pending).
  KivInstrumentUsed(uint16_t list, uint32_t position, int16_t load);

  uint16_t Staff() const { return Record().staff; }
  int32_t Distance() const { return Record().distance; }

  // The base reset, then the whole-piece range: measure 1 position 0 to measure 32767 position 0x7FFFFFFF.
  void Reset(int16_t inci) override;
  // Deletes the entry when one is stored at its key; 0 (nothing deleted) when none is.
  uint16_t Delete() override;
  // Fields 1, the staff, and 2, the distance as its low 16 bits (read back sign-extended).
  int32_t GetFieldSize(int16_t field, uint16_t version) override;
  uint16_t GetField(int16_t field, uint16_t version, void* buffer, uint32_t size) override;
  uint16_t PutField(int16_t field, uint16_t storedVersion, const void* data, uint32_t size) override;

  // Replaces the list of this entry's list id in the current view by a copy of list `sourceList` of the
  // source view, with the staves matched into this view by the option (by slot between two parts of one
  // document) and with each staff's enduction. The source is read whole before the target is touched: an
  // entry or enduction the host holds but didn't give leaves KivLoadEDataFailed (29998) pending and changes
  // nothing; a staff without a match leaves KivStaffMappingError (29984) pending and changes nothing; a
  // refused write or read of the target leaves its error pending and the target as it was (the writes are
  // taken back; with `undo`, kept there for the caller instead). The same list of the same view: nothing to
  // do. The view current at the call stays current. `flag` is not read.
  uint16_t DuplicateThisView(uint16_t sourceList, const KivStaffView& sourceView, enumInstMatchOption option,
                             int16_t flag);
  uint16_t DuplicateThisView(uint16_t sourceList, const KivStaffView& sourceView, enumInstMatchOption option,
                             KivRecordUndo& undo);
  // The two halves of DuplicateThisView, for a copy that reads every source before it writes any target.
  // ReadList reads list `list` of the view whole (the view current at the call stays current): false, with
  // the read's error pending, as DuplicateThisView fails on its source. PutList replaces this entry's list
  // in the current view by the image, its staves matched from the source view by the option, each write
  // kept in `undo`; it fails as DuplicateThisView fails on its target.
  static bool ReadList(uint16_t list, const KivStaffView& view, KivStaffListImage& image);
  uint16_t PutList(const KivStaffListImage& image, const KivStaffView& sourceView, enumInstMatchOption option,
                   KivRecordUndo& undo);

  // The staves of a list in slot order, through the host's slot lookup (FX_SlotToInst). The host answers 0
  // past the list's end and when it can't give a slot's staff: the list's own entry tells the two apart, and
  // a slot that the list holds but the host didn't give leaves KivStaffMappingError (29984) pending (false).
  static bool ListStaves(uint16_t list, std::vector<uint16_t>& staves);

  // Makes list `list` of the current view hold the entries wanted, in slot order, each as a new entry is made
  // (the whole-piece range), and each of their staves its enduction in the list (0: none, its record
  // deleted): the list as if deleted and made again, without writing what already stands as wanted. An entry
  // that differs is saved over, the missing ones are made, those past the last one wanted are deleted; an
  // enduction is written only where its percentage differs. Each entry is read once and the list's
  // enductions in one walk; each write kept in `undo`. 0 with the error pending when the host refuses a
  // write (KivSaveEDataFailed, KivCreateEDataFailed or KivDeleteEDataFailed with the context given) or holds
  // an entry but doesn't give it (KivLoadEDataFailed); a refused step of the enductions' walk is taken for
  // its end unless `strict`, where it stops with KivLoadEDataFailed. `held`, when given, is the list's
  // entries as the view holds them now, in slot order (read by the run, and written by nothing since): the
  // entries are then not read again, and the writes keep those bytes as the ones they replace.
  static uint16_t CommitList(uint16_t list, const std::vector<KivListEntryWanted>& wanted, bool strict,
                             const char* context, KivRecordUndo& undo,
                             const std::vector<EDTInstrumentUsed>* held = nullptr);
};
