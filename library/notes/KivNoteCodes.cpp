/*
 * Answers for two details whether an entry still keeps a record that needs their shared entry bit.
 * Percussion codes pass the question to the note alterations; dots probe both tie tags and their
 * own.
 */
#include "library/notes/KivNoteCodes.h"

#include <initializer_list>

#include "library/host/KivTag.h"
#include "library/notes/KivNoteAlts.h"

namespace {
constexpr uint32_t kTieStart = KivTag("sT\3E");
constexpr uint32_t kTieEnd = KivTag("eT\3E");
}  // namespace

uint16_t KivPercNoteCode::HasAnyRecord() {
  return KivNoteAlts::AnyAlterationRecord(EntryPointer(), Version());
}

uint16_t KivDotAlts::AnyTieOrDotRecord(const KivEntryPtr& entry, uint32_t version) {
  if (!entry.Entry()) return 0;
  for (uint32_t tag : {kTieStart, kTieEnd, KivDotAltsBase::kTag})
    if (entry.LoadEntryDetail(tag, 0, nullptr, 0, version)) return 1;
  return 0;
}

uint16_t KivDotAlts::HasAnyRecord() {
  return AnyTieOrDotRecord(EntryPointer(), Version());
}
