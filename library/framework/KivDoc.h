// KivDoc: the document an object belongs to (a host document id; 0 is none), and the questions about that
// document that need it current: each makes the document current for the call and the earlier one current
// again afterwards.
#pragma once

#include <cstdint>

class KivDoc {
 public:
  explicit KivDoc(uint16_t document = 0) : document_(document) {}

  uint16_t DocumentId() const { return document_; }
  void SetDocumentId(uint16_t document) { document_ = document; }

  // The duration of a measure in EDU (staff 0: the measure's own; a staff: in that staff's time).
  int32_t GetMeasureDuration(uint16_t measure, uint16_t staff) const;
  // The document's last measure: the end measure of its whole-document region.
  uint16_t LastMeasure() const;

 private:
  uint16_t document_;
};

// Makes a document current for the life of this object (nothing for document 0 or the current one); the
// document current before is made current again when another one is current at the end.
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
