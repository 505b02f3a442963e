// Frames of entries: FX_LoadTGF hands out a fresh copy of a frame of the current document, FX_SaveTGF writes
// one back (new entries get entry numbers, every entry its notes in pitch order and the host's times, which
// are also written into the plug-in's frame), FX_FreeTGF takes a frame back.
#include <algorithm>
#include <cstdio>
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

}  // namespace

STANDIN_FX void* FX_LoadTGF(uint16_t list, uint16_t slot, uint16_t measure, uint16_t layer, uint16_t one,
                            uint32_t version) {
  STANDIN_FX_ENTER(FX_LoadTGF, list, slot, measure, layer, one);
  standin::Document* document = host.CurrentDocument();
  if (!document || layer >= host.MaxLayers()) return nullptr;
  const uint16_t staff = standin::SlotToInst(*document, slot, list, document->CurrentPart());
  const standin::Frame* frame = document->Frames().Find({staff, measure, layer});
  if (staff == 0 || !frame) return nullptr;
  EXTGF2005a header{};
  header.list = list;
  header.slot = slot;
  header.staff = staff;
  header.measure = measure;
  header.layer = layer;
  EXTGF2005a* handed = host.Loaded().Hand(header, frame->entries);
  if (handed) standin::ShowPartFields(*document, document->CurrentPart(), handed->entries, handed->entryCount);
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
