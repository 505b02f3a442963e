#include "library/framework/KivPopupList.h"

#include "resources/KivLibraryStrings.h"

namespace {
// The lyric text tags of verses, choruses and sections ("EvdS", "HcdS", "EsdS" in memory order).
constexpr uint32_t kLyricKinds[] = {0x53647645, 0x53646348, 0x53647345};
}  // namespace

KivLyricKindPopup::KivLyricKindPopup(uint16_t controlId)
    : KivPopupListInt<uint32_t>(controlId, 3, IDS_KIV_LYRIC_VERSE, kLyricKinds, 0, 0) {}
