// Reads that tell a refused read from a missing record: the host answers none for both, so a read that found
// nothing is asked once more, and a record found the second time was refused the first.
#include "library/base/KivErrors.h"
#include "library/enigma/KivEnigmaData.h"

uint16_t KivEnigmaData::LoadOrRaiseIfStored(const char* context) {
  if (Load()) return 1;
  if (IsStored()) KivException::Raise(KivLoadEDataFailed(context, Tag()));
  return 0;
}

uint16_t KivEnigmaData::LoadNextOrRaise(const char* context) {
  // The key as stored: a class may answer Cmper1 with another of its numbers (a staff group its group id).
  const auto cmper1 = static_cast<int16_t>(KivEnigmaData::Cmper1());
  const int16_t cmper2 = Cmper2();
  const int16_t inci = Inci();
  if (LoadNext()) return 1;
  // Asked again from the same key, through the class's own walk (which may know no records at all).
  SetCmper1(cmper1);
  SetCmper2(cmper2);
  SetInci(inci);
  if (LoadNext()) KivException::Raise(KivLoadEDataFailed(context, Tag()));
  Reset(-1);
  return 0;
}
