// The plain bindings: look the host function up, call it with the version word, or answer the fallback.
#include "library/base/KivFx.h"

#include <cstring>

#include "library/base/KivHostBinding.h"
#include "library/base/KivRunCache.h"
#include "library/base/KivStepMemo.h"
#include "library/base/KivRunDocument.h"
#include "library/host/KivMeasureRecords.h"
#include "library/host/KivTag.h"

// Most bindings here hand their arguments straight to the host through KivCallHost or
// KivCallHostVoid, while those whose answers a run asks for again and again first try KivRunCache
// and keep what the host then tells them. The current document is tracked apart, in
// KivRunDocument. Calls that may change the document, part, layout or measures therefore have a
// second duty: they drop the kept answers, or forget the document, so that a later question
// reaches the host again. The small region and file name helpers at the end are built on the
// bindings and hold no state of their own.
#define KIV_HOST(name) KIV_HOST_FUNCTION(name)

uint16_t FX_AlertMessage_UTF16(HWND owner, uint16_t kind, uint32_t stringId, const char16_t* text) {
  // The fallback stands between the function and its arguments, written with the binding's own
  // result type; the arguments follow in the host's order.
  return KivCallHost(KIV_HOST(FX_AlertMessage_UTF16), uint16_t{0}, owner, kind, stringId, text);
}
// The host's selection dialogs let the user look at another document: the next question asks the host.
uint16_t FX_SelectionDialog(HWND owner, uint16_t kind, void* item, uint16_t* out) {
  const uint16_t answer = KivCallHost(KIV_HOST(FX_SelectionDialog), uint16_t{0}, owner, kind, item, out);
  // Forgotten after the call, not before: a document asked for while the dialog was open would
  // have been remembered again, and could be out of date once the dialog closes.
  KivRunDocument::Forget();
  return answer;
}
uint16_t FX_FontDialog_UTF16(HWND owner, void* font, const char16_t* sample, uint32_t zero1, uint32_t zero2) {
  return KivCallHost(KIV_HOST(FX_FontDialog_UTF16), uint16_t{0}, owner, font, sample, zero1, zero2);
}
uint16_t FX_SelectExpressionDialog(HWND owner, void* item, uint16_t* out, void* further) {
  const uint16_t answer =
      KivCallHost(KIV_HOST(FX_SelectExpressionDialog), uint16_t{0}, owner, item, out, further);
  KivRunDocument::Forget();
  return answer;
}

FXMassEditHandle FX_StartMassEdit(EREGION* region, uint32_t zero) {
  return KivCallHost(KIV_HOST(FX_StartMassEdit), FXMassEditHandle{0}, region, zero);
}
uint16_t FX_MassEditProgress(FXMassEditHandle handle, uint16_t position, uint16_t staff, uint16_t measure,
                             int16_t layer) {
  return KivCallHost(KIV_HOST(FX_MassEditProgress), uint16_t{0}, handle, position, staff, measure, layer);
}
void FX_EndMassEdit(FXMassEditHandle handle, uint16_t cancelled) {
  // The host ends the edit first and the cache is dropped after it, whatever the cancelled word
  // says, so nothing read before or during the edit outlives it.
  KivCallHostVoid(KIV_HOST(FX_EndMassEdit), handle, cancelled);
  KivRunCache::Drop();  // a cancelled mass edit may put records back
}

// Asks the host only when the run doesn't know the document yet. The answer stays in use until a
// binding that may switch documents forgets it or puts another in its place, so a new binding that
// can switch documents must do the same.
uint16_t FX_GetCurrentEnigmaDocument() {
  uint16_t document = 0;
  if (KivRunDocument::Known(&document)) return document;
  document = KivCallHost(KIV_HOST(FX_GetCurrentEnigmaDocument), uint16_t{0});
  KivRunDocument::Remember(document);
  return document;
}
uint16_t FX_GetNextEnigmaDocument(uint16_t document) {
  return KivCallHost(KIV_HOST(FX_GetNextEnigmaDocument), uint16_t{0}, document);
}
uint16_t FX_SetCurrentEnigmaDocument(uint16_t document) {
  // The kept answers describe the document being left, so they go before the host is asked to
  // switch.
  KivRunCache::Drop();
  const uint16_t made = KivCallHost(KIV_HOST(FX_SetCurrentEnigmaDocument), uint16_t{0}, document);
  // On success the new document is known without another host call. After a refusal it is
  // forgotten, and the next FX_GetCurrentEnigmaDocument asks the host which one is current.
  if (made)
    KivRunDocument::Remember(document);
  else
    KivRunDocument::Forget();
  return made;
}
uint16_t FX_GetDocumentPath(uint16_t document, char16_t* path) {
  return KivCallHost(KIV_HOST(FX_GetDocumentPath), uint16_t{0}, document, path);
}
int16_t FX_GetCurrentPartID() {
  int32_t part = 0;
  // The cache hands every number back as 32 bits. The cast to the binding's own type loses
  // nothing, because the value had that type when it was kept: a part of -1 is kept as -1 and
  // comes back as -1.
  if (KivRunCache::Answer(KivRunCache::Question::kCurrentPart, &part)) return static_cast<int16_t>(part);
  const int16_t answer = KivCallHost(KIV_HOST(FX_GetCurrentPartID), int16_t{-1});
  KivRunCache::Keep(KivRunCache::Question::kCurrentPart, answer);
  return answer;
}
// The part list changes only with a part definition's write or a host command, both of which drop it.
int16_t FX_GetNextPartID(uint16_t part) {
  int32_t kept = 0;
  // The part asked about is part of the question, so the successor of each part is kept
  // separately.
  if (KivRunCache::Answer(KivRunCache::Question::kNextPart, &kept, part)) return static_cast<int16_t>(kept);
  const int16_t answer = KivCallHost(KIV_HOST(FX_GetNextPartID), int16_t{-1}, part);
  // A host without the function answers -1: not kept, as nothing else a host couldn't answer is.
  if (answer >= 0) KivRunCache::Keep(KivRunCache::Question::kNextPart, answer, part);
  return answer;
}
void FX_SetCurrentPartID(int16_t part) {
  // Goes before the switch, because the kept current part and whatever was read under it would
  // otherwise be answered for the new part.
  KivRunCache::Drop();
  KivCallHostVoid(KIV_HOST(FX_SetCurrentPartID), part);
}
void FX_SetCurrentPartInView(int16_t part) {
  KivRunCache::Drop();
  KivCallHostVoid(KIV_HOST(FX_SetCurrentPartInView), part);
}
int16_t FX_CountParts() {
  return KivCallHost(KIV_HOST(FX_CountParts), int16_t{0});
}
uint16_t FX_GetPartName_UTF16(int16_t part, char16_t* name, uint32_t capacity) {
  return KivCallHost(KIV_HOST(FX_GetPartName_UTF16), uint16_t{0}, part, name, capacity);
}
uint16_t FX_GetCurrentWindowInfo(FXWindowInfo* info) {
  // A kept record answers 1, whatever nonzero word the host gave when the record was first filled;
  // callers can rely only on zero or nonzero.
  if (KivRunCache::Window(info)) return 1;
  const uint16_t answer = KivCallHost(KIV_HOST(FX_GetCurrentWindowInfo), uint16_t{0}, info);
  // Only a record that the host reports as filled is kept. After a failure the next call asks
  // again.
  if (answer && info) KivRunCache::Keep(*info);
  return answer;
}
uint16_t FX_ExecuteMenuItem(uint32_t command) {
  const uint16_t answer = KivCallHost(KIV_HOST(FX_ExecuteMenuItem), uint16_t{0}, command);
  KivRunDocument::Forget();  // the command may have made another document current
  return answer;
}

// The whole region tells the document's last measure, kept for the run (KivDoc::LastMeasure) when the run's
// document is known.
uint16_t FX_GetCurERegions(uint64_t* unused, EREGION* selection, EREGION* wholeDocument) {
  // The answer tells whether there is a selection, not whether the whole region was filled, so the
  // step below tests the region itself. A caller's zeroed region that the host left alone has
  // endMeas 0 and keeps nothing. The document number is part of the question, so one document's
  // last measure is never given for another.
  const uint16_t answer = KivCallHost(KIV_HOST(FX_GetCurERegions), uint16_t{0}, unused, selection, wholeDocument);
  uint16_t document = 0;
  if (wholeDocument && wholeDocument->endMeas != 0 && KivRunDocument::Known(&document) && document != 0)
    KivRunCache::Keep(KivRunCache::Question::kLastMeasure, wholeDocument->endMeas, document);
  return answer;
}
void FX_ScrollTo(uint16_t measure, uint16_t staff) {
  KivRunCache::Drop();
  KivCallHostVoid(KIV_HOST(FX_ScrollTo), measure, staff);
}
uint16_t FX_SetCurERegion(EREGION* region) {
  return KivCallHost(KIV_HOST(FX_SetCurERegion), uint16_t{0}, region);
}
// A slot, staff or duration of 0 (none) isn't kept: the next question asks the host again. A staff stands
// at one slot of a list: the staff at a slot tells that staff's slot too, and the other way round.
uint16_t FX_SlotToInst(uint16_t slot, uint16_t list) {
  int32_t kept = 0;
  if (KivRunCache::Answer(KivRunCache::Question::kSlotToInst, &kept, slot, list))
    return static_cast<uint16_t>(kept);
  const uint16_t answer = KivCallHost(KIV_HOST(FX_SlotToInst), uint16_t{0}, slot, list);
  if (answer) {
    // The value comes first, then the question's arguments. If slot 3 of list 0 holds staff 7, the
    // first line keeps 7 for (3, 0) and the second keeps 3 for (7, 0), so a later FX_InstToSlot(7,
    // 0) needs no host call.
    KivRunCache::Keep(KivRunCache::Question::kSlotToInst, answer, slot, list);
    KivRunCache::Keep(KivRunCache::Question::kInstToSlot, slot, answer, list);
  }
  return answer;
}
uint16_t FX_InstToSlot(uint16_t staff, uint16_t list) {
  int32_t kept = 0;
  if (KivRunCache::Answer(KivRunCache::Question::kInstToSlot, &kept, staff, list))
    return static_cast<uint16_t>(kept);
  const uint16_t answer = KivCallHost(KIV_HOST(FX_InstToSlot), uint16_t{0}, staff, list);
  if (answer) {
    // The mirror of FX_SlotToInst: here the answer is the slot, so it becomes the argument of the
    // reverse question. Swapping the two would give wrong staves from then on.
    KivRunCache::Keep(KivRunCache::Question::kInstToSlot, answer, staff, list);
    KivRunCache::Keep(KivRunCache::Question::kSlotToInst, staff, answer, list);
  }
  return answer;
}
namespace {

// Whether a staff counts the measures' own time: its record gives it no independent time signature, and no
// staff style can (it has none assigned). Its record is kept for the run.
bool CountsMeasureTime(uint16_t staff) {
  EDTStaffSpec2014 record{};
  uint8_t key[8] = {};
  // The staff number fills the first two bytes of the eight-byte key and the rest stay zero.
  std::memcpy(key, &staff, sizeof staff);
  uint32_t size = sizeof record;
  return FX_LoadEData(KivTag("SIOS"), key, &record, &size, 0x12000000) &&
         !(record.flags22 & kStaffIndependentTime) && !(record.flags10 & kStaffHasStyleAssigns);
}

}  // namespace

// Staff 0 stands for the measure's own time. Say staff 3 is asked about measures 1, 2 and 3 in a
// run: measure 1 goes to the host, measure 2 makes its record be read, and if it counts the
// measure's time, measures 2 and 3 are answered through staff 0. Another such staff, past its
// first question, then gets measure 3 without a host call.
int32_t FX_GetMeasureDuration(uint16_t measure, uint16_t staff) {
  int32_t kept = 0;
  if (KivRunCache::Answer(KivRunCache::Question::kMeasureDuration, &kept, measure, staff))
    return static_cast<int32_t>(kept);
  // In a run, a staff that counts the measure's time has the measure's duration: asked once a measure, not
  // once a staff measure. A staff's first question goes to the host; from its second on its record (read once
  // for the run) tells whether it counts the measure's time.
  if (staff != 0 && KivRunDocument::Answers()) {
    // The values start at 1 because 0 means that nothing is kept about the staff yet.
    constexpr int32_t kAskedOnce = 1, kMeasureTime = 2, kOwnTime = 3;
    int32_t time = 0;
    if (!KivRunCache::Answer(KivRunCache::Question::kStaffTime, &time, staff)) time = 0;
    // The record is read only in the step from asked once to one of the two settled states. A
    // settled state is kept again unchanged, so later measures skip the read until the cache is
    // dropped.
    if (time == kAskedOnce) time = CountsMeasureTime(staff) ? kMeasureTime : kOwnTime;
    KivRunCache::Keep(KivRunCache::Question::kStaffTime, time == 0 ? kAskedOnce : time, staff);
    if (time == kMeasureTime) {
      const int32_t answer = FX_GetMeasureDuration(measure, 0);
      // Kept under the staff as well as under staff 0, so the same question next time is answered
      // by the first lookup. A duration of 0 isn't kept under either.
      if (answer) KivRunCache::Keep(KivRunCache::Question::kMeasureDuration, answer, measure, staff);
      return answer;
    }
  }
  const int32_t answer = KivCallHost(KIV_HOST(FX_GetMeasureDuration), int32_t{0}, measure, staff);
  if (answer) KivRunCache::Keep(KivRunCache::Question::kMeasureDuration, answer, measure, staff);
  return answer;
}
uint16_t FX_GetKeySig(uint16_t measure, uint16_t staff, uint16_t flag, uint32_t zero) {
  int32_t kept = 0;
  if (KivRunCache::Answer(KivRunCache::Question::kKeySig, &kept, measure, staff, flag))
    return static_cast<uint16_t>(kept);
  const uint16_t answer = KivCallHost(KIV_HOST(FX_GetKeySig), uint16_t{0}, measure, staff, flag, zero);
  // Unlike a duration or a slot, a 0 is kept here too. The flag belongs to the question, so
  // answers for different flags don't mix; the last argument doesn't, and a call differing only in
  // it gets the kept answer.
  KivRunCache::Keep(KivRunCache::Question::kKeySig, answer, measure, staff, flag);
  return answer;
}
int16_t FX_GetMaxLayers() {
  int32_t kept = 0;
  if (KivRunCache::Answer(KivRunCache::Question::kMaxLayers, &kept)) return static_cast<int16_t>(kept);
  // A host without the function gives 4, and that is kept like a real answer.
  const int16_t answer = KivCallHost(KIV_HOST(FX_GetMaxLayers), int16_t{4});
  KivRunCache::Keep(KivRunCache::Question::kMaxLayers, answer);
  return answer;
}
uint16_t FX_GetShowLayer(uint16_t layer) {
  int32_t kept = 0;
  if (KivRunCache::Answer(KivRunCache::Question::kShowLayer, &kept, layer))
    return static_cast<uint16_t>(kept);
  // A hidden layer isn't kept either: a host that couldn't answer also answers 0.
  const uint16_t answer = KivCallHost(KIV_HOST(FX_GetShowLayer), uint16_t{0}, layer);
  if (answer) KivRunCache::Keep(KivRunCache::Question::kShowLayer, answer, layer);
  return answer;
}
void FX_UpdateLayout(uint16_t arg, uint32_t zero) {
  KivRunCache::Drop();
  KivCallHostVoid(KIV_HOST(FX_UpdateLayout), arg, zero);
}
namespace {

// Measures inserted or deleted may change every answer kept but the current part: the host's edit of the
// measures never makes another part current.
void DropAllButThePart() {
  int32_t part = 0;
  // Read before the drop, which would take it away. When no part was kept, none is put back;
  // keeping the initial 0 would claim a current part nobody had asked for.
  const bool keepPart = KivRunCache::Answer(KivRunCache::Question::kCurrentPart, &part);
  KivRunCache::Drop();
  if (keepPart) KivRunCache::Keep(KivRunCache::Question::kCurrentPart, part);
}

}  // namespace

uint16_t FX_InsertMeasures(uint16_t measure, uint16_t count, uint16_t one) {
  // Measure numbers from the changed place on mean other measures afterwards, so answers kept by
  // measure, such as durations and key signatures, can't stay.
  DropAllButThePart();
  return KivCallHost(KIV_HOST(FX_InsertMeasures), uint16_t{0}, measure, count, one);
}
uint16_t FX_DeleteMeasures(uint16_t first, uint16_t count, uint16_t one) {
  DropAllButThePart();
  return KivCallHost(KIV_HOST(FX_DeleteMeasures), uint16_t{0}, first, count, one);
}
void FX_RedrawMusic(EREGION* area) {
  KivCallHostVoid(KIV_HOST(FX_RedrawMusic), area);
}
uint16_t FX_AutoNumberedName_UTF16(uint16_t textId, uint16_t staff, char16_t* name, int16_t capacity,
                                   uint32_t zero) {
  return KivCallHost(KIV_HOST(FX_AutoNumberedName_UTF16), uint16_t{0}, textId, staff, name, capacity, zero);
}
uint16_t FX_GetMeasureNumberString(uint16_t measure, char16_t* text, uint16_t length, uint16_t one,
                                   uint32_t zero) {
  return KivCallHost(KIV_HOST(FX_GetMeasureNumberString), uint16_t{0}, measure, text, length, one, zero);
}

// Callers must be ready for a null frame, which is also the answer when the host lacks the
// function.
void* FX_LoadTGF(uint16_t list, uint16_t slot, uint16_t measure, uint16_t layer, uint16_t one) {
  return KivCallHost(KIV_HOST(FX_LoadTGF), static_cast<void*>(nullptr), list, slot, measure, layer, one);
}
void FX_FreeTGF(void* frame) {
  KivCallHostVoid(KIV_HOST(FX_FreeTGF), frame);
}
int32_t FX_GetTGFDuration(void* frame) {
  return KivCallHost(KIV_HOST(FX_GetTGFDuration), int32_t{0}, frame);
}
uint16_t FX_RebeamRegion(EREGION* region, uint32_t zero) {
  // A region can span many staves and measures, so the frames are reported changed as a whole
  // rather than for one staff measure as when a single frame is saved. Both steps come before the
  // host changes the beams.
  KivStepMemo::Drop();
  KivRunCache::FramesChanged();
  return KivCallHost(KIV_HOST(FX_RebeamRegion), uint16_t{0}, region, zero);
}

uint16_t FX_GetEntryMetrics(uint16_t measure, uint16_t staff, uint32_t entry, void* metrics, void* second,
                            uint16_t zero) {
  return KivCallHost(KIV_HOST(FX_GetEntryMetrics), uint16_t{0}, measure, staff, entry, metrics, second, zero);
}
uint16_t FX_GetEntryMetrics2014(uint16_t key1, uint16_t key2, uint32_t entry, void* object, void* result,
                                int16_t flag) {
  return KivCallHost(KIV_HOST(FX_GetEntryMetrics2014), uint16_t{0}, key1, key2, entry, object, result, flag);
}
void FX_FreeMeasureMetrics(void* metrics) {
  KivCallHostVoid(KIV_HOST(FX_FreeMeasureMetrics), metrics);
}
// Staff comes before measure here, but FX_GetEntryMetrics takes measure before staff. Both are
// 16-bit numbers, so the compiler won't notice a swap.
uint16_t FX_GetMeasureMetrics(uint16_t staff, uint16_t measure, void* metrics, uint16_t mode) {
  return KivCallHost(KIV_HOST(FX_GetMeasureMetrics), uint16_t{0}, staff, measure, metrics, mode);
}
uint16_t FX_GetTGFEntryMetrics(void* frame, void* entries, void* measure, uint32_t zero) {
  return KivCallHost(KIV_HOST(FX_GetTGFEntryMetrics), uint16_t{0}, frame, entries, measure, zero);
}
void FX_FreeEntryMetrics(void* metrics) {
  KivCallHostVoid(KIV_HOST(FX_FreeEntryMetrics), metrics);
}
// The fallback 0 also ends the scan over font numbers in the lookup by document, which stops at
// the first answer that isn't above 0.
int16_t FX_FontNumToName_UTF16(uint16_t font, char16_t* name, uint32_t capacity) {
  return KivCallHost(KIV_HOST(FX_FontNumToName_UTF16), int16_t{0}, font, name, capacity);
}
uint8_t FX_IsSMuFLFont(uint16_t font) {
  // Called directly because KivCallHost would append the version word, which this host function
  // doesn't take.
  FX_IsSMuFLFont_t* function = KIV_HOST(FX_IsSMuFLFont);
  return function ? function(font) : 0;
}
// 0xFFFF keeps a missing function apart from a host that answers 0 for the name. The lookup by
// document scans the fonts only after a 0.
uint16_t FX_FontNameToNum_UTF16(const char16_t* name) {
  return KivCallHost(KIV_HOST(FX_FontNameToNum_UTF16), uint16_t{0xFFFF}, name);
}
void FX_GetTextMetrics_UTF16(const char16_t* text, void* font, uint32_t length, double size, void* metrics) {
  constexpr std::size_t kTextMetricsSize = 80;
  auto* function = KIV_HOST(FX_GetTextMetrics_UTF16);
  if (!function) {
    // The host's answer is the record itself, so without the function it is cleared; the caller
    // then reads zero measures instead of whatever the buffer held.
    if (metrics) std::memset(metrics, 0, kTextMetricsSize);
    return;
  }
  function(text, font, length, size, metrics, kKivInterfaceVersion);
}
const char16_t* FX_GetSyllable_UTF16(void* lyric, uint32_t kind, uint32_t syllable, char16_t* text) {
  return KivCallHost(KIV_HOST(FX_GetSyllable_UTF16), static_cast<const char16_t*>(nullptr), lyric, kind,
                     syllable, text);
}
const char16_t* FX_ParseCaretCommand_UTF16(const char16_t* text, uint16_t* error, uint32_t rawTextTag,
                                           void* fontState) {
  return KivCallHost(KIV_HOST(FX_ParseCaretCommand_UTF16), static_cast<const char16_t*>(nullptr), text, error,
                     rawTextTag, fontState);
}

void FX_Dialog(uint16_t resourceId, FXDialogProc proc, HWND parent, uint16_t runFlags, void* dialog) {
  KivCallHostVoid(KIV_HOST(FX_Dialog), resourceId, proc, parent, runFlags, dialog);
  // Dropped once the dialog has closed, so that answers kept while its procedure was running go as
  // well.
  KivRunCache::Drop();
}
uint16_t FX_EndDialog(HWND dialog) {
  return KivCallHost(KIV_HOST(FX_EndDialog), uint16_t{0}, dialog);
}
uint16_t FX_EnableDlgItem(HWND dialog, uint32_t control, uint16_t enable) {
  return KivCallHost(KIV_HOST(FX_EnableDlgItem), uint16_t{0}, dialog, control, enable);
}
void FX_SetDlgFocus(HWND dialog, uint32_t control) {
  KivCallHostVoid(KIV_HOST(FX_SetDlgFocus), dialog, control);
}
// An answer of 0 may be the item's value or mean that the host lacks the function; the two can't
// be told apart here.
int32_t FX_GetDlgItemVal(HWND dialog, uint32_t control, uint16_t flag) {
  return KivCallHost(KIV_HOST(FX_GetDlgItemVal), int32_t{0}, dialog, control, flag);
}
void FX_SetDlgItemVal(HWND dialog, uint32_t control, uint16_t flag, uint32_t value) {
  KivCallHostVoid(KIV_HOST(FX_SetDlgItemVal), dialog, control, flag, value);
}
int32_t FX_GetDlgCntlVal(HWND dialog, uint32_t control, uint32_t zero1, uint32_t zero2) {
  return KivCallHost(KIV_HOST(FX_GetDlgCntlVal), int32_t{0}, dialog, control, zero1, zero2);
}
void FX_SetDlgCntlVal(HWND dialog, uint32_t control, uint32_t zero, uint32_t value) {
  KivCallHostVoid(KIV_HOST(FX_SetDlgCntlVal), dialog, control, zero, value);
}
// Without the host function the value is left untouched, so the caller should set it beforehand or
// test the answer.
uint16_t FX_GetDlgItemUser(HWND dialog, uint32_t control, uint16_t flag, double* value) {
  return KivCallHost(KIV_HOST(FX_GetDlgItemUser), uint16_t{0}, dialog, control, flag, value);
}
void FX_SetDlgItemUser(HWND dialog, uint32_t control, uint16_t flag, double value) {
  KivCallHostVoid(KIV_HOST(FX_SetDlgItemUser), dialog, control, flag, value);
}
// Nothing is returned and a missing function leaves the buffer as it was, so a caller that reads
// the text afterwards should start with an empty one.
void FX_GetDlgString_UTF16(HWND dialog, uint32_t control, char16_t* text, uint16_t capacity) {
  KivCallHostVoid(KIV_HOST(FX_GetDlgString_UTF16), dialog, control, text, capacity);
}
uint16_t FX_SetDlgString_UTF16(HWND dialog, uint32_t control, const char16_t* text) {
  return KivCallHost(KIV_HOST(FX_SetDlgString_UTF16), uint16_t{0}, dialog, control, text);
}
void FX_ShowHideDlgItem(HWND dialog, uint32_t control, uint16_t show) {
  KivCallHostVoid(KIV_HOST(FX_ShowHideDlgItem), dialog, control, show);
}
void FX_SetTimer(HWND dialog, uint16_t timer, uint32_t milliseconds) {
  KivCallHostVoid(KIV_HOST(FX_SetTimer), dialog, timer, milliseconds);
}
void FX_KillTimer(HWND dialog, uint16_t timer) {
  KivCallHostVoid(KIV_HOST(FX_KillTimer), dialog, timer);
}

// The whole region is thrown away here, yet the call isn't without effect: FX_GetCurERegions may
// keep the document's last measure from it.
uint16_t GetSelectedRegion(EREGION* selection) {
  uint64_t unused = 0;
  EREGION whole{};
  return FX_GetCurERegions(&unused, selection, &whole);
}

void GetDocumentRegion(EREGION* wholeDocument) {
  uint64_t unused = 0;
  EREGION selection{};
  FX_GetCurERegions(&unused, &selection, wholeDocument);
}

EREGION GetCurrentERegion() {
  uint64_t unused = 0;
  EREGION selection{};
  EREGION whole{};
  // Both regions start zeroed, so a host without the function yields an empty region rather than
  // stray values.
  return FX_GetCurERegions(&unused, &selection, &whole) ? selection : whole;
}

EREGION GetWholeDocumentERegion() {
  EREGION whole{};
  GetDocumentRegion(&whole);
  return whole;
}

uint16_t GetDocumentFileName(uint16_t document, char16_t* name, uint32_t capacity) {
  constexpr std::size_t kPathUnits = 260;
  char16_t path[kPathUnits] = {};
  uint16_t answer = FX_GetDocumentPath(document, path);
  // A null name or a capacity of 0 still passes on the host's answer, with nothing written. The
  // test for 0 also protects the copy below, where capacity - 1 would wrap round to the largest
  // 32-bit number.
  if (!answer || !name || capacity == 0) return answer;
  // Ends the path within the array even if the host filled its last unit, so the scan for
  // backslashes stops there.
  path[kPathUnits - 1] = 0;
  // Moves past each backslash in turn and so ends after the last one. For C:\Scores\Song.txt it
  // stops at the S of Song.txt; with a capacity of 5 the loop below copies the four units of Song
  // and the terminator takes the fifth.
  const char16_t* start = path;
  for (const char16_t* p = path; *p; ++p)
    if (*p == u'\\') start = p + 1;
  std::size_t length = 0;
  while (start[length] && length < capacity - 1) {
    name[length] = start[length];
    ++length;
  }
  name[length] = 0;
  return answer;
}
