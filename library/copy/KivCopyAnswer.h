// The answer of a copy-engine operation that goes on past a failing kind: 0 when a kind failed, or when what
// it called left an error pending (a load that failed on the way, an item refused) although none was
// pending at its start; so it never answers done with an error pending.
#pragma once

#include <cstdint>

#include "library/base/KivException.h"

inline uint16_t KivCopyAnswer(uint16_t result, bool pendingBefore) {
  return result && (pendingBefore || !KivException::IsPending()) ? 1 : 0;
}
