// What the two kinds of expression definition (KivTextExpression, KivShapeExpression) share.
#pragma once

#include <cstdint>

class KivEnigmaData;

// Whether a definition may be deleted: the host deletes only the highest numbered definition of a kind, so
// `next`, the definition numbered one above it, must not load. Otherwise the limitation error (29999, with
// the context) is left pending and the answer is false.
bool KivDefinitionMayBeDeleted(KivEnigmaData& next, const char* context);
