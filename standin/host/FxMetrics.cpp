// Metrics from the host's layout (Metrics.h). Of what they hold the host allocates only the lists of
// attachment points of the 2014 entry metrics, which FX_FreeEntryMetrics takes back; the other frees only
// end the plug-in's use of the records.
#include <cstring>

#include "standin/host/FxFunctions.h"
#include "standin/host/Metrics.h"

namespace {

// The entry, where the host draws it: none when the staff's measure isn't drawn, the entry's layer isn't
// shown, the entry is ignored or part voicing shows none of its notes.
std::optional<standin::EntryDrawing> DrawnEntry(standin::Host& host, uint16_t staff, uint16_t measure,
                                                uint32_t entryNumber) {
  standin::Document* document = host.CurrentDocument();
  if (!document) return std::nullopt;
  standin::FrameKey key;
  std::size_t index = 0;
  const standin::Frame* frame = document->Frames().FindEntry(staff, measure, entryNumber, &key, &index);
  if (!frame || !host.LayerShown(key.layer) || (frame->entries[index].flags & kEntryIgnored))
    return std::nullopt;
  auto place = standin::PlaceOf(*document, staff, measure);
  if (!place) return std::nullopt;
  return standin::DrawEntry(*document, *place, key.layer, frame->entries[index],
                            standin::GraceRank(frame->entries.data(), frame->entries.size(), index));
}

template <typename T>
void Fill(void* out, const T& value, std::size_t size = sizeof(T)) {
  if (out) std::memcpy(out, &value, size);
}

}  // namespace

STANDIN_FX uint16_t FX_GetMeasureMetrics(uint16_t staff, uint16_t measure, void* metrics, uint16_t mode,
                                         uint32_t version) {
  STANDIN_FX_ENTER(FX_GetMeasureMetrics, staff, measure, metrics, mode);
  standin::Document* document = host.CurrentDocument();
  auto place = document ? standin::PlaceOf(*document, staff, measure) : std::nullopt;
  if (!place || !metrics) return 0;
  Fill(metrics, standin::MeasureMetricsOf(*place));
  return 1;
}

STANDIN_FX void FX_FreeMeasureMetrics(void* metrics, uint32_t version) {
  STANDIN_FX_ENTER(FX_FreeMeasureMetrics, metrics);
}

STANDIN_FX uint16_t FX_GetEntryMetrics(uint16_t measure, uint16_t staff, uint32_t entry, void* metrics,
                                       void* second, uint16_t zero, uint32_t version) {
  STANDIN_FX_ENTER(FX_GetEntryMetrics, measure, staff, entry, metrics, second, zero);
  auto drawing = DrawnEntry(host, staff, measure, entry);
  if (!drawing || !metrics) return 0;
  Fill(metrics, standin::OlderForm(*drawing));
  Fill(second, standin::MeasureMetricsOf(*standin::PlaceOf(*host.CurrentDocument(), staff, measure)),
       sizeof(EMeasureMetrics));
  return 1;
}

// The two keys are the staff and the measure.
STANDIN_FX uint16_t FX_GetEntryMetrics2014(uint16_t key1, uint16_t key2, uint32_t entry, void* object,
                                           void* result, int16_t flag, uint32_t version) {
  STANDIN_FX_ENTER(FX_GetEntryMetrics2014, key1, key2, entry, object, result, flag);
  auto drawing = DrawnEntry(host, key1, key2, entry);
  if (!drawing || !object) return 0;
  EEntryMetrics2014 metrics = standin::NewerForm(*drawing);
  metrics.attachments = host.Loaded().HandList(object, drawing->attachments);
  metrics.attachmentCount = static_cast<uint32_t>(drawing->attachments.size());
  Fill(object, metrics);
  Fill(result, standin::MeasureMetricsOf(*standin::PlaceOf(*host.CurrentDocument(), key1, key2)));
  return 1;
}

// Takes back the lists of attachment points handed out with the 2014 entry metrics at that address.
STANDIN_FX void FX_FreeEntryMetrics(void* metrics, uint32_t version) {
  STANDIN_FX_ENTER(FX_FreeEntryMetrics, metrics);
  host.Loaded().FreeLists(metrics);
}

// Per entry of the frame (as the plug-in holds it) its older metrics (zero for an ignored entry), and the
// measure's; 0 when the host draws nothing of the frame (its staff's measure or its layer).
STANDIN_FX uint16_t FX_GetTGFEntryMetrics(void* frame, void* entries, void* measure, uint32_t zero,
                                          uint32_t version) {
  STANDIN_FX_ENTER(FX_GetTGFEntryMetrics, frame, entries, measure, zero);
  standin::Document* document = host.CurrentDocument();
  const auto* tgf = static_cast<const EXTGF2005a*>(frame);
  if (!document || !tgf || !host.LayerShown(tgf->layer)) return 0;
  auto place = standin::PlaceOf(*document, tgf->staff, tgf->measure);
  if (!place) return 0;
  Fill(measure, standin::MeasureMetricsOf(*place), sizeof(EMeasureMetrics));
  auto* out = static_cast<EEntryMetrics*>(entries);
  for (int16_t i = 0; out && tgf->entries && i < tgf->entryCount; ++i) {
    const EXENTRY& entry = tgf->entries[i];
    const int rank = standin::GraceRank(tgf->entries, static_cast<std::size_t>(tgf->entryCount),
                                        static_cast<std::size_t>(i));
    auto drawing = (entry.flags & kEntryIgnored) ? std::nullopt
                                                 : standin::DrawEntry(*document, *place, tgf->layer, entry, rank);
    out[i] = drawing ? standin::OlderForm(*drawing) : EEntryMetrics{};
  }
  return 1;
}
