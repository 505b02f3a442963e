/*
 * Narrows the general record operations for preferences: Commit marks the record loaded and goes
 * straight to Save, Create and Delete raise an error and answer 0, and the key calls share one
 * word, cmper1.
 */
#include "library/enigma/KivEnigmaPref.h"

#include "library/base/KivErrors.h"

uint16_t KivEnigmaPref::Commit() {
  SetLoaded(1);
  return Save();
}

uint16_t KivEnigmaPref::Create() {
  KivException::Raise(KivAppError("KivEnigmaPref::Create", "An Enigma Pref cannot be created."));
  return 0;
}

uint16_t KivEnigmaPref::Delete() {
  KivException::Raise(KivAppError("KivEnigmaPref::Delete", "An Enigma Pref cannot be deleted."));
  return 0;
}

uint16_t KivEnigmaPref::FillKey(KivEnigmaKey& key) const {
  // Clearing the whole block leaves no bytes of an earlier key behind the two in use.
  key = KivEnigmaKey{};
  key.SetWord(0, Cmper1());
  return 2;
}

void KivEnigmaPref::TakeKey(const KivEnigmaKey& key) {
  SetCmper1(static_cast<int16_t>(key.Word(0)));
}

uint16_t KivEnigmaPref::KeyEquals(const KivEnigmaKey& key) const {
  return key.Word(0) == Cmper1();
}
