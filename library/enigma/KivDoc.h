// KivDoc: the document an object belongs to (a host document id; 0 is none), and the questions about that
// document that need it current: each makes the document current for the call and the earlier one current
// again afterwards.
#pragma once

#include <cstdint>

#include "library/host/KivHostRecords.h"

class KivDoc {
 public:
  explicit KivDoc(uint16_t document = 0) : document_(document) {}

  uint16_t DocumentId() const { return document_; }
  void SetDocumentId(uint16_t document) { document_ = document; }

  // The duration of a measure in EDU (staff 0: the measure's own; a staff: in that staff's time).
  int32_t GetMeasureDuration(uint16_t measure, uint16_t staff) const;
  // The document's last measure: the end measure of its whole-document region.
  uint16_t LastMeasure() const;

  // Fonts across documents: a font number means something only in its own document, so fonts travel by
  // name. The number in this document of the font that has number `font` in the other document (0 for font
  // 0 and for a font without a name there). A lookup the host refuses (asked once more, it answers then)
  // answers 0 with a load error pending: a copy that stores the number stops rather than store font 0.
  uint16_t MapFontFromDoc(uint16_t font, uint16_t otherDocument) const;
  // The name of a font of this document (made current for the call) into out (512 units, terminated): 1 when
  // the host names the font, else 0 with out empty.
  uint16_t FontNumToName(uint16_t font, char16_t* out) const;
  // Whether font a of document A and font b of document B are the same font (by name; within one document,
  // or with a document 0xFFFF, by number).
  static uint16_t SameFontAcrossDocuments(uint16_t documentA, uint16_t a, uint16_t b, uint16_t documentB);
  // A font's name as a serialized dependent structure: the UTF-16 name with its terminator, or one zero
  // byte for a font without a name. Without a buffer the size; with one the bytes copied (at most `size`).
  // A record whose version word is below 0x19000000 (one that took the image of an older host) writes the
  // name as such a host does, as UTF-8 text with its terminator, so that its image reads back.
  int32_t GetSerializedFontName(uint16_t font, void* buffer, int32_t size,
                                uint32_t version = kKivInterfaceVersion) const;
  // The font number in this document of a serialized name (UTF-8 text from hosts before 0x19000000); 0 for
  // an empty name or one the document doesn't know.
  uint16_t PutSerializedFontName(const void* data, int32_t size, uint32_t version) const;
  // The size of clef changes in percent (clef preferences); 0 with a load error pending when they can't
  // be read.
  uint16_t ClefChangePercent() const;
  // The beam preferences' flag that lets rests join beams; 0 with a load error when they can't be read.
  uint16_t BeamPrefsFlag() const;
  // The option that shows only the active layer (the miscellaneous preferences, MiscPrefsTag): 0 with a
  // load error pending when they can't be read. Setting it commits the preferences and answers the
  // commit's answer (0 with a load error when they can't be read).
  uint16_t ShowActiveLayerOnlyOption() const;
  uint16_t SetShowActiveLayerOnlyOption(int16_t value) const;
  // The tag of the miscellaneous preferences: "MO", 3, "O" from host version 0x1B400000 on, "MO", 2, "O"
  // before.
  static uint32_t MiscPrefsTag();

 private:
  uint16_t document_;
};

// Whether the current document shows its music at concert pitch (the part options' first word is 0;
// options that can't be read count as not).
uint16_t DocumentShowsConcertPitch();
