// KivDoc: the document an object belongs to (a host document id; 0 is none).
#pragma once

#include <cstdint>

class KivDoc {
 public:
  explicit KivDoc(uint16_t document = 0) : document_(document) {}

  uint16_t DocumentId() const { return document_; }
  void SetDocumentId(uint16_t document) { document_ = document; }

 private:
  uint16_t document_;
};
