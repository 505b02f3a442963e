// The library's bindings of the host functions. Each binding looks its host function up once (see
// KivHostBinding), calls it with the interface version word appended and answers what the host answers;
// when the host lacks the function it answers the fallback given here without calling anything. Record
// classes, regions, frames and dialogs reach the host only through these.
#pragma once

#include <cstdint>

#include "library/host/KivFxTypes.h"

// Alerts and selection dialogs. Missing: 0.
uint16_t FX_AlertMessage_UTF16(HWND owner, uint16_t kind, uint32_t stringId, const char16_t* text);
uint16_t FX_SelectionDialog(HWND owner, uint16_t kind, void* item, uint16_t* out);
uint16_t FX_SelectExpressionDialog(HWND owner, void* item, uint16_t* out, void* further);
// The host's font dialog on a font record (EEnigmaFont): nonzero when the user confirmed a font, which the
// record then holds.
uint16_t FX_FontDialog_UTF16(HWND owner, void* font, const char16_t* sample, uint32_t zero1, uint32_t zero2);

// Undoable edits, with the module's nesting counter: an End or Cancel without a matching Start never
// reaches the host. End answers 1 when no edit is open.
void FX_StartFinaleEdit_UTF16(const char16_t* undoText);
uint16_t FX_EndFinaleEdit();
void FX_CancelFinaleEdit();
int32_t KivEditNesting();  // the number of edits opened and not yet ended or cancelled

// Mass edits and progress. Missing: handle 0, progress 0, end does nothing.
FXMassEditHandle FX_StartMassEdit(EREGION* region, uint32_t zero);
uint16_t FX_MassEditProgress(FXMassEditHandle handle, uint16_t position, uint16_t staff, uint16_t measure,
                             int16_t layer);
void FX_EndMassEdit(FXMassEditHandle handle, uint16_t cancelled);

// Documents, parts and views. Missing: 0 (part ids: -1).
uint16_t FX_GetCurrentEnigmaDocument();
uint16_t FX_GetNextEnigmaDocument(uint16_t document);
uint16_t FX_SetCurrentEnigmaDocument(uint16_t document);
uint16_t FX_GetDocumentPath(uint16_t document, char16_t* path);
int16_t FX_GetCurrentPartID();
int16_t FX_GetNextPartID(uint16_t part);
void FX_SetCurrentPartID(int16_t part);
void FX_SetCurrentPartInView(int16_t part);
// The number of linked parts of the current document (the score not counted). Missing: 0.
int16_t FX_CountParts();
// A part's name, with its terminating zero, into a buffer of `capacity` units. Missing: 0, buffer untouched.
uint16_t FX_GetPartName_UTF16(int16_t part, char16_t* name, uint32_t capacity);
uint16_t FX_GetCurrentWindowInfo(FXWindowInfo* info);
uint16_t FX_ExecuteMenuItem(uint32_t command);

// Regions, staves, measures and layers. Missing: 0 (FX_GetMaxLayers: 4).
uint16_t FX_GetCurERegions(uint64_t* unused, EREGION* selection, EREGION* wholeDocument);
void FX_ScrollTo(uint16_t measure, uint16_t staff);
uint16_t FX_SetCurERegion(EREGION* region);
uint16_t FX_SlotToInst(uint16_t slot, uint16_t list);
uint16_t FX_InstToSlot(uint16_t staff, uint16_t list);
int32_t FX_GetMeasureDuration(uint16_t measure, uint16_t staff);
uint16_t FX_GetKeySig(uint16_t measure, uint16_t staff, uint16_t flag, uint32_t zero);
int16_t FX_GetMaxLayers();
uint16_t FX_GetShowLayer(uint16_t layer);
void FX_UpdateLayout(uint16_t arg, uint32_t zero);
// Inserts `count` measure stacks before `measure`, or deletes `count` from `first` on (the third argument is
// always 1). Missing: 0.
uint16_t FX_InsertMeasures(uint16_t measure, uint16_t count, uint16_t one);
uint16_t FX_DeleteMeasures(uint16_t first, uint16_t count, uint16_t one);
void FX_RedrawMusic(EREGION* area);
// The host's automatic name of a staff from a name text block, numbered when several staves share it, into
// a buffer of `capacity` units. Missing: 0, buffer untouched.
uint16_t FX_AutoNumberedName_UTF16(uint16_t textId, uint16_t staff, char16_t* name, int16_t capacity,
                                   uint32_t zero);
// The host's display text of a measure number. Missing: 0.
uint16_t FX_GetMeasureNumberString(uint16_t measure, char16_t* text, uint16_t length, uint16_t one,
                                   uint32_t zero);

// Records. These pass the record's own version word. Loads and saves of the emulated preference tags
// never reach the host: the library serves them from their source records.
uint16_t FX_LoadEData(uint32_t tag, void* key, void* data, uint32_t* size, uint32_t version);
uint16_t FX_SaveEData(uint32_t tag, void* key, void* data, uint32_t size, uint32_t version);
uint16_t FX_CreateEData(uint32_t tag, void* key, void* data, uint32_t size, uint32_t version);
uint16_t FX_DeleteEData(uint32_t tag, void* key, uint32_t version);
uint16_t FX_NextEData(uint32_t tag, void* key, void* data, uint32_t size, uint32_t version);
uint16_t FX_PreviousEData(uint32_t tag, void* key, void* data, uint32_t size, uint32_t version);

// Frames of entries. Missing: no frame, 0.
void* FX_LoadTGF(uint16_t list, uint16_t slot, uint16_t measure, uint16_t layer, uint16_t one);
void FX_FreeTGF(void* frame);
// The calls that change a frame in the host (save it; insert `count` entries before the entry at `index`,
// or at the end for the entry count; delete `count` entries from `index` on; tidy it) hand the host the
// frame as it must receive it: each first normalises it (NormalizeFrameForSave).
uint16_t FX_SaveTGF(void* frame);
uint16_t FX_InsertEXENTRY(void* frame, int16_t index, int16_t count);
uint16_t FX_DeleteEXENTRY(void* frame, int16_t index, int16_t count);
uint16_t FX_ReduceEntries(void* frame);
// The time the frame's entries fill (EDU, the staff's time).
int32_t FX_GetTGFDuration(void* frame);
// The frame (EXTGF2005a) as the host must receive it: every note with an id of its own (a note whose id is 0
// or shared takes a fresh one) mirrored in its flag bits 16-20, the note slots beyond the note count zeroed,
// and an entry without notes given one placeholder note (a rest). Nothing for no frame.
void NormalizeFrameForSave(void* frame);
// Rebeams the music of a region by the host's rules (the second argument is 0).
uint16_t FX_RebeamRegion(EREGION* region, uint32_t zero);

// Metrics, fonts and texts.
uint16_t FX_GetEntryMetrics(uint16_t measure, uint16_t staff, uint32_t entry, void* metrics, void* second,
                            uint16_t zero);
uint16_t FX_GetEntryMetrics2014(uint16_t key1, uint16_t key2, uint32_t entry, void* object, void* result,
                                int16_t flag);
void FX_FreeMeasureMetrics(void* metrics);
uint16_t FX_GetMeasureMetrics(uint16_t staff, uint16_t measure, void* metrics, uint16_t mode);
uint16_t FX_GetTGFEntryMetrics(void* frame, void* entries, void* measure, uint32_t zero);
void FX_FreeEntryMetrics(void* metrics);
int16_t FX_FontNumToName_UTF16(uint16_t font, char16_t* name, uint32_t capacity);
// Called without the version word; missing: 0.
uint8_t FX_IsSMuFLFont(uint16_t font);
// Missing: 0xFFFF.
uint16_t FX_FontNameToNum_UTF16(const char16_t* name);
// The number of a font name in a document (made current for the call): the host's answer, or when the host
// answers 0 the first font whose name is the same, unit for unit; 0xFFFF when the host lacks the function.
uint16_t FX_FontNameToNum_UTF16(uint16_t document, const char16_t* name);
// Missing: the 80 bytes of the metrics record are set to zero.
void FX_GetTextMetrics_UTF16(const char16_t* text, void* font, uint32_t length, double size, void* metrics);
// Missing: none.
const char16_t* FX_GetSyllable_UTF16(void* lyric, uint32_t kind, uint32_t syllable, char16_t* text);
// Parses the caret command at the text (its '^'): font commands update the 22-byte font state
// (KivFontState), the error word becomes nonzero for a command the host cannot parse, and the answer is the
// unit after the command. The raw text's tag tells the host what kind of text it reads. Missing: none (the
// error word is left alone).
const char16_t* FX_ParseCaretCommand_UTF16(const char16_t* text, uint16_t* error, uint32_t rawTextTag,
                                           void* fontState);

// Dialogs the host runs from the plug-in's resources, and their items. Missing: no call, or 0.
void FX_Dialog(uint16_t resourceId, FXDialogProc proc, HWND parent, uint16_t runFlags, void* dialog);
uint16_t FX_EndDialog(HWND dialog);
uint16_t FX_EnableDlgItem(HWND dialog, uint32_t control, uint16_t enable);
void FX_SetDlgFocus(HWND dialog, uint32_t control);
int32_t FX_GetDlgItemVal(HWND dialog, uint32_t control, uint16_t flag);
void FX_SetDlgItemVal(HWND dialog, uint32_t control, uint16_t flag, uint32_t value);
int32_t FX_GetDlgCntlVal(HWND dialog, uint32_t control, uint32_t zero1, uint32_t zero2);
void FX_SetDlgCntlVal(HWND dialog, uint32_t control, uint32_t zero, uint32_t value);
uint16_t FX_GetDlgItemUser(HWND dialog, uint32_t control, uint16_t flag, double* value);
void FX_SetDlgItemUser(HWND dialog, uint32_t control, uint16_t flag, double value);
void FX_GetDlgString_UTF16(HWND dialog, uint32_t control, char16_t* text, uint16_t capacity);
uint16_t FX_SetDlgString_UTF16(HWND dialog, uint32_t control, const char16_t* text);
// Shows (show 1) or hides (show 0) a dialog item. Missing: no call.
void FX_ShowHideDlgItem(HWND dialog, uint32_t control, uint16_t show);
void FX_SetTimer(HWND dialog, uint16_t timer, uint32_t milliseconds);
void FX_KillTimer(HWND dialog, uint16_t timer);

// The current document's selection into the record: nonzero when the host reports one (0 also when the host
// lacks the function); the record is then the selection.
uint16_t GetSelectedRegion(EREGION* selection);
// The whole-document region of the current document into the record, as the host fills it.
void GetDocumentRegion(EREGION* wholeDocument);
// The current selection when the host reports one, else the whole-document region that the host filled.
EREGION GetCurrentERegion();
// The whole-document region of the current document, as the host fills it.
EREGION GetWholeDocumentERegion();

// The file name of a document (the part of its path after the last backslash; the whole path when it has
// none) into a buffer of `capacity` units: at most capacity - 1 units, terminated. Answers the host's answer
// and leaves the buffer alone when the host gave no path.
constexpr uint32_t kKivDocumentNameUnits = 1024;
uint16_t GetDocumentFileName(uint16_t document, char16_t* name, uint32_t capacity = kKivDocumentNameUnits);
