// An open document of the stand-in host.
#pragma once

#include <cstdint>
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
  // The document's full path as the host reports it (Windows form, backslashes).
  const std::u16string& Path() const { return path_; }

  // The document's records (see RecordStore).
  RecordStore& Records() { return records_; }
  const RecordStore& Records() const { return records_; }
  // The document's frames of entries (see FrameStore).
  FrameStore& Frames() { return frames_; }
  const FrameStore& Frames() const { return frames_; }
  // What an undoable edit puts back when it is cancelled: the records and the frames.
  struct Snapshot {
    RecordStore records;
    FrameStore frames;
  };
  Snapshot TakeSnapshot() const { return {records_, frames_}; }
  void Restore(Snapshot snapshot);

  // The document's fonts, numbered from 1 in this order (a new document has "Maestro", "Times New Roman"
  // and "Arial").
  std::vector<std::u16string>& Fonts() { return fonts_; }
  const std::vector<std::u16string>& Fonts() const { return fonts_; }

  // The selected region (none: nothing is selected).
  const std::optional<EREGION>& Selection() const { return selection_; }
  void Select(std::optional<EREGION> region) { selection_ = region; }

  // Linked parts: each is a part-definition record ("Dpto", cmper1 = its id above 0). AddPart adds the
  // record (zero-filled, its order field the id) when it is missing.
  void AddPart(int16_t part);
  // The ids of the linked parts, in ascending order (the host's part order; the score, 0, comes first).
  std::vector<int16_t> Parts() const;
  bool HasPart(int16_t part) const;  // 0 (the score) always
  // The part current in this document (0: the score), and the part its window shows.
  int16_t CurrentPart() const { return currentPart_; }
  void SetCurrentPart(int16_t part) { currentPart_ = part; }
  int16_t PartInView() const { return partInView_; }
  void SetPartInView(int16_t part) { partInView_ = part; }

 private:
  uint16_t id_;
  std::u16string path_;
  RecordStore records_;
  FrameStore frames_;
  std::vector<std::u16string> fonts_{u"Maestro", u"Times New Roman", u"Arial"};
  std::optional<EREGION> selection_;
  int16_t currentPart_ = 0;
  int16_t partInView_ = 0;
};

}  // namespace standin
