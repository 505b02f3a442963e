// KivText: a text block ("XTOS", keyed by its number; 65535 none) with its raw text. Every visible text of a
// document is one: staff and group names, measure texts, text expressions, page texts, custom-line texts.
// The record holds the text's layout words, its frame shape (a KivShape) and the number and tag of its raw
// text (KivRawText); the wrapper always takes the raw text along: it loads, commits, deletes, copies and
// compares the two together, and a copy between documents also carries the frame shape (KivEnigmaCache).
//
// Its serialized image (serial version 1) has two fields: 1 the record, 2 the text's units.
#pragma once

#include <cstdint>
#include <string_view>

#include "library/base/KivVarStringUtf16.h"
#include "library/measures/KivMeasureRecordWrappers.h"
#include "library/measures/KivCaretCommands.h"
#include "library/measures/KivRawText.h"

class KivFont;
class KivRecordUndo;

class KivText : public KivTextBase {
 public:
  static constexpr uint16_t kNone = 0xFFFF;
  // The second wrapper of the same record, through which Commit puts back a flag word the host changed.
  static constexpr uint32_t kFlagsTag = KivTag("XT\3O");
  // GetLeadingFont's bits: the leading commands hold a "^fontTxt" or a "^fontMus" command.
  static constexpr uint16_t kLeadingFontTxt = 0x1;
  static constexpr uint16_t kLeadingFontMus = 0x2;

  // A text block of the current document whose raw text has the given tag; number 0 is none. With `load`
  // a numbered block is loaded.
  explicit KivText(uint32_t rawTextTag = KivRawText::kTextBlockTag, int16_t number = -1, uint16_t load = 0);
  // An unnumbered text block (raw text "lbxt") holding the text; no text or an empty one: none.
  explicit KivText(const char16_t* text);
  KivText(const KivText&) = default;
  KivText& operator=(const KivText&) = default;

  // The caret-command characters of the text.
  char16_t CommandStart() const { return kKivCommandStart; }
  char16_t ArgumentOpen() const { return kKivArgumentOpen; }
  char16_t ArgumentClose() const { return kKivArgumentClose; }

  KivRawText& RawText() { return rawText_; }
  const KivRawText& RawText() const { return rawText_; }
  // The text's units (up to its terminator or the end of its buffer); empty when there is none.
  std::u16string_view Text() const { return rawText_.Text(); }
  uint16_t RawTextNumber() const { return Record().rawText; }
  uint16_t FrameShape() const { return Record().frameShape; }
  void SetFrameShape(uint16_t shape) { Record().frameShape = shape; }

  // The record protocol (see KivEnigmaData), with the raw text taken along.
  uint16_t GetSerialVersion() override { return 1; }
  int32_t GetFieldSize(int16_t field, uint16_t version) override;
  uint16_t GetField(int16_t field, uint16_t version, void* buffer, uint32_t size) override;
  uint16_t PutField(int16_t field, uint16_t storedVersion, const void* data, uint32_t size) override;
  uint16_t PutFieldToCache(int16_t field, uint16_t storedVersion, const void* data, uint32_t size,
                           KivEnigmaCache& cache) override;
  // A raw text that doesn't load leaves the block without text (raw text number 0).
  uint16_t Load() override;
  uint16_t LoadNext() override;
  uint16_t LoadFromCache(KivEnigmaCache& cache, KivEnigmaKey* targetKey, uint16_t* hasTarget) override;
  // Commits the raw text first and the block after it; a block without text is deleted (or not created).
  // When the host changes the flag word while saving, it is put back.
  uint16_t Commit() override;
  // Deletes the block, then its raw text.
  uint16_t Delete() override;
  // Each of the two writes several records: a refused write takes back what went before it, and the answer
  // is 0 with the error pending. The Kept forms leave that to the caller's undo, into which every write goes.
  uint16_t CommitKept(KivRecordUndo& undo) override;
  uint16_t DeleteKept(KivRecordUndo& undo) override;
  // DeleteKept for a block whose record and raw text the wrapper holds as the host does (loaded, or
  // written, and unchanged since): the bytes it holds are kept for the undo, not read again.
  uint16_t DeleteLoadedKept(KivRecordUndo& undo);
  // The other block's record (but this block's raw text number) and text.
  uint16_t CopyAttributes(const KivEnigmaData& other) override;
  void Reset(int16_t inci) override;
  // No raw text number.
  uint16_t IsEmpty() const override;
  // Loose: the layout words and the text as plain text; exact: also the words only the exact comparison
  // reads, and the text unit for unit. Frames: equal numbers within one view, the same shape across.
  uint16_t IsSame(const KivEnigmaData& other, KivEnigmaCache& cache) const override {
    return Compare(other, cache, 0);
  }
  uint16_t IsSameExact(const KivEnigmaData& other, KivEnigmaCache& cache) const override {
    return Compare(other, cache, 1);
  }
  uint16_t CacheDependentStructs(KivEnigmaCache& cache) override;
  // The frame shape, copied into this document; the raw text travels with the record's own data.
  uint16_t CopyDependentStructs(const KivEnigmaData& source, KivEnigmaCache& cache,
                                int16_t forceNew) override;
  // A record image: the raw text is emptied and the record taken, but for its raw text and frame numbers.
  void PutDataBlock(const void* data, uint32_t size) override;
  uint16_t LoadRecordOnly() override { return KivEnigmaData::Load(); }
  uint16_t UsesSerializedImage() const override { return 1; }

  uint16_t Compare(const KivEnigmaData& other, KivEnigmaCache& cache, uint16_t exact) const;
  // The raw texts are equal unit for unit.
  uint16_t IsSameText(const KivText& other) const;

  // The text without its caret commands (mode 0: each replaced by its plain-text stand-in; mode 1: the font
  // commands removed, the others kept), cut to capacity - 1 units, terminated and zero-filled to the end;
  // nothing is written for capacity 0. Answers out.
  char16_t* GetPlainText(char16_t* out, uint32_t capacity, uint16_t mode) const;
  // The plain text (mode 0) in a new string.
  KivVarStringUtf16 GetPlainTextString() const;
  // The two texts are the same as plain text (mode 0); two blocks without text are the same.
  uint16_t SamePlainText(const KivText& other) const;
  // The two texts start with the same font (the host's parse of their leading font commands) and go on with
  // the same units.
  uint16_t SameFontAndText(const KivText& other) const;
  // The font the text starts with, as a free-standing font record of the current document; answers
  // kLeadingFontTxt and kLeadingFontMus.
  uint16_t GetLeadingFont(KivFont& out) const;
  // Puts the font at the start of the text: 0 when the leading font commands already set its number, size
  // and effects (the text is left alone); else the text becomes the font's commands (the command, "^font"
  // or "^fontTxt", with the name, then "^size(n)^nfx(n)") followed by the text after its old leading
  // commands, and the answer is 1.
  uint16_t ReplaceLeadingFont(const KivFont& font, const char16_t* command = u"^font");

 private:
  // The raw text's tag from the record's word 24.
  void TakeRawTextTag();
  // Loads the raw text that the record names (from the cache when one is given).
  void LoadRawText(KivEnigmaCache* cache);

  KivRawText rawText_;
};

// Whether the text is exactly "1".
bool TextIsOne(const char16_t* text);
