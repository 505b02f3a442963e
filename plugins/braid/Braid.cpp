/*
 * Runs the layer merge from the command down to the single staff measure. DoPlugIn checks the
 * settings and the selection, then starts the walk over the document. The walk's region is stored
 * before the framework's ProcessDocument runs, because the code for each measure reads it from the
 * object. StartProcessDocument resets the tie bookkeeping and clears the target if asked,
 * ProcessMeas merges and rebeams one staff measure, and the ties are mended last. In the walk's
 * methods 0 means stop, and 1 also covers having nothing to do.
 */
#include "plugins/braid/Braid.h"

#include "library/base/KivErrors.h"
#include "library/base/KivFx.h"
#include "library/base/KivHostBinding.h"
#include "library/enigma/KivDoc.h"
#include "library/framework/KivHostMenu.h"

namespace {

constexpr char16_t kVersion[] = u"6.10";
constexpr const char* kReplaceContext = "short __cdecl Braid::PrepareReplaceInTarget(void)";
constexpr const char* kRebeamContext = "short __cdecl Braid::ProcessMeas(unsigned short,unsigned short)";
// The host's commands by code (ExecuteHostCommand): the option that shows only the active layer (switched
// over), clearing the selected music, layer 1 (plus the layer's offset).
constexpr uint32_t kToggleActiveLayerOnly = 1;
constexpr uint32_t kClearSelection = 26;
constexpr uint32_t kActivateLayer = 27;

}  // namespace

Braid::Braid(HWND hostWindow, uint16_t menuIndex)
    : KivModeless(hostWindow, menuIndex, IDS_BRAID_NAME, KivVarStringUtf16(IDS_BRAID_NAME).Text(), kVersion),
      name_(IDS_BRAID_NAME) {}

Braid::~Braid() = default;

const char16_t* Braid::Name() {
  const char16_t* text = name_.Text();
  return text ? text : u"";
}

void Braid::LoadConfig() {
  config_ = BraidConfig{};
  if (ReadStoredSettings(Name(), &config_, sizeof config_) == 0) config_ = kBraidDefaults;
  // The size is set again after reading, so a stored record that is shorter or carries another
  // size still ends up with 12 here.
  config_.size = sizeof config_;
}

void Braid::SaveConfig() {
  WriteStoredSettings();
}

uint16_t Braid::DoPlugIn(EREGION*, EREGION*) {
  HWND owner = window_ ? window_ : hostWindow_;
  if (config_.sourceLayer == config_.destinationLayer) {
    FX_AlertMessage_UTF16(owner, 0, IDS_BRAID_SAME_LAYER, nullptr);
    return 0;
  }
  // A stored layer the host doesn't have: nothing runs, the host's commands of Replace In Target least.
  const int16_t layers = FX_GetMaxLayers();
  // kAllLayers is 65535 and would fail the range test against any layer count, so it is exempted
  // before the source is compared.
  if (config_.destinationLayer >= layers ||
      (config_.sourceLayer != BraidConfig::kAllLayers && config_.sourceLayer >= layers)) {
    FX_AlertMessage_UTF16(owner, 0, IDS_BRAID_NO_SUCH_LAYER, nullptr);
    return 0;
  }
  // Fetched only to learn whether a selection exists; its contents are not used here.
  EREGION selection{};
  if (!FX_GetCurERegions(nullptr, &selection, nullptr)) {
    FX_AlertMessage_UTF16(owner, 0, IDS_BRAID_NO_SELECTION, nullptr);
    return 0;
  }
  return ProcessAllOpenDocuments(0, 0);
}

uint16_t Braid::ProcessDocument(EREGION* region, uint32_t mode, uint16_t staffFlag, uint16_t measureFlag,
                                int16_t layerFlag, int16_t firstMeasure, uint32_t markerMask,
                                uint16_t skipMultimeasureRests, uint16_t* continueFlag) {
  // With a null region the one from an earlier call stays in place.
  if (region != nullptr) SetWalkRegion(*region);
  const uint16_t walked =
      KivModeless::ProcessDocument(region, mode, staffFlag, measureFlag, layerFlag, firstMeasure, markerMask,
                                   skipMultimeasureRests, continueFlag);
  // The ties are mended once every measure has merged: a tie's ends may lie in two measures.
  if (!walked || (continueFlag && !*continueFlag) || KivException::IsPending()) return walked;
  if (ties_.Mend()) return walked;
  // A failed mend is reported both ways, through the flag and the return value.
  if (continueFlag) *continueFlag = 0;
  return 0;
}

uint16_t Braid::StartProcessDocument() {
  ties_.Clear(GetWholeDocumentERegion().endMeas);
  return PrepareReplaceInTarget();
}

uint16_t Braid::ProcessMeas(uint16_t slot, uint16_t staff, uint16_t measure, uint16_t) {
  cellSlot_ = slot;
  const int16_t layers = FX_GetMaxLayers();
  const uint16_t destination = config_.destinationLayer;
  const bool all = config_.sourceLayer == BraidConfig::kAllLayers;
  // With four layers, destination 0 and all layers as source, this merges 1, 2 and 3 in turn; a
  // single source layer leaves the loop after one pass.
  for (uint16_t layer = all ? 0 : config_.sourceLayer; layer < layers; ++layer) {
    if (layer != destination && !MergeLayer(staff, measure, layer, destination)) return 0;
    if (!all) break;
  }
  if (!config_.rebeam || !KIV_HOST_FUNCTION(FX_RebeamRegion)) return 1;
  // The staff measure just merged, whole: every measure of the selection is rebeamed after its merge.
  KivRegion cell(walkRegion_);
  cell.startSlot = cell.endSlot = slot;
  cell.startMeas = cell.endMeas = measure;
  cell.startPos = 0;
  cell.endPos = KivRegion::kToMeasureEnd;
  if (FX_RebeamRegion(&cell, 0)) return 1;
  KivException::Raise(KivAppError(kRebeamContext, "Unable to rebeam the measure."));
  return 0;
}

uint16_t Braid::PrepareReplaceInTarget() {
  if (config_.mode != BraidConfig::kReplaceInTarget) return 1;
  const int16_t layers = FX_GetMaxLayers();
  const auto destination = static_cast<int16_t>(config_.destinationLayer);
  const KivDoc document;
  bool refused = false;
  // A refusal is only noted, so the later commands that restore the layer and the view still run.
  const auto run = [&refused](uint32_t code, int32_t offset) {
    if (!ExecuteHostCommand(code, offset)) refused = true;
  };
  const uint16_t wasOn = document.ShowActiveLayerOnlyOption();
  if (KivException::IsPending()) return 0;
  if (!wasOn) run(kToggleActiveLayerOnly, 0);
  // The active layer is the one shown while only the active layer shows.
  const bool switchedOn = !document.ShowActiveLayerOnlyOption();
  // If the option still reads off after the command, it is set directly just for the search below,
  // then set back.
  if (switchedOn && !document.SetShowActiveLayerOnlyOption(1)) return 0;
  int16_t active = 0;
  for (int16_t layer = 0; layer < layers; ++layer)
    if (FX_GetShowLayer(static_cast<uint16_t>(layer))) {
      active = layer;
      break;
    }
  if (switchedOn && !document.SetShowActiveLayerOnlyOption(0)) return 0;
  // Clearing comes after activating the target. With layer 2 active and destination 0, the order
  // is activate 0, clear, activate 2.
  if (active != destination) run(kActivateLayer, destination);
  run(kClearSelection, 0);
  if (active != destination) run(kActivateLayer, active);
  // The command switches the option over, so it is sent again only if it was sent above.
  if (!wasOn) run(kToggleActiveLayerOnly, 0);
  if (!refused) return KivException::IsPending() ? 0 : 1;
  KivException::Raise(
      KivAppError(kReplaceContext, "Finale did not run a command that clears the target layer."));
  return 0;
}
