// An open document of the stand-in host.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "standin/host/RecordStore.h"

namespace standin {

class Document {
 public:
  // A new document holds the score's part definition (part 0) and no linked part.
  Document(uint16_t id, std::u16string path);

  uint16_t Id() const { return id_; }
  // The document's full path as the host reports it (Windows form, backslashes).
  const std::u16string& Path() const { return path_; }

  // The document's records (see RecordStore).
  RecordStore& Records() { return records_; }
  const RecordStore& Records() const { return records_; }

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
  int16_t currentPart_ = 0;
  int16_t partInView_ = 0;
};

}  // namespace standin
