// Warble's conversion: resolving the parentheses, the walk over the grace notes of the region, and the
// alignment of the trill-to notes after it.
#include <algorithm>
#include <new>
#include <string>
#include <tuple>
#include <vector>

#include "library/base/KivErrors.h"
#include "library/base/KivFx.h"
#include "library/enigma/KivEnigmaCache.h"
#include "library/framework/KivAlert.h"
#include "library/measures/KivGfhold.h"
#include "library/measures/KivMeas.h"
#include "library/measures/KivTextExpression.h"
#include "library/notes/KivEntryMetrics.h"
#include "library/shapes/KivArticulationDefinition.h"
#include "plugins/warble/Warble.h"
#include "plugins/warble/WarbleGeometry.h"
#include "plugins/warble/WarbleNoArticulation.h"

namespace {

constexpr char kArticulationContext[] = "short __cdecl Warble::GetArticulationFor(const unsigned long,short &) const";
constexpr char kAlignmentContext[] = "short __cdecl Warble::DoAlignment(void)";
// A frame holder whose cell the walks pass over.
constexpr uint16_t kSkippedCell = 0x40;
// The record a frame that can't be loaded names.
constexpr uint32_t kFrameTag = KivTag("FGTa");

}  // namespace

WarbleNoArticulation* WarbleNoArticulation::Clone() const {
  return new (std::nothrow) WarbleNoArticulation(*this);
}

KivVarString WarbleNoArticulation::MessageText() const {
  char text[8] = {};
  const uint32_t c = character_;
  if (c < 0x80) {
    text[0] = static_cast<char>(c);
  } else if (c < 0x800) {
    text[0] = static_cast<char>(0xC0 | (c >> 6));
    text[1] = static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    text[0] = static_cast<char>(0xE0 | (c >> 12));
    text[1] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    text[2] = static_cast<char>(0x80 | (c & 0x3F));
  } else if (c <= 0x10FFFF) {
    text[0] = static_cast<char>(0xF0 | (c >> 18));
    text[1] = static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    text[2] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    text[3] = static_cast<char>(0x80 | (c & 0x3F));
  }
  return KivVarString::Format(Message(), text);
}

int32_t Warble::ReferenceEdge(const KivEntryMetrics& metrics) {
  const EEntryMetricsHeader& h = metrics.Record().header;
  return h.heads.top <= h.stem.top && h.heads.bottom < h.stem.bottom ? h.heads.left : h.stem.left;
}

uint16_t Warble::DoPlugIn(EREGION*, EREGION*) {
  return RunConversion();
}

uint16_t Warble::RunConversion() {
  cancelled_ = 0;
  marker_ = 0;
  if (Config().flagStride) {
    KivTextExpression marker;
    if (KivTextExpression::FindIgnoreGraceNotesMarker(marker)) marker_ = marker.Cmper1();
  }
  uint8_t record[kLinksBytes] = {};
  bool leftManual = false, rightManual = false;
  if (!GetArticulationFor(Config().leftCharacter, left_, &leftManual) ||
      (!Config().repositionOnly && !GetArticulationFor(Config().rightCharacter, right_, &rightManual))) {
    LoadLinkedArticulations(record, left_, right_);
    cancelled_ = 1;
    return 0;
  }
  alignment_.clear();
  converted_.clear();
  ledgerLines_ = KivLedgerLines();
  const uint16_t result = ProcessAllOpenDocuments(KivDriverArguments{2, 1, 1, 1, -1, KivTextExpression::kWarbleSkip, 0});
  if (!cancelled_ && !DoAlignment()) cancelled_ = 1;
  if (Config().repositionOnly) return result;
  // The definitions just resolved are stored as the links when they place themselves manually (known from
  // their resolution: no second read that a refused load could turn into an unlink).
  if (!cancelled_ && !KivException::IsPending()) {
    if (!StoreLinkedArticulations(leftManual ? left_ : 0, rightManual ? right_ : 0, false) &&
        KivException::IsPending())
      return 0;  // the host refused the store: the run is undone with the error shown
  } else {
    LoadLinkedArticulations(record, left_, right_);
  }
  return result;
}

uint16_t Warble::ProcessDocument(EREGION* region, uint32_t mode, uint16_t staffFlag, uint16_t measureFlag,
                                 int16_t layerFlag, int16_t firstMeasure, uint32_t markerMask,
                                 uint16_t skipMultimeasureRests, uint16_t* continueFlag) {
  const uint16_t result = KivModeless::ProcessDocument(region, mode, staffFlag, measureFlag, layerFlag, firstMeasure,
                                                       markerMask, skipMultimeasureRests, continueFlag);
  // A walk that an entry stopped is a failed run.
  if (continueFlag && !*continueFlag) cancelled_ = 1;
  return result;
}

uint16_t Warble::GetArticulationFor(uint32_t character, uint16_t& number, bool* manual) {
  const WarbleConfig c = Config();
  bool placedManually = false;
  if (!manual) manual = &placedManually;
  *manual = false;
  if (number != 0) {
    KivArticulationDefinition linked(static_cast<int16_t>(number));
    if (!linked.Load()) {
      number = 0;
    } else if (!c.repositionOnly && !HasManualPositioning(linked)) {
      const uint16_t answer =
          ShowDontShowAgainAlert(this, window_ ? window_ : hostWindow_, KivAlert::kYesNo, IDS_WARBLE_MAKE_MANUAL);
      if (answer == IDYES) {
        MakeManual(linked);
        if (linked.Save()) {
          *manual = true;
          return 1;
        }
        KivException::Raise(KivSaveEDataFailed(kArticulationContext, linked.Tag()));
        number = 0;
        return 0;
      }
      // Refused: unlinked for this run; the character is matched or made below.
      number = 0;
    } else {
      *manual = HasManualPositioning(linked);
      return 1;
    }
  }
  // A definition that shows the character in the settings' font, in both positions.
  uint16_t font = 0;
  if (!c.fontZero) {
    const std::string name = settings_.FontName();
    const KivVarStringUtf16 wide(name.c_str());
    const uint16_t found = FX_FontNameToNum_UTF16(FX_GetCurrentEnigmaDocument(), wide.Text());
    font = found == 0xFFFF ? 0 : found;
  }
  KivArticulationDefinition wanted(-1);
  EDTArticulationDefinition25_6& t = wanted.Record();
  t.mainChar = character;
  t.flippedChar = character;
  t.mainFont = font;
  t.word6 = static_cast<uint16_t>(c.fontSize);
  t.word8 = c.fontStyle;
  t.flippedFont = font;
  t.word18 = static_cast<uint16_t>(c.fontSize);
  t.word20 = c.fontStyle;
  KivEnigmaCache cache(FX_GetCurrentEnigmaDocument(), static_cast<uint16_t>(FX_GetCurrentPartID()), 0);
  KivArticulationDefinition candidate(0);
  bool more = candidate.Load() != 0;
  if (more && candidate.Cmper1() == 0 && candidate.IsSame(wanted, cache)) {
    number = 0;
    return 1;
  }
  for (more = candidate.LoadNext() != 0; more; more = candidate.LoadNext() != 0)
    if (candidate.IsSameExact(wanted, cache)) {
      number = candidate.Cmper1();
      *manual = HasManualPositioning(candidate);
      return 1;
    }
  if (c.repositionOnly) {
    KivException::Raise(WarbleNoArticulation(IDS_WARBLE_NO_MATCH, kArticulationContext, character));
    return 0;
  }
  if (!wanted.Commit() || !wanted.IsLoaded()) {
    KivException::Raise(WarbleNoArticulation(IDS_WARBLE_CANNOT_CREATE, kArticulationContext, character));
    return 0;
  }
  number = wanted.Cmper1();
  *manual = HasManualPositioning(wanted);
  return 1;
}

uint16_t Warble::DoAlignment() {
  if (alignment_.empty()) return 1;
  const int16_t layers = std::max<int16_t>(FX_GetMaxLayers(), 0);
  const int16_t duration = Config().graceDuration;
  // A trill-to note of a main note that more than one leads to: its entry number, its node, and its edge
  // and scale as drawn after its conversion.
  struct Drawn {
    uint32_t entry;
    AlignmentNode* node;
    int32_t edge;
    double scale;
  };
  // Those notes by their frame (staff, measure, layer); and each staff measure that was converted in.
  std::map<std::tuple<uint16_t, uint16_t, uint16_t>, std::vector<Drawn>> drawn;
  std::vector<std::pair<uint16_t, uint16_t>> staffMeasures;
  // The nodes of one staff's measure stand together in the map: its frames are read once for them all, and
  // only when a main note there has several trill-to notes to line up (a lone one is where it lines up).
  for (auto group = alignment_.begin(); group != alignment_.end();) {
    const uint16_t list = std::get<0>(group->first);
    const uint16_t slot = std::get<1>(group->first);
    const uint16_t measure = std::get<2>(group->first);
    auto end = group;
    bool lineUp = false;
    while (end != alignment_.end() && std::get<0>(end->first) == list && std::get<1>(end->first) == slot &&
           std::get<2>(end->first) == measure) {
      lineUp = lineUp || end->second.graces > 1;
      ++end;
    }
    // The staff and the frames of a measure whose notes were just converted are there: when the host
    // can't give them, the notes would stay half lined up, and the run fails instead.
    const uint16_t staff = slot != 0 ? FX_SlotToInst(slot, list) : 0;
    if (staff == 0) {
      KivException::Raise(KivStaffMappingError(kAlignmentContext));
      return 0;
    }
    staffMeasures.emplace_back(staff, measure);
    if (!lineUp) {
      group = end;
      continue;
    }
    std::vector<uint16_t> frames(static_cast<std::size_t>(layers), 0);
    uint16_t flags = 0;
    if (!KivGfhold::ReadFrames(static_cast<int16_t>(staff), static_cast<int16_t>(measure), frames.data(), layers,
                               &flags)) {
      if (!KivException::IsPending()) KivException::Raise(KivLoadEDataFailed(kAlignmentContext, KivGfholdBase::kTag));
      return 0;
    }
    for (int16_t layer = 0; !(flags & kSkippedCell) && layer < layers; ++layer) {
      if (frames[static_cast<std::size_t>(layer)] == 0) continue;
      KivTGFPtr frame(staff, measure, static_cast<uint16_t>(layer));
      if (!frame.Frame()) {
        if (!KivException::IsPending()) KivException::Raise(KivLoadEDataFailed(kAlignmentContext, kFrameTag));
        return 0;
      }
      for (int16_t i = 0; i < frame.EntryCount(); ++i) {
        KivEntryPtr entry = frame.EntryAt(i);
        const EXENTRY* record = entry.Entry();
        if (!(record->flags & kEntryGrace) || record->duration != duration) continue;
        if (!converted_.count(entry.EntryNumber())) continue;
        int32_t at = static_cast<int32_t>(record->elapsed);
        if (record->flags & kEntryVoice2) {
          const KivEntryPtr main = entry.FindMainEntry();
          if (!main.IsEmpty()) at = static_cast<int32_t>(main.Entry()->elapsed);
        }
        const auto node = alignment_.find({list, slot, measure, at});
        if (node == alignment_.end() || node->second.graces < 2) continue;
        const KivEntryMetrics metrics(entry, KivEntryMetrics::kQuiet);
        if (!metrics.IsLoaded()) continue;
        const int32_t edge = ReferenceEdge(metrics);
        node->second.edge = std::max(node->second.edge, edge);
        drawn[{staff, measure, static_cast<uint16_t>(layer)}].push_back(
            {entry.EntryNumber(), &node->second, edge, warble::ScaleOf(metrics)});
      }
    }
    group = end;
  }
  // Each note short of its node's edge is moved onto it, in the frames that hold such a note.
  for (const auto& [key, notes] : drawn) {
    if (std::none_of(notes.begin(), notes.end(), [](const Drawn& d) { return d.edge != d.node->edge; })) continue;
    KivTGFPtr frame(std::get<0>(key), std::get<1>(key), std::get<2>(key));
    if (!frame.Frame()) {
      if (!KivException::IsPending()) KivException::Raise(KivLoadEDataFailed(kAlignmentContext, kFrameTag));
      return 0;
    }
    bool changed = false;
    for (int16_t i = 0; i < frame.EntryCount(); ++i) {
      KivEntryPtr entry = frame.EntryAt(i);
      const auto note = std::find_if(notes.begin(), notes.end(),
                                     [&entry](const Drawn& d) { return d.entry == entry.EntryNumber(); });
      if (note == notes.end() || note->edge == note->node->edge) continue;
      EXENTRY* record = entry.Entry();
      record->positionAdjust = warble::Clamp16(
          record->positionAdjust + warble::Unscaled(static_cast<double>(note->node->edge) - note->edge, note->scale));
      changed = true;
    }
    if (changed && !frame.SaveTGF()) {
      KivException::Raise(KivAppError(kAlignmentContext, "Unable to save TGF."));
      return 0;
    }
  }
  if (marker_ != 0)
    for (const auto& [staff, measure] : staffMeasures) {
      const KivMeas stack(static_cast<int16_t>(measure));
      if (!stack.IsLoaded() || !stack.CreateNewExp(marker_, static_cast<int16_t>(staff))) return 0;
    }
  return 1;
}
