// Find Articulation and Find Expression: the next place, from the selection on, where the chosen
// articulation or expression stands, selected and scrolled to. A search runs to the end of the document,
// then from measure 1 round to the measure it started in, where it stops just before its starting point:
// every place of the document is looked at once. Shift (or the quick-run flag) repeats the last search from
// its hit while the host's selection is the one that hit made.
#include <algorithm>
#include <string>
#include <vector>

#include "library/base/KivAlertMessage.h"
#include "library/base/KivException.h"
#include "library/base/KivFx.h"
#include "library/base/KivUniStringUtil.h"
#include "library/base/KivVarStringUtf16.h"
#include "library/enigma/KivStaffView.h"
#include "library/expressions/KivScoreExpr.h"
#include "library/framework/KivHostMenu.h"
#include "library/framework/KivHostSelectionDialog.h"
#include "library/measures/KivGfhold.h"
#include "library/measures/KivMeas.h"
#include "library/notes/KivEntryPtr.h"
#include "library/notes/KivTGFPtr.h"
#include "library/regions/KivRegion.h"
#include "library/shapes/KivArticulation.h"
#include "plugins/omnibus/Omnibus.h"
#include "plugins/omnibus/OmnibusStrings.h"

namespace {

// The host's tool whose command gives the document a selection to show a hit in.
constexpr uint32_t kSelectionTool = 28;
constexpr int16_t kArticulationDialog = 1;
constexpr int16_t kExpressionDialog = 5;
// The frame holder's flag of a cell the search passes over.
constexpr uint16_t kSkippedCell = 0x0040;
constexpr int16_t kMostLayers = 16;
constexpr uint16_t kTextKind = 1;

// Where a search stands: its last hit, or the place the next search starts from.
struct LastHit {
  uint16_t document = 0;
  uint16_t definition = 0;  // 0: none chosen yet
  uint16_t measure = 0;
  uint16_t slot = 0;  // of staff list 0
  int32_t position = 0;
  int16_t incident = -1;      // -1: before the first
  uint16_t kind = kTextKind;  // Find Expression: 1 text expressions, 0 shape expressions

  void Reset(bool expression) {
    *this = LastHit{};
    document = FX_GetCurrentEnigmaDocument();
    if (!expression) kind = 0;
  }
};
LastHit articulationHit{.kind = 0};
LastHit expressionHit;

// Where (slot, position, incident) stands from the hit's, field by field: 1 after it, -1 before, 0 there.
int Compare(const LastHit& hit, uint16_t slot, int32_t position, int16_t incident) {
  if (slot != hit.slot) return slot > hit.slot ? 1 : -1;
  if (position != hit.position) return position > hit.position ? 1 : -1;
  if (incident != hit.incident) return incident > hit.incident ? 1 : -1;
  return 0;
}
// Whether a place of the measure the search started in counts: after the start on the way out, before it
// once the search came round again.
bool Counts(int compared, bool wrapped) {
  return wrapped ? compared < 0 : compared > 0;
}

std::string Narrow(const KivVarStringUtf16& text) {
  const char16_t* units = text.Text() ? text.Text() : u"";
  std::string narrow(std::char_traits<char16_t>::length(units) * 3 + 1, '\0');
  KivUniStringUtil::UniChar_Utf8encode(narrow.data(), units, narrow.size());
  return narrow.c_str();
}

// Makes sure the host has a selection to show a hit in.
void GiveHostASelection() {
  uint64_t unused = 0;
  EREGION selection{};
  EREGION whole{};
  if (FX_GetCurERegions(&unused, &selection, &whole) == 0)
    FX_ExecuteMenuItem(ToolMenuCommand(kSelectionTool));
}

// The region's last slot in staff list 0.
uint16_t SlotInList0(const KivRegion& region) {
  if (region.startList == 0) return region.endSlot;
  return FX_InstToSlot(region.SlotToInst(region.endSlot), 0);
}

}  // namespace

uint16_t Omnibus::StartFind(bool expression) {
  LastHit& hit = expression ? expressionHit : articulationHit;
  KivRegion region;
  region.Assign(&region_);
  const bool possible = hit.document == FX_GetCurrentEnigmaDocument() && hit.definition != 0;
  const bool asked = IsQuickRun() != 0 || GetKeyState(VK_SHIFT) < 0;
  if (!(asked && possible)) {
    if (!possible) hit.Reset(expression);
    uint16_t definition = hit.definition;
    uint16_t kind = hit.kind;
    const uint16_t chosen = expression
                                ? RunHostSelectionDialog(hostWindow_, kExpressionDialog, &definition, &kind,
                                                         IDS_OMNIBUS_COMMAND + kFindExpression)
                                : RunHostSelectionDialog(hostWindow_, kArticulationDialog, &definition,
                                                         nullptr, IDS_OMNIBUS_COMMAND + kFindArticulation);
    if (chosen == 0) return kFindCancelled;
    hit.Reset(expression);
    hit.definition = definition;
    if (expression) hit.kind = kind;
  }
  // A selection other than the one the last hit made starts the search afresh there.
  const uint16_t slot = SlotInList0(region);
  if (region.startMeas != hit.measure || slot != hit.slot || region.startPos != hit.position) {
    hit.measure = region.startMeas;
    hit.slot = slot;
    hit.position = region.startPos;
    hit.incident = -1;
  }
  return asked && possible ? kFindRepeated : kFindAsked;
}

uint16_t Omnibus::FindArticulation() {
  const uint16_t start = StartFind(false);
  if (start == kFindCancelled) return 1;
  LastHit& hit = articulationHit;
  const uint16_t first = hit.measure;
  uint16_t found = 0;
  {
    const KivRememberedView remembered;
    KivScoreView().MakeCurrent();
    const int16_t layers = std::min<int16_t>(FX_GetMaxLayers(), kMostLayers);
    // The score's staff order, asked once.
    std::vector<uint16_t> staves;
    for (uint16_t slot = 1; const uint16_t staff = FX_SlotToInst(slot, 0); ++slot) staves.push_back(staff);
    // The measures from the first to the last, then from 1 round to the first again, where only the places
    // before the start count.
    uint16_t measure = first;
    bool wrapped = false;
    while (!found) {
      if (!KivMeas(static_cast<int16_t>(measure), true).IsLoaded()) {
        KivException::DiscardPending();
        if (wrapped) break;
        wrapped = true;
        measure = 1;
        continue;
      }
      const bool startMeasure = measure == first;
      for (uint16_t slot = 1; slot <= staves.size() && !found; ++slot) {
        const uint16_t staff = staves[slot - 1];
        uint16_t frames[kMostLayers] = {};
        uint16_t flags = 0;
        if (!KivGfhold::ReadFrames(static_cast<int16_t>(staff), static_cast<int16_t>(measure), frames, layers,
                                   &flags) ||
            (flags & kSkippedCell))
          continue;
        for (int16_t layer = 0; layer < layers && !found; ++layer) {
          if (frames[layer] == 0) continue;
          const KivTGFPtr frame(staff, measure, static_cast<uint16_t>(layer));
          for (int16_t index = 0; index < frame.EntryCount() && !found; ++index) {
            const KivEntryPtr entry = frame.EntryAt(index);
            // An entry's flag says whether it has articulations at all: the others cost no host call.
            if (!KivArticulation(entry, 0).EntryHasDetailFlag()) continue;
            const int32_t position = entry.GlobalElapsed();
            for (int16_t incident = 0;; ++incident) {
              KivArticulation articulation(entry, incident);
              if (!articulation.Load()) break;
              if (articulation.Definition() != hit.definition) continue;
              if (startMeasure && !Counts(Compare(hit, slot, position, incident), wrapped)) continue;
              // The hit: shown in the view the user was in, and remembered.
              remembered.Restore();
              GiveHostASelection();
              KivRegion shown;
              KivMeas(static_cast<int16_t>(measure), false).MeasureRegion(shown, staff);
              shown.SetStartPosition(position, staff);
              shown.ShowInHost(1);
              hit.measure = measure;
              hit.slot = slot;
              hit.position = position;
              hit.incident = incident;
              found = 1;
              if (shown.InstToSlot(staff) == 0) {
                KivVarStringUtf16 place;
                entry.LocationText(place, nullptr);
                ShowAlertMessageId(hostWindow_, 0, IDS_OMNIBUS_ARTICULATION_NOT_SHOWN, Narrow(place).c_str());
              }
              break;
            }
          }
        }
      }
      if (found || (wrapped && startMeasure)) break;
      ++measure;
    }
    KivException::DiscardPending();
  }
  if (!found) FX_AlertMessage_UTF16(hostWindow_, 0, IDS_OMNIBUS_ARTICULATION_NOT_FOUND, nullptr);
  return found || start == kFindAsked ? 1 : 0;
}

uint16_t Omnibus::FindExpression() {
  const uint16_t start = StartFind(true);
  if (start == kFindCancelled) return 1;
  LastHit& hit = expressionHit;
  const uint16_t first = hit.measure;
  const uint16_t wantsShape = hit.kind == kTextKind ? 0 : 1;
  uint16_t found = 0;
  bool wrapped = false;
  KivScoreExpr expression(static_cast<int16_t>(first), -1);
  while (!found) {
    // The records in the host's order, by measure and incident; one whose definition doesn't load is no
    // candidate.
    if (!expression.KivOther::LoadNext()) {
      if (wrapped) break;
      wrapped = true;
      expression = KivScoreExpr(1, -1);
      continue;
    }
    const auto measure = static_cast<uint16_t>(expression.Cmper1());
    const int16_t incident = expression.Inci();
    if (wrapped && measure > first) break;
    const EDTScoreExpression2009& host = expression.Assignment();
    if (host.definition != hit.definition || ((host.flags & kAssignShape) != 0) != (wantsShape != 0))
      continue;
    if (measure == hit.measure && !Counts(incident > hit.incident   ? 1
                                          : incident < hit.incident ? -1
                                                                    : 0,
                                          wrapped))
      continue;
    const bool pending = KivException::IsPending();
    if (!expression.LoadCachedItems()) {
      if (!pending) KivException::DiscardPending();
      continue;
    }
    int16_t staff = host.staff;
    KivRegion shown;
    if (expression.IsStaffList()) {
      expression.MeasureRegion(shown, 0);
      if (staff == -1) staff = static_cast<int16_t>(shown.SlotToInst(1));
      if (staff == -2) staff = static_cast<int16_t>(shown.SlotToInst(shown.LastSlot()));
    }
    expression.MeasureRegion(shown, static_cast<uint16_t>(staff));
    if (expression.IsStaffList()) shown.UseStaffList(0);
    const int32_t position = expression.MeasPos();
    GiveHostASelection();
    shown.SetStartPosition(position, static_cast<uint16_t>(staff));
    shown.ShowInHost(1);
    hit.measure = measure;
    hit.slot = SlotInList0(shown);
    hit.position = position;
    hit.incident = incident;
    found = 1;
    if (shown.InstToSlot(static_cast<uint16_t>(staff)) == 0 || !expression.IsOnRegionSlot(shown)) {
      KivVarStringUtf16 place;
      expression.DescribeLocation(place, &shown);
      ShowAlertMessageId(hostWindow_, 0, IDS_OMNIBUS_EXPRESSION_NOT_SHOWN, Narrow(place).c_str());
    }
  }
  KivException::DiscardPending();
  if (!found) FX_AlertMessage_UTF16(hostWindow_, 0, IDS_OMNIBUS_EXPRESSION_NOT_FOUND, nullptr);
  return found || start == kFindAsked ? 1 : 0;
}
