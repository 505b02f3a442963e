/*
 * Runs a transposition over documents with the stored settings. DoPlugIn starts one walk for the
 * notes and another for the chord symbols, and ProcessDocument gives each walked document fresh
 * caches. In the walk, ProcessEntry takes the key from ScaleAt, moves the entry's notes and keeps
 * the entry as it was; once the walk has ended well, MendTies works from those kept entries.
 * Result flags gather in resultFlags_ across documents until ShowNotices turns them into a
 * message.
 */
#include "plugins/capo/Transpose.h"

#include <algorithm>
#include <cstring>

#include "library/base/KivErrors.h"
#include "library/base/KivException.h"
#include "library/base/KivFx.h"
#include "library/host/KivFrameRecords.h"
#include "library/measures/KivKeyPitch.h"
#include "library/measures/KivMeas.h"
#include "library/measures/KivPartVoicing.h"
#include "library/notes/KivEntryPtr.h"
#include "plugins/capo/CapoStrings.h"

namespace {

// The window's dialog name: the section of its positions.
constexpr char16_t kDialogName[] = u"Transpose";
// Goes into the error ScaleAt raises, to tell where the key was asked for.
constexpr char kEntryContext[] =
    "short __cdecl Transpose::ProcessEntry(struct EXTGF2005a *,struct EXENTRY *,unsigned short *)";

}  // namespace

Transpose::Transpose(HWND hostWindow, uint16_t menuIndex)
    : KivModeless(hostWindow, menuIndex, IDS_CAPO_NAME, kDialogName), name_(IDS_CAPO_NAME) {}

Transpose::~Transpose() = default;

// LoadConfig reads the stored settings under this name, so a change of the text would miss those
// saved before.
const char16_t* Transpose::Name() {
  const char16_t* text = name_.Text();
  return text ? text : u"";
}

void Transpose::LoadConfig() {
  const uint32_t read = ReadStoredSettings(Name(), &options_, sizeof options_);
  if (read == 0) options_ = TransposeOptions{};
  // Also true when nothing was read, so it has to follow the reset above, which would clear the
  // field again.
  if (read <= kTransposeOptionsWithoutNotes) options_.includeNotes = 1;
  // Set last, since the read or the reset may have overwritten it.
  options_.size = sizeof options_;
}

void Transpose::SaveConfig() {
  WriteStoredSettings();
}

uint16_t Transpose::AllDocumentsPromptId() {
  return IDS_CAPO_ALL_DOCUMENTS;
}

// Enharmonic wins over the other two modes and ignores the stored interval: down gives -1, up
// gives 1. The other modes don't look at down here, so their interval must already carry its sign.
Transpose::Motion Transpose::MotionOf(const TransposeOptions& options) {
  if (options.enharmonic) return {KivKeyPitch::kEnharmonic, static_cast<int16_t>(options.down ? -1 : 1), 0};
  if (options.chromatically) return {KivKeyPitch::kChromatic, options.interval, options.alteration};
  return {KivKeyPitch::kDiatonic, options.interval, 0};
}

uint16_t Transpose::DoPlugIn(EREGION*, EREGION*) {
  uint16_t done = 0;
  if (!cancelled_ && options_.includeNotes && ProcessAllOpenDocuments(2, 1)) done = 1;
  // cancelled_ is tested again because the walk over the notes may have set it.
  if (!cancelled_ && options_.includeChords && ProcessAllOpenDocuments(0, 0)) done = 1;
  // A run without the window tells its notices once, after the document that raised them.
  if (!window_ && !noticeShown_ && (resultFlags_ & (KivKeyPitch::kRespelled | KivKeyPitch::kUnrepresentable)))
    ShowNotices(hostWindow_);
  return done;
}

uint16_t Transpose::ProcessDocument(EREGION* region, uint32_t mode, uint16_t staffFlag, uint16_t measureFlag,
                                    int16_t layerFlag, int16_t firstMeasure, uint32_t markerMask,
                                    uint16_t skipMultimeasureRests, uint16_t* continueFlag) {
  // Keys and staves are remembered by number, and the same number can mean something else in the
  // next document.
  scales_.clear();
  voicing_.clear();
  keyKnown_ = false;
  chordMeasureKnown_ = false;
  transposed_.clear();
  if (region != nullptr) walkRegion_ = *region;
  walkFirstMeasure_ = region != nullptr ? region->startMeas : 0;
  const uint16_t visited =
      KivModeless::ProcessDocument(region, mode, staffFlag, measureFlag, layerFlag, firstMeasure, markerMask,
                                   skipMultimeasureRests, continueFlag);
  // A walk that stopped is cancelled whole: its ties are not looked at.
  const bool walked = (continueFlag == nullptr || *continueFlag) && !cancelled_ && !KivException::IsPending();
  // Ties wait for the end of the walk, because both ends of a tie must have moved before their
  // pitches can be compared.
  if (walked && !MendTies()) {
    if (continueFlag != nullptr) *continueFlag = 0;
    cancelled_ = 1;  // whoever opened the edit cancels it
  }
  transposed_.clear();
  // The count of the walk is returned even when mending failed; the caller learns of that from
  // continueFlag and cancelled_.
  return visited;
}

// A false answer is stored as well, so StaffUsesPartVoicing is asked once for each staff until the
// next clear.
bool Transpose::UsesVoicing(uint16_t staff) {
  auto found = voicing_.find(staff);
  if (found == voicing_.end()) found = voicing_.emplace(staff, StaffUsesPartVoicing(staff) != 0).first;
  return found->second;
}

// Two caches work here: the key value of the last staff measure, and the scale for each key value.
// Eight measures of one staff in the same key ask KeySigOf eight times but build one KivKeyScale.
const KivKeyScale* Transpose::ScaleAt(uint16_t measure, uint16_t staff, const char* context) {
  // The key of the entries before, while they stand in the same measure of the same staff; the host gives
  // a staff measure's key without its measure's record.
  if (!keyKnown_ || keyMeasure_ != measure || keyStaff_ != staff) {
    key_ = KivMeas::KeySigOf(static_cast<int16_t>(measure), static_cast<int16_t>(staff));
    keyMeasure_ = measure;
    keyStaff_ = staff;
    keyKnown_ = true;
  }
  auto found = scales_.find(key_);
  if (found == scales_.end()) found = scales_.emplace(key_, KivKeyScale(key_)).first;
  // A key whose records can't be read leaves its pitches unknown: the run stops rather than guess them.
  if (found->second.UnreadTag() != 0) {
    // The unreadable scale stays in the map, so a later request for this key raises the error
    // again without another read.
    KivException::Raise(KivLoadEDataFailed(context, found->second.UnreadTag()));
    return nullptr;
  }
  // Points into the map, whose elements don't move when others are added; it holds until
  // ProcessDocument clears scales_.
  return &found->second;
}

// Keeps the first key only. Later ones don't replace it, as noted_ is not reset between documents.
void Transpose::NoteUnwritable(uint32_t flags, const KivKeyScale& scale) {
  if (!(flags & KivKeyPitch::kUnrepresentable) || noted_) return;
  noted_ = true;
  notedKey_ = scale.Key();
  notedDivisions_ = scale.Divisions();
}

uint16_t Transpose::ProcessEntry(EXTGF2005a* frame, EXENTRY* entry, uint16_t* modified, int16_t*, uint16_t) {
  if (!frame || !entry) return 1;
  if (!(entry->flags & kEntryNote)) return 1;  // a rest
  // The walk's own frame object gives the entry pointer without asking the host again.
  const KivTGFPtr* walked = WalkFrame();
  // The entry's place in the frame's array; it is used below only if the walk's frame is this very
  // frame and the place lies within its entries.
  const std::ptrdiff_t index = entry - frame->entries;
  KivEntryPtr pointer = walked != nullptr && walked->Frame() == frame && index >= 0 && index < walked->EntryCount()
                            ? walked->EntryAt(static_cast<int16_t>(index))
                            : KivEntryPtr(entry, frame);
  if (pointer.IsEmpty()) return 1;
  const KivKeyScale* scale = ScaleAt(pointer.MeasureNumber(), pointer.StaffId(), kEntryContext);
  // Stops the walk, with the error from ScaleAt pending.
  if (scale == nullptr) return 0;
  // A copy, not a reference: the next call changes the entry in place, and KeepTransposed needs
  // the notes as they were.
  const EXENTRY before = *pointer.Entry();
  const uint16_t flags = TransposeEntryNotes(pointer, MotionOf(options_), *scale, options_.simplify,
                                             options_.octaves, options_.extraAlteration, options_.preserve,
                                             options_.nthNote, options_.opposite, UsesVoicing(pointer.StaffId()));
  // Flags are added and never cleared here, so one unwritable pitch among many entries still
  // reaches ShowNotices.
  resultFlags_ |= flags;
  KeepTransposed(pointer, before);
  NoteUnwritable(flags, *scale);
  *modified = 1;
  return 1;
}

void Transpose::ShowNotices(HWND parent) {
  // Keeps DoPlugIn from telling the same notices again after a further document.
  noticeShown_ = true;
  // At most one message appears: when pitches were both unwritable and respelled, only the
  // unwritable ones are told.
  if (resultFlags_ & KivKeyPitch::kUnrepresentable) {
    // ProcessEntry and ProcessMeas both call NoteUnwritable after adding this flag, so the
    // divisions are known by now.
    const KivVarStringUtf16 text(IDS_CAPO_UNWRITABLE, static_cast<int>(notedDivisions_));
    FX_AlertMessage_UTF16(parent, 0, 0, text.Text());
  } else if (!options_.simplify && (resultFlags_ & KivKeyPitch::kRespelled)) {
    const KivVarStringUtf16 text(IDS_CAPO_RESPELLED);
    FX_AlertMessage_UTF16(parent, 0, 0, text.Text());
  }
}
