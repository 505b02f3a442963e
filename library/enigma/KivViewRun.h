// KivViewRun: one command run once in each of several views of a document (the score and its linked parts,
// KivModeless's Go over every part), and what the host's records are to those views.
//
// The host keeps a document's records in three ways as to its views (docs/ARCHITECTURE.md, "Records and the
// views of a document"): shared records, one that every view shows (entries and their notes with every
// detail of them, ties among them; measures, staves, text blocks, definitions, preferences); linked records,
// the score's record, which a part shows until a save in that part makes a version of its own (page texts,
// expression assignments, smart shapes and their centre shapes, separately placed measure numbers, beam and
// stem alterations); and records each view keeps for itself (pages, staff systems, staff lists, a part's
// own entry fields and part voicing).
//
// A run over several views changes each record once: what an earlier view of the run changed, and this
// view shows as that view left it, is not changed again.
// - The document walk (Kiv::DoProcessDocument) hands each staff measure, frame, entry or note to the plug-in
//   in the first view of the run that has it (FirstVisit); a note that part voicing hides in a view is
//   handed there without counting as had.
// - An operation that changes linked records (a page's texts scaled with it) asks, before it changes one,
//   whether this view reads the record as an earlier view of the run wrote it (WrittenEarlier), and tells
//   the run what it wrote (Wrote). A part that keeps a version of its own reads other bytes and changes its
//   version.
// Outside a run (Current() is none) every view is on its own.
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <tuple>
#include <vector>

class KivEnigmaData;

class KivViewRun {
 public:
  // What the walk hands: the names of items in FirstVisit.
  enum Item : uint8_t { kStaffMeasure, kFrame, kEntry, kNote };

  // Begins a run in the current document, the current run until it ends (a run begun inside another is the
  // current one until it ends, then the other is again).
  KivViewRun();
  ~KivViewRun();
  KivViewRun(const KivViewRun&) = delete;
  KivViewRun& operator=(const KivViewRun&) = delete;

  // The run in progress, or none.
  static KivViewRun* Current();

  // The run goes on in its next view (the first call begins the first view).
  void BeginView() { ++view_; }
  uint32_t Views() const { return view_; }

  // An item of the walk, named by two numbers (a staff measure: staff and measure; a frame: staff << 16 |
  // measure and layer; an entry: its number; a note: its entry's number and its id). True when no earlier
  // view of the run had it: it is then this view's. False when an earlier view had it.
  bool FirstVisit(Item item, uint32_t first, uint32_t second = 0);
  // Whether the record's bytes (as the wrapper holds them, read in the current view) are bytes that an
  // earlier view of the run wrote under its key: this view shows what that view left.
  bool WrittenEarlier(const KivEnigmaData& record) const;
  // The record as the current view wrote it (its bytes and key as the wrapper holds them).
  void Wrote(const KivEnigmaData& record);

 private:
  using ItemKey = std::tuple<uint8_t, uint32_t, uint32_t>;
  // Tag and key bytes of a record (its document is the run's).
  using RecordKey = std::tuple<uint32_t, uint64_t>;
  struct Written {
    uint32_t view;
    std::vector<uint8_t> bytes;
  };
  static RecordKey KeyOf(const KivEnigmaData& record);
  static std::vector<uint8_t> BytesOf(const KivEnigmaData& record);

  KivViewRun* outer_;
  uint16_t document_;
  uint32_t view_ = 0;
  std::map<ItemKey, uint32_t> items_;  // item -> the view that had it
  std::map<RecordKey, std::vector<Written>> records_;
};
