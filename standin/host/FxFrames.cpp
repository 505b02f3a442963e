// Frames of entries: FX_LoadTGF hands out a fresh copy of a frame of the current document (a layer without
// music of an existing staff and measure comes as a frame without entries), FX_SaveTGF writes one back (new
// entries get entry numbers, every entry its notes in pitch order and the host's times, which are also
// written into the plug-in's frame), FX_FreeTGF takes a frame back. Between load and save the host edits
// the frame it handed out on request: FX_InsertEXENTRY and FX_DeleteEXENTRY insert and delete entries (an
// inserted entry is all zero but for the entry number the host gives it), FX_ReduceEntries tidies the frame
// (here: the host's times put back), each leaving the host's times in the frame; FX_GetTGFDuration answers
// the time the frame's entries fill as they stand (their note values and tuplets).
#include <algorithm>
#include <cstdio>
#include <optional>
#include <utility>
#include <vector>

#include "standin/host/FxFunctions.h"
#include "standin/host/Measures.h"
#include "standin/host/PartFields.h"
#include "standin/host/MusicTags.h"
#include "standin/host/Staves.h"

namespace {

constexpr int16_t kMostEntries = 4096;

void Refuse(standin::Host& host, const char* function, const char* why) {
  char text[160];
  std::snprintf(text, sizeof text, "%s: %s", function, why);
  host.Violation(text);
}

// The entries of a frame the host handed out, or none (a violation noted) for another frame or one whose
// entry array doesn't match its count.
std::optional<std::vector<EXENTRY>> HandedEntries(standin::Host& host, const char* function,
                                                  const void* frame) {
  const auto* tgf = static_cast<const EXTGF2005a*>(frame);
  if (!tgf || !host.Loaded().Holds(tgf)) {
    Refuse(host, function, "a frame that the host didn't hand out");
    return std::nullopt;
  }
  const int16_t count = tgf->entryCount;
  if (count < 0 || count > kMostEntries || (count > 0 && !tgf->entries)) {
    Refuse(host, function, "a frame whose entry array doesn't match its entry count");
    return std::nullopt;
  }
  return std::vector<EXENTRY>(tgf->entries, tgf->entries + count);
}

// Puts the entries into the handed-out frame with the host's times.
void PutBack(standin::Host& host, standin::Document& document, void* frame, std::vector<EXENTRY> entries) {
  standin::Retime(document.Records(), entries);
  host.Loaded().Replace(static_cast<EXTGF2005a*>(frame), entries);
}

}  // namespace

STANDIN_FX void* FX_LoadTGF(uint16_t list, uint16_t slot, uint16_t measure, uint16_t layer, uint16_t one,
                            uint32_t version) {
  STANDIN_FX_ENTER(FX_LoadTGF, list, slot, measure, layer, one);
  standin::Document* document = host.CurrentDocument();
  if (!document || layer >= host.MaxLayers()) return nullptr;
  const uint16_t staff = standin::SlotToInst(*document, slot, list, document->CurrentPart());
  if (staff == 0 || measure < 1 || measure > standin::MeasureCount(*document)) return nullptr;
  const standin::Frame* frame = document->Frames().Find({staff, measure, layer});
  EXTGF2005a header{};
  header.list = list;
  header.slot = slot;
  header.staff = staff;
  header.measure = measure;
  header.layer = layer;
  EXTGF2005a* handed = host.Loaded().Hand(header, frame ? frame->entries : std::vector<EXENTRY>());
  if (handed)
    standin::ShowPartFields(*document, document->CurrentPart(), handed->entries, handed->entryCount);
  return handed;
}

STANDIN_FX uint16_t FX_SaveTGF(void* frame, uint32_t version) {
  STANDIN_FX_ENTER(FX_SaveTGF, frame);
  if (host.TakeRefusal("FX_SaveTGF")) return 0;
  standin::Document* document = host.CurrentDocument();
  auto* tgf = static_cast<EXTGF2005a*>(frame);
  if (!document || !tgf) return 0;
  if (!host.Loaded().Holds(tgf)) {
    Refuse(host, "FX_SaveTGF", "a frame that the host didn't hand out");
    return 0;
  }
  const int16_t count = tgf->entryCount;
  EXENTRY* array = tgf->entries;
  if (count < 0 || count > kMostEntries || (count > 0 && !array)) {
    Refuse(host, "FX_SaveTGF", "a frame whose entry array doesn't match its entry count");
    return 0;
  }
  const uint16_t staff = tgf->staff, measure = tgf->measure, layer = tgf->layer;
  if (layer >= host.MaxLayers() || measure < 1 || measure > standin::MeasureCount(*document) ||
      !document->Records().Find(standin::tags::kStaff, standin::RecordKey{staff, -1, 0}))
    return 0;
  std::vector<EXENTRY> entries(array, array + count);
  for (EXENTRY& entry : entries) {
    if (entry.entryNumber == 0) entry.entryNumber = document->Frames().NewEntryNumber();
    if (entry.flags & kEntryNote) standin::OrderNotes(entry);
  }
  standin::Retime(document->Records(), entries);
  const int16_t part = document->CurrentPart();
  const standin::Frame* stored = document->Frames().Find({staff, measure, layer});
  standin::KeepPartFields(*document, part, entries, stored ? &stored->entries : nullptr);
  // The host's numbers and times go back into the plug-in's frame, as the view shows them.
  host.NoteWrite(document->Id(), standin::FrameKey{staff, measure, layer});
  if (const standin::Frame* saved = document->Frames().Put({staff, measure, layer}, std::move(entries))) {
    std::copy(saved->entries.begin(), saved->entries.end(), array);
    standin::ShowPartFields(*document, part, array, static_cast<int16_t>(saved->entries.size()));
  }
  return 1;
}

STANDIN_FX void FX_FreeTGF(void* frame, uint32_t version) {
  STANDIN_FX_ENTER(FX_FreeTGF, frame);
  if (frame && !host.Loaded().Free(static_cast<EXTGF2005a*>(frame)))
    Refuse(host, "FX_FreeTGF", "a frame that the host didn't hand out (or took back already)");
}

STANDIN_FX uint16_t FX_InsertEXENTRY(void* frame, int16_t index, int16_t count, uint32_t version) {
  STANDIN_FX_ENTER(FX_InsertEXENTRY, frame, index, count);
  standin::Document* document = host.CurrentDocument();
  if (!document) return 0;
  auto entries = HandedEntries(host, "FX_InsertEXENTRY", frame);
  if (!entries) return 0;
  if (index < 0 || static_cast<std::size_t>(index) > entries->size() || count < 1 ||
      entries->size() + static_cast<std::size_t>(count) > static_cast<std::size_t>(kMostEntries)) {
    Refuse(host, "FX_InsertEXENTRY", "an index beyond the frame's entries or a count below 1");
    return 0;
  }
  std::vector<EXENTRY> inserted(static_cast<std::size_t>(count), EXENTRY{});
  for (EXENTRY& entry : inserted) entry.entryNumber = document->Frames().NewEntryNumber();
  entries->insert(entries->begin() + index, inserted.begin(), inserted.end());
  PutBack(host, *document, frame, std::move(*entries));
  return 1;
}

STANDIN_FX uint16_t FX_DeleteEXENTRY(void* frame, int16_t index, int16_t count, uint32_t version) {
  STANDIN_FX_ENTER(FX_DeleteEXENTRY, frame, index, count);
  standin::Document* document = host.CurrentDocument();
  if (!document) return 0;
  auto entries = HandedEntries(host, "FX_DeleteEXENTRY", frame);
  if (!entries) return 0;
  if (index < 0 || count < 1 ||
      static_cast<std::size_t>(index) + static_cast<std::size_t>(count) > entries->size()) {
    Refuse(host, "FX_DeleteEXENTRY", "entries beyond the frame's");
    return 0;
  }
  entries->erase(entries->begin() + index, entries->begin() + index + count);
  PutBack(host, *document, frame, std::move(*entries));
  return 1;
}

STANDIN_FX uint16_t FX_ReduceEntries(void* frame, uint32_t version) {
  STANDIN_FX_ENTER(FX_ReduceEntries, frame);
  standin::Document* document = host.CurrentDocument();
  if (!document) return 0;
  auto entries = HandedEntries(host, "FX_ReduceEntries", frame);
  if (!entries) return 0;
  PutBack(host, *document, frame, std::move(*entries));
  return 1;
}

STANDIN_FX int32_t FX_GetTGFDuration(void* frame, uint32_t version) {
  STANDIN_FX_ENTER(FX_GetTGFDuration, frame);
  standin::Document* document = host.CurrentDocument();
  if (!document) return 0;
  auto entries = HandedEntries(host, "FX_GetTGFDuration", frame);
  if (!entries) return 0;
  standin::Retime(document->Records(), *entries);  // the time the entries fill as they now stand
  int64_t end = 0;
  for (const EXENTRY& entry : *entries)
    end = std::max<int64_t>(end, int64_t{entry.elapsed} + entry.actualDuration);
  return static_cast<int32_t>(std::min<int64_t>(end, INT32_MAX));
}
