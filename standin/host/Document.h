// An open document of the stand-in host.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "library/host/KivEnigmaRecords.h"
#include "library/host/KivHostRecords.h"
#include "library/host/KivLayoutRecords.h"
#include "library/host/KivMeasureRecords.h"
#include "standin/host/Frames.h"
#include "standin/host/RecordStore.h"

namespace standin {

class Document {
 public:
  // A new document holds the score's part definition (part 0), no linked part, and the source records of
  // the emulated preferences (DocumentSeed.h).
  Document(uint16_t id, std::u16string path);

  uint16_t Id() const { return id_; }
  // The document's full path as the host reports it (Windows form, backslashes); empty for a new document
  // never saved, which has no file (the host then gives no path).
  const std::u16string& Path() const { return path_; }
  // Save As, or the first save of a new document: the document goes on under another path.
  void SaveAs(std::u16string path) { path_ = std::move(path); }

  // The document's records (see RecordStore), with the score's records of the per-view tags (its layout).
  RecordStore& Records() { return records_; }
  const RecordStore& Records() const { return records_; }
  // The records of the per-view tags (RecordTags.h) as a view keeps them: the score's are in Records(),
  // each linked part has a store of its own. A part the document lacks has an empty one.
  RecordStore& ViewRecords(int16_t part);
  const RecordStore& ViewRecords(int16_t part) const;
  // Where a view finds the records of a tag: its own store for a per-view tag, else the document's.
  RecordStore& RecordsFor(uint32_t tag, int16_t part) {
    return IsPerViewTag(tag) ? ViewRecords(part) : records_;
  }
  const RecordStore& RecordsFor(uint32_t tag, int16_t part) const {
    return IsPerViewTag(tag) ? ViewRecords(part) : records_;
  }
  // The document's frames of entries (see FrameStore).
  FrameStore& Frames() { return frames_; }
  const FrameStore& Frames() const { return frames_; }
  // What an undoable edit puts back when it is cancelled: the records (the parts' own included) and the
  // frames.
  struct Snapshot {
    RecordStore records;
    std::map<int16_t, RecordStore> views;
    FrameStore frames;
  };
  Snapshot TakeSnapshot() const { return {records_, views_, frames_}; }
  // The stamps of the last change of the document's records, frames and each part's records (ChangeStamps.h):
  // a document whose stamps are the ones it had holds the records and frames it held then.
  std::vector<uint64_t> ChangeStamps() const;
  void Restore(Snapshot snapshot);
  // An undoable edit: from BeginEdit on, the first change of each record and frame keeps what it replaced;
  // CancelEdit puts the document back exactly as it was at BeginEdit, EndEdit keeps the changes. The
  // selection is not part of the edit: Restore and CancelEdit keep it where it still fits the document, and
  // clear it where it doesn't (Selection.h).
  void BeginEdit();
  void EndEdit();
  void CancelEdit();

  // The slot of a staff in a staff list (0: not in it), from an index of the list that is made again only
  // when the lists change.
  uint16_t SlotOfStaff(uint16_t staff, uint16_t list, int16_t part = 0) const;
  // The system of a view that holds a measure (0: none): the first by number whose measures include it,
  // from an index of the view's systems that is made again only when they change.
  uint16_t SystemOfMeasure(uint16_t measure, int16_t part = 0) const;

  // The document's fonts, numbered from 1 in this order (a new document has "Maestro", "Times New Roman"
  // and "Arial").
  std::vector<std::u16string>& Fonts() { return fonts_; }
  const std::vector<std::u16string>& Fonts() const { return fonts_; }

  // The selected region (none: nothing is selected).
  const std::optional<EREGION>& Selection() const { return selection_; }
  void Select(std::optional<EREGION> region) { selection_ = region; }
  // The staff list the document's window shows in scroll view: 0, every staff; 65500 + k - 1, the host's
  // staff set k (HostViewCommands.h). A list without staves is shown as list 0.
  uint16_t ShownStaffList() const { return shownStaffList_; }
  void ShowStaffList(uint16_t list) { shownStaffList_ = list; }

  // Linked parts: each is a part-definition record ("Dpto", cmper1 = its id above 0) with a name, a staff
  // order of its own (list 0 of its view: the score's order unless given) and a layout of its own (see
  // Layout.h). AddPart adds the record (zero-filled, its order field the id) when it is missing; the part's
  // layout is made by the next layout update of its view.
  void AddPart(int16_t part);
  void AddPart(int16_t part, std::u16string name, const std::vector<uint16_t>& staves);
  // The ids of the linked parts, in ascending order (the host's part order; the score, 0, comes first).
  std::vector<int16_t> Parts() const;
  bool HasPart(int16_t part) const;  // 0 (the score) always
  // A part's name (empty for the score and for a part without one).
  std::u16string PartName(int16_t part) const;
  void SetPartName(int16_t part, std::u16string name) { partNames_[part] = std::move(name); }
  // How many measures the layout of a view puts into a system (LayoutRule::kMeasuresPerSystem unless set).
  int MeasuresPerSystem(int16_t part) const;
  void SetMeasuresPerSystem(int16_t part, int measures) { measuresPerSystem_[part] = measures; }
  // The part current in this document (0: the score), and the part its window shows.
  int16_t CurrentPart() const { return currentPart_; }
  void SetCurrentPart(int16_t part) { currentPart_ = part; }
  int16_t PartInView() const { return partInView_; }
  void SetPartInView(int16_t part) { partInView_ = part; }

 private:
  uint16_t id_;
  std::u16string path_;
  RecordStore records_;
  std::map<int16_t, RecordStore> views_;  // the linked parts' records of the per-view tags
  FrameStore frames_;
  std::map<int16_t, std::u16string> partNames_;
  std::map<int16_t, int> measuresPerSystem_;
  std::vector<std::u16string> fonts_{u"Maestro", u"Times New Roman", u"Arial"};
  std::optional<EREGION> selection_;
  uint16_t shownStaffList_ = 0;
  int16_t currentPart_ = 0;
  int16_t partInView_ = 0;
  struct StaffIndex {
    uint64_t stamp = 0;
    std::map<uint16_t, std::map<uint16_t, uint16_t>> slots;  // list -> staff -> its first slot
  };
  mutable std::map<int16_t, StaffIndex> staffIndex_;  // by view (0: the score)
  struct SystemSpan {
    int16_t first = 0;  // its first measure, and the one after its last
    int16_t end = 0;
    uint16_t number = 0;
  };
  struct SystemIndex {
    bool made = false;
    uint64_t stamp = 0;
    bool ordered = true;  // each system's measures come after the previous one's: a search finds the one
    std::vector<SystemSpan> spans;  // the systems that hold a measure, by number
  };
  mutable std::map<int16_t, SystemIndex> systemIndex_;  // by view (0: the score)
  std::vector<int16_t> editViews_;                      // the views there were when the edit began
};

}  // namespace standin
