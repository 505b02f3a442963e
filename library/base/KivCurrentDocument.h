// KivCurrentDocument: makes a document current for the life of this object (nothing for document 0 or the
// current one); the document current before is made current again when another one is current at the end.
#pragma once

#include <cstdint>

class KivCurrentDocument {
 public:
  explicit KivCurrentDocument(uint16_t document);
  KivCurrentDocument(const KivCurrentDocument&) = delete;
  KivCurrentDocument& operator=(const KivCurrentDocument&) = delete;
  ~KivCurrentDocument();

  uint16_t Earlier() const { return earlier_; }

 private:
  uint16_t earlier_;
};
