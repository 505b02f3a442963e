/*
 * Reads and writes the score's file header together with its seven texts and, through the score
 * view, the score's name. Load fills the record and the texts, converting the older layout on
 * older hosts. Serialized dependents carry the texts and the name as zero-terminated 16-bit units.
 * A name put back is only held in the object until Save, which writes the texts and then the name
 * and takes everything back when a write is refused.
 */
#include "library/measures/KivFileInfo.h"

#include <algorithm>
#include <cstring>

#include "library/base/KivErrors.h"
#include "library/base/KivModule.h"
#include "library/base/KivUniStringUtil.h"
#include "library/enigma/KivRecordUndo.h"
#include "library/enigma/KivStaffView.h"
#include "library/measures/KivText.h"

namespace {

constexpr uint32_t kUnicodeHeaderVersion = 0x19300000;
constexpr const char* kGetContext =
    "long __cdecl KivFileInfo::GetSerializedDependentStruct(const short,const unsigned short,void *,long)";
constexpr const char* kPutContext =
    "short __cdecl KivFileInfo::PutSerializedDependentStruct(const short,const unsigned short,const void "
    "*,long)";

// The older header in the current layout: each block's 8-bit text widened, the rest copied.
void Convert(const EDTFileHeader2014& old, EDTFileHeader25_3& header) {
  header = EDTFileHeader25_3{};
  for (int b = 0; b < kFileHeaderBlocks; ++b) {
    // One char longer than the block and zero-filled, so a text that fills its whole block is
    // still terminated.
    char text[kFileHeaderTextUnits + 1] = {};
    std::memcpy(text, old.blocks[b].text, kFileHeaderTextUnits);
    char16_t wide[kFileHeaderTextUnits];
    CopyAnsiToUtf16(wide, text, kFileHeaderTextUnits);
    std::memcpy(header.blocks[b].text, wide, sizeof wide);
    std::memcpy(header.blocks[b].rest, old.blocks[b].rest, sizeof header.blocks[b].rest);
  }
  std::memcpy(header.rest, old.rest, sizeof header.rest);
}

// A stored text: its units up to the first zero unit or the end of the image.
std::u16string UnitsOf(const void* data, uint32_t size) {
  std::u16string units;
  const auto* bytes = static_cast<const uint8_t*>(data);
  // Stops before an odd last byte: a size of 5 gives at most two units. Null data gives an empty
  // text.
  for (uint32_t at = 0; bytes != nullptr && at + 1 < size; at += 2) {
    // Joins the bytes low byte first, so the image needs no particular alignment.
    const auto unit = static_cast<char16_t>(bytes[at] | bytes[at + 1] << 8);
    if (unit == 0) break;
    units.push_back(unit);
  }
  return units;
}

}  // namespace

KivFileInfo::KivFileInfo()
    : KivFileInfoBase(1, 0), texts_{KivRawText(kTextTag, 1), KivRawText(kTextTag, 2), KivRawText(kTextTag, 3),
                                    KivRawText(kTextTag, 4), KivRawText(kTextTag, 5), KivRawText(kTextTag, 6),
                                    KivRawText(kTextTag, 7)} {}

uint16_t KivFileInfo::Load() {
  if (KivModule::HostVersion() < kUnicodeHeaderVersion) {
    KivFileInfo2004 old;
    if (!old.Load()) return 0;
    Convert(old.Record(), Record());
    // The base Load is not run on this path, so the mark is set by hand.
    SetLoaded(1);
  } else if (!KivFileInfoBase::Load()) {
    return 0;
  }
  for (KivRawText& text : texts_) {
    text.Reset(0);
    // The result is ignored on purpose: a missing text does not make the header fail to load.
    text.Load();
  }
  return 1;
}

void KivFileInfo::ClearForPut() {
  // Starting from the stored header means that texts not put afterwards keep their present
  // content.
  if (!Load()) PutDataBlock(nullptr, DataSizeRaw());
}

uint16_t KivFileInfo::Save() {
  constexpr const char* kContext = "KivFileInfo::Save";
  // The wrappers of the score's name outlive the writes kept of them.
  KivScoreView score;
  KivText nameBlock;
  KivRecordUndo undo;
  for (KivRawText& text : texts_) {
    // A loaded text without a buffer is given an empty one before it is committed; failing to do
    // so is reported as a memory error.
    if (text.IsLoaded() && !text.HasBuffer() && !text.SetText(u"")) {
      KivException::Raise(KivMemoryError(kContext));
      undo.Undo();
      return 0;
    }
    if (!undo.Commit(text, kContext)) {
      // Takes back the texts already written: if the fourth is refused, the first three return to
      // what they were.
      undo.Undo();
      return 0;
    }
  }
  if (hasScoreName_) {
    // A score view that does not load is not a failure; the held name is simply dropped. When
    // writing the name fails, hasScoreName_ stays set, so a later Save tries again.
    if (score.Load() && !score.SetAndCommitName(scoreName_.c_str(), nameBlock, undo)) {
      undo.Undo();
      return 0;
    }
    hasScoreName_ = 0;
  }
  return 1;
}

uint16_t KivFileInfo::Create() {
  KivException::Raise(KivAppError("KivFileInfo::Create", "Header cannot be created."));
  return 0;
}

uint16_t KivFileInfo::Delete() {
  KivException::Raise(KivAppError("KivFileInfo::Delete", "Header cannot be deleted."));
  return 0;
}

uint16_t KivFileInfo::CopyAttributes(const KivEnigmaData& other) {
  const auto* source = KivCastOrRaise<KivFileInfo>(
      other, "short __cdecl KivFileInfo::CopyAttributes(const class KivEnigmaData &)");
  // A source of another type leaves this object unchanged and returns 0.
  if (source == nullptr) return 0;
  Record() = source->Record();
  for (int n = 0; n < kTexts; ++n) texts_[n].Assign(source->texts_[n]);
  return 1;
}

// Returns the full size needed even when the buffer is null or too small, so a caller can ask for
// the size first. The copy itself is cut to the room given.
int32_t KivFileInfo::GetSerializedDependentStruct(int16_t id, uint16_t version, void* buffer, int32_t size) {
  if (version < 2) {
    KivException::Raise(KivSerialVersionError(kGetContext));
    return 0;
  }
  const uint32_t room = buffer != nullptr ? KivDependentBytes(size) : 0;
  if (id >= kFirstTextDependent && id < kFirstTextDependent + kTexts)
    return static_cast<int32_t>(RawTextToUtf16(texts_[id - kFirstTextDependent], buffer, room));
  if (id != kScoreNameDependent) return 0;
  KivScoreView score;
  const KivVarStringUtf16 name = score.Load() ? score.NameText() : KivVarStringUtf16();
  const char16_t* units = name.Text();
  // The closing zero unit is counted: a three-letter name takes 8 bytes, and an empty or missing
  // one takes 2.
  const uint32_t bytes = 2 * static_cast<uint32_t>(std::char_traits<char16_t>::length(units)) + 2;
  if (buffer != nullptr) std::memcpy(buffer, units, std::min(room, bytes));
  return static_cast<int32_t>(bytes);
}

uint16_t KivFileInfo::PutSerializedDependentStruct(int16_t id, uint16_t version, const void* data,
                                                   int32_t size) {
  if (version < 2) {
    KivException::Raise(KivSerialVersionError(kPutContext));
    return 0;
  }
  const uint32_t bytes = KivDependentBytes(size);
  if (id >= kFirstTextDependent && id < kFirstTextDependent + kTexts) {
    KivRawText& text = texts_[id - kFirstTextDependent];
    // No bytes at all clears the text, whereas an image holding only the zero unit sets an empty
    // one.
    if (bytes == 0) {
      text.ClearText();
      return 1;
    }
    return text.SetText(UnitsOf(data, bytes).c_str());
  }
  if (id != kScoreNameDependent) return 0;
  scoreName_ = UnitsOf(data, bytes);
  hasScoreName_ = 1;
  return 1;
}

uint32_t RawTextToUtf16(const KivRawText& text, void* buffer, uint32_t size) {
  const std::u16string_view units = text.HasBuffer() ? text.Text() : std::u16string_view();
  const uint32_t bytes = 2 * static_cast<uint32_t>(units.size()) + 2;
  if (buffer != nullptr) {
    // A string view need not end in a zero, so the text is copied into a string whose terminator
    // can be copied along with it.
    const std::u16string terminated(units);
    std::memcpy(buffer, terminated.c_str(), std::min(size, bytes));
  }
  return bytes;
}
