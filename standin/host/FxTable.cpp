// The host program's exports. The FX_ functions that the stand-in implements are exported as themselves.
// Any other function of the interface is missing, like on an older host, unless a test gives it an answer
// (Host::Intercept, or Host::ExposeAll for every function): then a trampoline of the function's exact type
// logs the call and answers through the hook (or with zero).
#include <cstring>
#include <tuple>

#include "standin/host/FxFunctions.h"

namespace standin {
namespace {

// A template argument of type const char* can't point to a string literal, so each name gets an
// array of its own. It also keeps the trampolines apart: two functions with the same signature
// still get two instantiations, each knowing its own name.
#define STANDIN_NAME(name, ret, params) constexpr char kName_##name[] = #name;
KIV_FX_FUNCTIONS(STANDIN_NAME)
#undef STANDIN_NAME

template <const char* Name, typename F>
struct Trampoline;

// Takes the function type apart into result and parameters, so that Call has exactly the signature
// through which the caller will call the address.
template <const char* Name, typename R, typename... A>
struct Trampoline<Name, R(A...)> {
  static R Call(A... arguments) {
    Host& host = Host::Current();
    // The version word is taken to be the last parameter: with three parameters, index 2 of the
    // tied references. A function without parameters would not compile here.
    const uint32_t version = std::get<sizeof...(A) - 1>(std::tie(arguments...));
    host.Entered(Name, version);
    // The hook is looked up at each call and not when the address is handed out, so an address
    // that a caller keeps follows later changes of the hook. Its type must be the function's own,
    // R(A...).
    if (auto* hook = host.HookFor<R(A...)>(Name)) return (*hook)(arguments...);
    if constexpr (!std::is_void_v<R>) return R{};
  }
};

// Erases the function's type for the table. The address may be called only after a cast back to
// that type.
template <typename F>
FARPROC AsExport(F* function) {
  return reinterpret_cast<FARPROC>(reinterpret_cast<void (*)()>(function));
}

// One row for each function of the interface. The trampoline is there from the start; the
// implemented address stays null unless kTableBuilt fills it in.
struct Export {
  const char* name;
  FARPROC implemented;
  FARPROC trampoline;
};

#define STANDIN_TRAMPOLINE(name, ret, params) \
  {#name, nullptr, AsExport(&Trampoline<kName_##name, name##_t>::Call)},
Export exports[] = {KIV_FX_FUNCTIONS(STANDIN_TRAMPOLINE)};
#undef STANDIN_TRAMPOLINE

// The functions the stand-in host implements.
#define STANDIN_IMPLEMENTED(name) \
  { #name, AsExport(&name) }
// Each name here must also be in KIV_FX_FUNCTIONS, since kTableBuilt uses the row that Find
// returns without a check for null.
const struct {
  const char* name;
  FARPROC address;
} kImplemented[] = {
    STANDIN_IMPLEMENTED(FX_AlertMessage_UTF16),
    STANDIN_IMPLEMENTED(FX_AutoNumberedName_UTF16),
    STANDIN_IMPLEMENTED(FX_CountParts),
    STANDIN_IMPLEMENTED(FX_GetPartName_UTF16),
    STANDIN_IMPLEMENTED(FX_StartFinaleEdit_UTF16),
    STANDIN_IMPLEMENTED(FX_EndFinaleEdit),
    STANDIN_IMPLEMENTED(FX_CancelFinaleEdit),
    STANDIN_IMPLEMENTED(FX_GetCurrentEnigmaDocument),
    STANDIN_IMPLEMENTED(FX_GetNextEnigmaDocument),
    STANDIN_IMPLEMENTED(FX_SetCurrentEnigmaDocument),
    STANDIN_IMPLEMENTED(FX_GetDocumentPath),
    STANDIN_IMPLEMENTED(FX_GetMaxLayers),
    STANDIN_IMPLEMENTED(FX_GetShowLayer),
    STANDIN_IMPLEMENTED(FX_LoadEData),
    STANDIN_IMPLEMENTED(FX_NextEData),
    STANDIN_IMPLEMENTED(FX_PreviousEData),
    STANDIN_IMPLEMENTED(FX_SaveEData),
    STANDIN_IMPLEMENTED(FX_CreateEData),
    STANDIN_IMPLEMENTED(FX_DeleteEData),
    STANDIN_IMPLEMENTED(FX_GetCurrentPartID),
    STANDIN_IMPLEMENTED(FX_SetCurrentPartID),
    STANDIN_IMPLEMENTED(FX_GetNextPartID),
    STANDIN_IMPLEMENTED(FX_SetCurrentPartInView),
    STANDIN_IMPLEMENTED(FX_Dialog),
    STANDIN_IMPLEMENTED(FX_EndDialog),
    STANDIN_IMPLEMENTED(FX_EnableDlgItem),
    STANDIN_IMPLEMENTED(FX_ShowHideDlgItem),
    STANDIN_IMPLEMENTED(FX_SetDlgFocus),
    STANDIN_IMPLEMENTED(FX_GetDlgItemVal),
    STANDIN_IMPLEMENTED(FX_SetDlgItemVal),
    STANDIN_IMPLEMENTED(FX_GetDlgCntlVal),
    STANDIN_IMPLEMENTED(FX_SetDlgCntlVal),
    STANDIN_IMPLEMENTED(FX_GetDlgItemUser),
    STANDIN_IMPLEMENTED(FX_SetDlgItemUser),
    STANDIN_IMPLEMENTED(FX_GetDlgString_UTF16),
    STANDIN_IMPLEMENTED(FX_SetDlgString_UTF16),
    STANDIN_IMPLEMENTED(FX_SetTimer),
    STANDIN_IMPLEMENTED(FX_KillTimer),
    STANDIN_IMPLEMENTED(FX_SelectionDialog),
    STANDIN_IMPLEMENTED(FX_SelectExpressionDialog),
    STANDIN_IMPLEMENTED(FX_LoadTGF),
    STANDIN_IMPLEMENTED(FX_SaveTGF),
    STANDIN_IMPLEMENTED(FX_FreeTGF),
    STANDIN_IMPLEMENTED(FX_InsertEXENTRY),
    STANDIN_IMPLEMENTED(FX_DeleteEXENTRY),
    STANDIN_IMPLEMENTED(FX_ReduceEntries),
    STANDIN_IMPLEMENTED(FX_GetTGFDuration),
    STANDIN_IMPLEMENTED(FX_RebeamRegion),
    STANDIN_IMPLEMENTED(FX_ExecuteMenuItem),
    STANDIN_IMPLEMENTED(FX_GetCurERegions),
    STANDIN_IMPLEMENTED(FX_SetCurERegion),
    STANDIN_IMPLEMENTED(FX_ScrollTo),
    STANDIN_IMPLEMENTED(FX_SlotToInst),
    STANDIN_IMPLEMENTED(FX_InstToSlot),
    STANDIN_IMPLEMENTED(FX_GetCurrentWindowInfo),
    STANDIN_IMPLEMENTED(FX_GetMeasureDuration),
    STANDIN_IMPLEMENTED(FX_InsertMeasures),
    STANDIN_IMPLEMENTED(FX_DeleteMeasures),
    STANDIN_IMPLEMENTED(FX_GetKeySig),
    STANDIN_IMPLEMENTED(FX_GetMeasureNumberString),
    STANDIN_IMPLEMENTED(FX_UpdateLayout),
    STANDIN_IMPLEMENTED(FX_RedrawMusic),
    STANDIN_IMPLEMENTED(FX_StartMassEdit),
    STANDIN_IMPLEMENTED(FX_MassEditProgress),
    STANDIN_IMPLEMENTED(FX_EndMassEdit),
    STANDIN_IMPLEMENTED(FX_FontNumToName_UTF16),
    STANDIN_IMPLEMENTED(FX_ParseCaretCommand_UTF16),
    STANDIN_IMPLEMENTED(FX_GetSyllable_UTF16),
    STANDIN_IMPLEMENTED(FX_FontNameToNum_UTF16),
    STANDIN_IMPLEMENTED(FX_FontDialog_UTF16),
    STANDIN_IMPLEMENTED(FX_GetTextMetrics_UTF16),
    STANDIN_IMPLEMENTED(FX_GetMeasureMetrics),
    STANDIN_IMPLEMENTED(FX_FreeMeasureMetrics),
    STANDIN_IMPLEMENTED(FX_GetEntryMetrics),
    STANDIN_IMPLEMENTED(FX_GetEntryMetrics2014),
    STANDIN_IMPLEMENTED(FX_FreeEntryMetrics),
    STANDIN_IMPLEMENTED(FX_GetTGFEntryMetrics),
};
#undef STANDIN_IMPLEMENTED

Export* Find(const char* name) {
  for (Export& e : exports)
    if (std::strcmp(e.name, name) == 0) return &e;
  return nullptr;
}

// Runs as the file's statics are initialized, and must stay below exports and kImplemented, which
// it reads. The value itself means nothing; the initializer is there for its effect on the rows.
const bool kTableBuilt = [] {
  for (const auto& implemented : kImplemented) Find(implemented.name)->implemented = implemented.address;
  return true;
}();

}  // namespace

// The host's own function comes first, whatever the two flags say; they decide only whether a
// function without one gets its trampoline. Null tells the caller that the export is missing.
FARPROC FxExport(const char* name, bool hooked, bool exposeAll) {
  (void)kTableBuilt;
  // Answered ahead of the table, as this function is not in kImplemented.
  if (std::strcmp(name, "FX_IsSMuFLFont") == 0) return AsExport(&FX_IsSMuFLFont);
  const Export* e = Find(name);
  if (!e) return nullptr;
  if (e->implemented) return e->implemented;
  return hooked || exposeAll ? e->trampoline : nullptr;
}

bool IsRecordCall(const char* name) {
  const std::size_t length = std::strlen(name);
  // The length test keeps the pointer inside the name and refuses a bare "EData". "FX_LoadEData"
  // has 12 characters, so the comparison starts at the eighth.
  return length > 5 && std::strcmp(name + length - 5, "EData") == 0;
}

}  // namespace standin
