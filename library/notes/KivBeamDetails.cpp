/*
 * Answers, for the beam details of an entry, where they apply, which records match, when one
 * counts as empty and whether the entry's bit must stay. The base class acts on the answers:
 * Commit may delete a record that IsDataZero calls empty, and ClearEntryFlags keeps the bit while
 * HasAnyRecord finds something. Beam alterations also take their defaults here, on construction
 * and after a Clear.
 */
#include "library/notes/KivBeamDetails.h"

#include <cstring>
#include <initializer_list>

#include "library/base/KivErrors.h"
#include "library/base/KivFx.h"
#include "library/enigma/KivPseudoPrefs.h"
#include "library/enigma/KivStaffView.h"

namespace {

// The word of the beam preferences that a new beam alteration takes (the host record's field at 8).
constexpr int kPreferenceWord = 5;
// An entry of this value or more is never beamed: it takes no beam break.
constexpr int16_t kUnbeamedValue = 1024;
// The bytes of a beam alteration that say how it is drawn in a view: the alterations and the beam (0 to
// 9), and the state (12, 13); the preference (10, 11) doesn't count.
constexpr std::size_t kDrawnBytes = 10;
constexpr std::size_t kStateAt = 12;

}  // namespace

// Equal bounds from FindBeamGroup count as no group. In a group from index 3 to 5, entry 4 gets 1,
// but 0 when first is set.
uint16_t KivEntryInBeamGroup(const KivEntryPtr& entry, bool first) {
  if (entry.Entry() == nullptr) return 0;
  int16_t start = 0, end = 0;
  entry.FindBeamGroup(&start, &end);
  if (start == end) return 0;
  return !first || start == entry.Index() ? 1 : 0;
}

uint16_t KivPrimaryBeamBreak::SkipAsTarget() const {
  const EXENTRY* entry = EntryPointer().Entry();
  return entry == nullptr || entry->duration >= kUnbeamedValue ? 1 : 0;
}

KivBeamAlt::KivBeamAlt(const KivEntryPtr& entry, uint32_t tag, int16_t inci)
    : KivBeamAltBase(entry, tag, inci) {
  SetDefaults();
}

KivBeamAlt::KivBeamAlt(const KivEntryPtr& entry, uint32_t tag, int16_t inci, Preference& known)
    : KivBeamAltBase(entry, tag, inci), preference_(known) {
  SetDefaults();
  // Hands the word back, so the next alteration built with it for the same document skips the
  // load.
  known = preference_;
}

void KivBeamAlt::SetDefaults() {
  const uint16_t document = FX_GetCurrentEnigmaDocument();
  // A failed load stores 0 under the new document too, so it isn't tried again until another
  // document is current.
  if (preference_.document != document) {
    KivBeamPrefs prefs;
    preference_.word = prefs.Load() ? prefs.Fields().words[kPreferenceWord] : 0;
    preference_.document = document;
  }
  Record().preference = preference_.word;
  // With a zeroed state IsDataZero would answer 0, and Commit would store an untouched alteration
  // instead of dropping it.
  Record().state = -1;
}

void KivBeamAlt::Clear(int16_t inci) {
  KivBeamAltBase::Clear(inci);
  SetDefaults();
}

uint16_t KivBeamAlt::IsSame(const KivEntryDetail& other) const {
  const auto* alteration = KivCastOrRaise<KivBeamAlt>(
      other, "short __cdecl KivBeamAlt::IsSame(const class KivEntryDetail &) const");
  if (alteration == nullptr) return 0;
  if (Tag() != alteration->Tag() || SecondTag() != alteration->SecondTag()) return 0;
  if (IsPrimary()) return 1;
  return Record().secondary == alteration->Record().secondary ? 1 : 0;
}

uint16_t KivBeamAlt::CopyAttributes(const KivEntryDetail& other, uint16_t keep) {
  const auto* alteration = KivCastOrRaise<KivBeamAlt>(
      other, "short __cdecl KivBeamAlt::CopyAttributes(const class KivEntryDetail &,const short)");
  if (alteration == nullptr) return 0;
  const uint16_t result = KivEntryDetail::CopyAttributes(other, keep);
  // The preference is the target document's (a copy from another document carries the target's).
  KivBeamPrefs prefs;
  if (prefs.Load()) Record().preference = prefs.Fields().words[kPreferenceWord];
  return result;
}

uint16_t KivBeamAlt::IsDataZero() const {
  const EDTBeamAltRecord& record = Record();
  for (int16_t value : record.alterations)
    if (value != 0) return 0;
  return record.state < 0 ? 1 : 0;
}

uint16_t KivBeamAlt::UsesInciZero() const {
  return IsPrimary() ? 1 : 0;
}

// A 0 for one part turns off Commit's all-zero rule: an emptied alteration is then saved, not
// deleted.
uint16_t KivBeamAlt::AllowedInPart(const KivStaffView& part) {
  KivRememberedView remembered;
  const uint32_t tag = TagInUse();
  KivBeamAlt here(EntryPointer(), tag, Inci());
  if (!here.Load()) return 1;
  // Load reads in the current view, so the switch has to fall between the two loads.
  part.MakeCurrent();
  KivBeamAlt there(EntryPointer(), tag, Inci());
  if (!there.Load()) return 1;
  const auto* a = static_cast<const uint8_t*>(here.GetDataBuffer());
  const auto* b = static_cast<const uint8_t*>(there.GetDataBuffer());
  return std::memcmp(a, b, kDrawnBytes) == 0 && std::memcmp(a + kStateAt, b + kStateAt, 2) == 0 ? 1 : 0;
}

uint16_t KivBeamAlt::AnySharedRecord(const KivEntryPtr& entry, uint32_t version) {
  if (entry.Entry() == nullptr) return 0;
  // A tag missing from this list would let ClearEntryFlags drop bit 0x80 while a record under that
  // tag still exists.
  for (uint32_t tag : {kPrimaryDown, kPrimaryUp, kSecondaryDown, kSecondaryUp, KivTag("TSde"), KivTag("tSde"),
                       KivTag("lsde"), KivTag("USde"), KivTag("bude")})
    if (entry.LoadEntryDetail(tag, 0, nullptr, 0, version)) return 1;
  return 0;
}

uint16_t KivBeamExtension::IsDataZero() const {
  const EDTBeamExtension& record = Record();
  if (record.left == 0 && record.right == 0) return 1;
  // Left 24 and right 0 with beams 0 is empty; with beams 1 it isn't.
  return record.beams == 0 ? 1 : 0;
}

uint16_t KivBeamExtension::HasAnyRecord() {
  const KivEntryPtr& entry = EntryPointer();
  if (entry.Entry() == nullptr) return 0;
  // Asks for both tags, so the answer doesn't depend on the entry's stem direction.
  return entry.LoadEntryDetail(KivTag("EUde"), 0, nullptr, 0, Version()) ||
                 entry.LoadEntryDetail(KivTag("EDde"), 0, nullptr, 0, Version())
             ? 1
             : 0;
}
