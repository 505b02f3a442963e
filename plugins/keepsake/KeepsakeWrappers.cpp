/*
 * Turns an item number into the library record class that loads and stores the item, and answers
 * two small lookups that reading and writing share. Callers get a new wrapper, which they own, and
 * load, serialize or commit through it themselves. A null wrapper means either an item without a
 * class here or a lack of memory; the reader tells them apart by asking again with number 0.
 * Nothing is kept between calls.
 */
#include "plugins/keepsake/KeepsakeWrappers.h"

#include <new>

#include "library/base/KivFx.h"
#include "library/enigma/KivOptionPrefs.h"
#include "library/enigma/KivPseudoPrefs.h"
#include "library/enigma/KivTiePrefs.h"
#include "library/expressions/KivFont.h"
#include "library/measures/KivClef.h"
#include "library/measures/KivFileInfo.h"
#include "library/measures/KivKeyNonStandard.h"
#include "library/measures/KivMarkingCategory.h"
#include "library/measures/KivMeasNumberRegion.h"
#include "library/measures/KivMultiMeasRestPrefs.h"
#include "library/measures/KivMultiStaffInstGroup.h"
#include "library/measures/KivShapeExpression.h"
#include "library/measures/KivStaffGroup.h"
#include "library/measures/KivStaffStyle.h"
#include "library/measures/KivTextExpression.h"
#include "library/regions/KivBookmark.h"
#include "library/shapes/KivArticulationDefinition.h"
#include "library/shapes/KivCustomLineDefinition.h"
#include "library/shapes/KivMetatool.h"
#include "library/shapes/KivSmartShapePrefs.h"

namespace keepsake {
namespace {

// With std::nothrow a failed allocation gives null instead of an exception. The argument types are
// deduced, so each caller settles by its own types what the constructor receives.
template <typename T, typename... Args>
std::unique_ptr<KivEnigmaData> Make(Args... args) {
  return std::unique_ptr<KivEnigmaData>(new (std::nothrow) T(args...));
}

}  // namespace

std::unique_ptr<KivEnigmaData> WrapperFor(int16_t item, int16_t n) {
  // Some classes take the number unsigned: the -1 that stands for no number reaches them as 65535.
  const auto number = static_cast<uint16_t>(n);
  switch (item) {
    case 0: return Make<KivClef>(number);
    case 1: return Make<KivChordPrefs>();
    case 2: return Make<KivTupletPrefs>();
    case 3: return Make<KivFont>(n);
    case 5: return Make<KivMusicCharsPrefs>();
    case 7: return Make<KivMeasNumberRegion>(n);
    case 8: return Make<KivBookmark>(number);
    case 9: return Make<KivFileInfo>();
    // The typed zero keeps the deduced argument an int16_t; a plain 0 would be passed as int.
    case 15: return Make<KivStaffGroup>(int16_t{0}, n);
    case 17: return Make<KivTextPrefs>();
    // Items 24 and 25 share a class and differ only in this argument; n plays no part.
    case 24: return Make<KivPageFormatPrefs>(KivPageFormatPrefs::kParts);
    case 25: return Make<KivPageFormatPrefs>(KivPageFormatPrefs::kScore);
    case 28: return Make<KivTiePrefs>();
    case 29: return Make<KivMultiMeasRestPrefs>();
    case 30: return Make<KivSmartShapePrefs>();
    case 35: return Make<KivAcciPrefs>();
    case 36: return Make<KivDotPrefs>();
    case 37: return Make<KivBarlinePrefs>();
    case 38: return Make<KivBeamPrefs>();
    case 39: return Make<KivClefPrefs>();
    case 40: return Make<KivGraceNotePrefs>();
    case 41: return Make<KivKeySigPrefs>();
    case 42: return Make<KivLinesPrefs>();
    case 43: return Make<KivNotesRestsPrefs>();
    case 45: return Make<KivStemsPrefs>();
    case 46: return Make<KivTimeSigPrefs>();
    case 47: return Make<KivCustomLineDefinition>(n);
    case 49: return Make<KivArticulationDefinition>(n);
    case 50: return Make<KivTextExpression>(number);
    case 51: return Make<KivShapeExpression>(number);
    case 52: return Make<KivArticulationMetatool>(n);
    case 53: return Make<KivExpressionMetatool>(n);
    case 60: return Make<KivStaffStyle>(number);
    case 61: return Make<KivMarkingCategory>(n);
    case 63: return Make<KivMultiStaffInstGroup>(n);
    case 64: return Make<KivTimeSigMetatool>(n);
    case 65: return Make<KivClefMetatool>(n);
    case 66: return Make<KivSmartShapeMetatool>(n);
    case 67: return Make<KivLyricPrefs>();
    case 68: return Make<KivKeyNonStandard>(n);
    case 69: return Make<KivKeySigMetatool>(n);
    case 71: return Make<KivStaffStyleMetatool>(n);
    // A new item needs a case above or a branch of its own in both reading and writing, which
    // otherwise report an internal error.
    default: return nullptr;
  }
}

uint16_t StaffAtSlot(int16_t slot) {
  // Slots count from 1, so zero and negative numbers are answered without asking the host.
  return slot > 0 ? FX_SlotToInst(static_cast<uint16_t>(slot), 0) : 0;
}

uint32_t NamePositionOffset(int16_t item) {
  // Each item has three words, 6 bytes, from byte 10 on: 54 gives 10, 55 gives 16, 57 gives 28.
  // The item must lie within 54 to 57, as the subtraction is unsigned.
  return 10 + 6 * static_cast<uint32_t>(item - kFirstNamePositionItem);
}

}  // namespace keepsake
