/*
 * Checks for a higher-numbered definition by loading only its record, and leaves an error pending
 * when one exists.
 */
#include "library/measures/KivExpressionDefinitions.h"

#include "library/base/KivErrors.h"
#include "library/enigma/KivEnigmaData.h"

bool KivDefinitionMayBeDeleted(KivEnigmaData& next, const char* context) {
  if (!next.LoadRecordOnly()) return true;
  KivException::Raise(KivAppError(context, "Cannot delete expression definitions due to Finale limitation."));
  return false;
}
