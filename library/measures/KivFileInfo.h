// KivFileInfo: the document's file information: its file header ("EHOS", number 1) and the seven texts of
// the score information (raw texts "ifxt" 1 to 7). On hosts before 0x19300000 the header is read in its
// older layout (KivFileInfo2004) and converted: its 8-bit texts widened.
//
// Only the texts are written (Save, which Commit is): the header is the host's. A header is never created
// or deleted.
//
// Serialized image (serial version 2; older images are refused): field 1 the header, 2 the version word,
// then the dependent fields 2 to 8 as image fields 3 to 9, the texts as zero-terminated UTF-16 (an empty
// text is one zero unit), and 9 as image field 10, the score's name. Putting the image back sets the texts;
// the score's name is written with them when they are saved.
#pragma once

#include <cstdint>
#include <string>

#include "library/enigma/KivRecordWrappers.h"
#include "library/measures/KivRawText.h"

class KivFileInfo2004 : public KivFileInfo2004Base {
 public:
  KivFileInfo2004() : KivFileInfo2004Base(1, 0) {}
};

class KivFileInfo : public KivFileInfoBase {
 public:
  static constexpr int kTexts = 7;
  static constexpr uint32_t kTextTag = KivTag("ifxt");
  static constexpr int16_t kFirstTextDependent = 2;
  static constexpr int16_t kScoreNameDependent = 9;

  KivFileInfo();

  // The header (converted from the older layout on hosts before 0x19300000), then the texts (those that
  // don't exist stay empty). 0 when the header doesn't load.
  uint16_t Load() override;
  // Save.
  uint16_t Commit() override { return Save(); }
  // Commits the seven texts (a loaded text without data as an empty text), then the score's name when an
  // image gave one; all or nothing: a refused write takes back the ones before it (0, the error pending).
  uint16_t Save() override;
  // Refused: 29999 "Header cannot be created." / "Header cannot be deleted.".
  uint16_t Create() override;
  uint16_t Delete() override;
  // Another file information's header and texts.
  uint16_t CopyAttributes(const KivEnigmaData& other) override;
  uint16_t CanReadOlderSerialVersion(uint16_t stored) override { return stored >= 2 ? 1 : 0; }
  // The document's own header and texts (Load), so that an image's texts are saved over them; zeros when
  // the header can't be loaded.
  void ClearForPut() override;
  int32_t GetSerializedDependentStruct(int16_t id, uint16_t version, void* buffer, int32_t size) override;
  uint16_t PutSerializedDependentStruct(int16_t id, uint16_t version, const void* data,
                                        int32_t size) override;
  uint16_t UsesSerializedImage() const override { return 1; }

  // Text n of the file information, 0 to 6.
  KivRawText& Text(int n) { return texts_[n]; }

 private:
  KivRawText texts_[kTexts];
  // The score's name an image gave, to be written with the texts.
  std::u16string scoreName_;
  uint16_t hasScoreName_ = 0;
};

// A raw text as a zero-terminated UTF-16 text into the buffer (at most `size` bytes of it; none: only the
// size): the size it has, terminator included; one zero unit (2 bytes) for a text without data.
uint32_t RawTextToUtf16(const KivRawText& text, void* buffer, uint32_t size);
