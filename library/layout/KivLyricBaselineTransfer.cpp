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

  if (hasFrom) {
    // Written over the To record in place (or into a new one) before anything is deleted.
    if (!hasTarget) target.Reset(target.DefaultInci());
    target.Record() = from.Record();
    target.SetLyricNumber(static_cast<uint16_t>(toNumber));
    const bool earlierError = KivException::IsPending();
    if (!(undo ? undo->Commit(target, kContext, false) : target.Commit())) {
      // The transfer's own error names what failed, unless one was pending before it.
      if (!earlierError) KivException::DiscardPending();
      KivException::Raise(KivSaveEDataFailed(kContext, target.Tag()));
      return 0;
    }
  } else if (hasTarget && !(undo ? undo->Delete(target, kContext) : target.Delete())) {
    if (undo) return 0;
    KivException::Raise(KivDeleteEDataFailed(kContext, target.Tag()));
    return 0;
  }
  if (hasFrom && from.Cmper1() != 0 && !(undo ? undo->Delete(from, kContext) : from.Delete())) {
    if (undo) return 0;
    KivException::Raise(KivDeleteEDataFailed(kContext, from.Tag()));
    return 0;
  }
  return 1;
}
