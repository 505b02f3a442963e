// KivStaffStyle: a named set of staff attributes ("YSOS", keyed by the style id) that overrides a staff's
// own over the ranges its assignments give (KivStaffStyleAssign). Three masks say what it overrides; a style
// with every bit of them overrides everything. Like a staff it owns records keyed by its id: the positions
// of its full and abbreviated names, four shape-note records, their attributes and its drum staff, which
// load, commit, delete, copy and serialize with it. Its name texts and its fret instrument are reached
// through the ids the record holds; a copy into another document carries them along (the texts always as
// new ones) and the font by name.
//
// Its serialized image carries, as dependent structures: 2 and 3 the name texts, 4 the fret instrument,
// 5 and 6 the name positions, 7-10 the shape-note records, 11 the drum staff, 12 the font's name and 13 the
// shape-note attributes.
#pragma once

#include <cstdint>

#include "library/host/KivTag.h"
#include "library/measures/KivMeasureRecordWrappers.h"
#include "library/measures/KivStaffDependents.h"
#include "library/measures/KivShapeNoteAttributes.h"

class KivEnigmaCache;
class KivRecordUndo;

class KivStaffStyle : public KivStaffStyleBase {
 public:
  static constexpr uint32_t kFullNamePosTag = KivTag("yNto");
  static constexpr uint32_t kAbbreviatedNamePosTag = KivTag("YNto");
  static constexpr uint32_t kShapeNotesTag = KivTag("YH\25D");
  static constexpr uint32_t kDrumStaffTag = KivTag("YFto");

  // The style, with its dependents keyed by its id; not loaded.
  explicit KivStaffStyle(uint16_t style = 0);

  uint16_t StyleId() const { return Cmper1(); }
  // Whether the style has every bit of its three masks (kStyleAll74, 76, 78).
  bool OverridesEverything() const;
  // The style applies to whole measures only: it transposes (mask 0x0100 and a transposition word) or
  // makes a drum staff (mask 0x0004 and flag 0x2000).
  bool IsWholeMeasureStyle() const;
  // Whether this style and another override at least one attribute in common.
  bool SharesOverrides(const KivStaffStyle& other) const;

  // Resets and loads every dependent under the style id: through the cache when it reads another document
  // or part, else from the current one. Answers 1.
  uint16_t LoadDependents(KivEnigmaCache* cache);
  // Deletes the name texts (each text block before its raw text) and every loaded dependent; 1 when every
  // delete succeeded. A refused delete brings back what went before it, answers 0 and leaves
  // KivDeleteEDataFailed (29995) pending; the second form leaves that to the caller's undo.
  uint16_t DeleteDependents();
  uint16_t DeleteDependents(KivRecordUndo& undo);
  // 0 when the style overrides everything, else 1.
  uint16_t IsPartialStyle() const override { return OverridesEverything() ? 0 : 1; }

  void ClearData(int16_t inci) override;
  uint16_t Load() override;
  uint16_t LoadNext() override;
  uint16_t LoadFromCache(KivEnigmaCache& cache, KivEnigmaKey* targetKey, uint16_t* hasTarget) override;
  // The record, then each dependent under the style id in member order. The first failure answers 0 with
  // its error pending and takes back what the commit wrote: the records are as before.
  uint16_t Commit() override;
  // The record, then its name texts and dependents. A refused delete brings back what went before it and
  // answers 0 with KivDeleteEDataFailed (29995) pending: the records are as before.
  uint16_t Delete() override;
  // The source's record (this style's name texts and fret instrument kept) and its loaded dependents.
  uint16_t CopyAttributes(const KivEnigmaData& other) override;
  // The record's values, the name, and by the masks the texts and fret instrument (by reference) and the
  // name positions, shape notes and drum staff.
  uint16_t IsSame(const KivEnigmaData& other, KivEnigmaCache& cache) const override;
  // Within the cache's own view: the same style id, or the same bytes; elsewhere IsSame.
  uint16_t IsSameExact(const KivEnigmaData& other, KivEnigmaCache& cache) const override;
  uint16_t CacheDependentStructs(KivEnigmaCache& cache) override;
  uint16_t CopyDependentStructs(const KivEnigmaData& source, KivEnigmaCache& cache,
                                int16_t forceNew) override;
  int32_t GetSerializedDependentStruct(int16_t id, uint16_t version, void* buffer, int32_t size) override;
  uint16_t PutSerializedDependentStruct(int16_t id, uint16_t version, const void* data,
                                        int32_t size) override;
  uint16_t CacheSerializedDependentStruct(int16_t id, uint16_t version, const void* data, int32_t size,
                                          KivEnigmaCache& cache) override;
  uint16_t LoadRecordOnly() override { return KivStaffStyleBase::Load(); }

  // The dependents.
  KivNamePos& FullNamePosition() { return fullNamePos_; }
  KivNamePos& AbbreviatedNamePosition() { return abbreviatedNamePos_; }
  KivShapeNotes& ShapeNotes(int which) { return shapeNotes_[which]; }
  KivShapeNoteAttributes& ShapeNoteAttributes() { return attributes_; }
  KivDrumStaff& DrumStaff() { return drum_; }

 private:
  // The eight dependents in member order.
  template <typename F>
  void ForEachDependent(F f);
  void SetDependentIds();
  // The dependent record of a serialized id 5-11 or 13; none for another id.
  KivEnigmaData* SerializedDependent(int16_t id);

  KivNamePos fullNamePos_;
  KivNamePos abbreviatedNamePos_;
  KivShapeNotes shapeNotes_[4];
  KivShapeNoteAttributes attributes_;
  KivDrumStaff drum_;
};
