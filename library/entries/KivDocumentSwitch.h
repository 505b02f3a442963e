// KivDocumentSwitch: makes a document current for the life of this object (nothing for document 0 or the
// current one) and the document current before it current again at the end.
#pragma once

#include <cstdint>

#include "library/framework/KivFx.h"

class KivDocumentSwitch {
 public:
  explicit KivDocumentSwitch(uint16_t document) : earlier_(FX_GetCurrentEnigmaDocument()) {
    if (document != 0 && document != earlier_) {
      FX_SetCurrentEnigmaDocument(document);
      switched_ = true;
    }
  }
  KivDocumentSwitch(const KivDocumentSwitch&) = delete;
  KivDocumentSwitch& operator=(const KivDocumentSwitch&) = delete;
  ~KivDocumentSwitch() {
    if (switched_ && earlier_ != 0) FX_SetCurrentEnigmaDocument(earlier_);
  }

 private:
  uint16_t earlier_;
  bool switched_ = false;
};
