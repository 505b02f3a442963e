// A lyric baseline moved from one lyric number (and kind) to another at the same keys.
#include "library/base/KivErrors.h"
#include "library/enigma/KivRecordUndo.h"
#include "library/layout/KivBaseline.h"

namespace {

constexpr const char* kContext =
    "short __cdecl KivLyricBaseline::TransferBaseline(class KivLyricBaseline &,const short,const short)";

}  // namespace

uint16_t KivLyricBaseline::TransferBaseline(KivLyricBaseline& to, int16_t fromNumber, int16_t toNumber,
                                            KivRecordUndo* undo) {
  KivLyricBaseline from(Tag(), Cmper1(), Cmper2(), -1);
  const uint16_t hasFrom = from.LoadForLyricNumber(static_cast<uint16_t>(fromNumber));
  KivLyricBaseline target(to.Tag(), to.Cmper1(), to.Cmper2(), -1);
  const uint16_t hasTarget = target.LoadForLyricNumber(static_cast<uint16_t>(toNumber));

  // Without the caller's undo the transfer keeps its writes itself: a refused delete of the From record takes
  // back the To record written before it.
  KivRecordUndo own;
  KivRecordUndo& kept = undo != nullptr ? *undo : own;
  if (hasFrom) {
    // Written over the To record in place (or into a new one) before anything is deleted.
    if (!hasTarget) target.Reset(target.DefaultInci());
    target.Record() = from.Record();
    target.SetLyricNumber(static_cast<uint16_t>(toNumber));
    const bool earlierError = KivException::IsPending();
    if (!kept.Commit(target, kContext, false)) {
      // The transfer's own error names what failed, unless one was pending before it.
      if (!earlierError) KivException::DiscardPending();
      KivException::Raise(KivSaveEDataFailed(kContext, target.Tag()));
      return 0;
    }
  } else if (hasTarget && !kept.Delete(target, kContext)) {
    return 0;
  }
  if (hasFrom && from.Cmper1() != 0 && !kept.Delete(from, kContext)) {
    if (undo == nullptr) own.Undo();
    return 0;
  }
  return 1;
}
