/*
 * Ties an articulation record to the definition it names, for comparing, copying and caching. A
 * definition number means something only inside its own document, so work across documents goes
 * through a copy cache: the definition is cached from the source, then found or created in the
 * target, and its new number is stored here.
 */
#include "library/shapes/KivArticulation.h"

#include "library/enigma/KivEnigmaCache.h"
#include "library/shapes/KivArticulationDefinition.h"
#include "library/base/KivErrors.h"
#include "library/base/KivModule.h"

namespace {
constexpr uint16_t kOwnWordOnCreate = 0xFFFF;
}  // namespace

uint16_t KivArticulation::IsSame(const KivEntryDetail& other) const {
  const auto* articulation = KivCastOrRaise<KivArticulation>(
      other, "short __cdecl KivArticulation::IsSame(const class KivEntryDetail &) const");
  if (articulation == nullptr) return 0;
  KivEnigmaCache* cache = articulation->EntryPointer().Cache();
  // Equal numbers in two documents can name different definitions, so with a cache at hand the
  // definitions themselves are compared; one that doesn't load here matches nothing.
  if (EntryPointer().DocumentId() != articulation->EntryPointer().DocumentId() && cache != nullptr) {
    KivArticulationDefinition target(static_cast<int16_t>(Definition()));
    KivArticulationDefinition source(static_cast<int16_t>(articulation->Definition()));
    return target.Load() && target.IsSameAsSource(source, *cache) ? 1 : 0;
  }
  return Definition() == articulation->Definition() ? 1 : 0;
}

uint16_t KivArticulation::CopyAttributes(const KivEntryDetail& other, uint16_t keepDefinition) {
  const auto* articulation = KivCastOrRaise<KivArticulation>(
      other, "short __cdecl KivArticulation::CopyAttributes(const class KivEntryDetail &,const short)");
  if (articulation == nullptr) return 0;
  // Both words are saved first because the assignment below overwrites the whole record.
  const uint16_t definition = Record().definition;
  const uint16_t ownWord = Record().ownWord;
  Record() = articulation->Record();
  if (keepDefinition) Record().definition = definition;
  Record().ownWord = ownWord;
  return 1;
}

uint32_t KivArticulation::ReferencedNumber() const {
  // The sign is extended before widening: 5 stays 5, but 0xFFFF becomes 0xFFFFFFFF, not 65535.
  return static_cast<uint32_t>(static_cast<int32_t>(static_cast<int16_t>(Definition())));
}

uint16_t KivArticulation::Create() {
  if (KivModule::HostVersion() >= kOwnWordVersion) Record().ownWord = kOwnWordOnCreate;
  return KivArticulationBase::Create();
}

uint16_t KivArticulation::CacheDependentStructs(KivEnigmaCache& cache) {
  if (Definition() == 0) return 1;
  KivArticulationDefinition definition(static_cast<int16_t>(Definition()));
  // A definition that doesn't load leaves nothing to cache and counts as success; only a failed
  // caching is passed on.
  if (!definition.Load()) return 1;
  return definition.CacheThis(cache, 1, 1);
}

uint16_t KivArticulation::CopyDependentStructs(const KivEntryDetail& source, KivEnigmaCache& cache,
                                               uint16_t forceNew) {
  const auto* articulation =
      KivCastOrRaise<KivArticulation>(source,
                                      "short __cdecl KivArticulation::CopyDependentStructs(const class "
                                      "KivEntryDetail &,class KivEnigmaCache &,const short)");
  if (articulation == nullptr) return 0;
  if (articulation->Definition() == 0) return 1;
  KivArticulationDefinition sourceDefinition(static_cast<int16_t>(articulation->Definition()));
  KivArticulationDefinition target(-1);
  if (!target.CopyWithDependents(sourceDefinition, cache, forceNew, 1, 1)) return 0;
  // Reached only after the copy succeeded, so a failure leaves the old number in place.
  SetDefinition(target.Cmper1());
  return 1;
}
