/*
 * Turns smart shapes into the lines of a pop-up list and reports when another one is picked. Fill
 * sends each shape through FormatItemText and adds the text together with the shape. The two share
 * a cache of staff names that is in use only while Fill runs, so a lone call of FormatItemText
 * asks for the name afresh. ChoiceChanged updates the remembered selection only when it accepts a
 * choice.
 */
#include "library/framework/KivShapePopupList.h"

#include <algorithm>
#include <iterator>
#include <string>

#include "library/base/KivVarStringUtf16.h"
#include "library/layout/KivStaffSystem.h"
#include "library/measures/KivStaff.h"
#include "resources/KivLibraryStrings.h"

namespace {

// The room of an entry's text.
constexpr uint32_t kItemUnits = 1024;
// The room of a staff's name.
constexpr int16_t kStaffNameUnits = 256;

// The name of each type from 0 on (0: a type without a name of its own).
constexpr uint32_t kTypeNames[] = {
    IDS_KIV_SHAPE_SLUR_UNDER,
    IDS_KIV_SHAPE_SLUR_OVER,  // 0, 1
    IDS_KIV_SHAPE_DECRESCENDO,
    IDS_KIV_SHAPE_CRESCENDO,  // 2, 3
    IDS_KIV_SHAPE_OCTAVE,
    IDS_KIV_SHAPE_OCTAVE,  // 4, 5
    IDS_KIV_SHAPE_DASHED_BRACKET,
    IDS_KIV_SHAPE_DASHED_BRACKET,  // 6, 7
    IDS_KIV_SHAPE_DASHED_CURVE_UNDER,
    IDS_KIV_SHAPE_DASHED_CURVE_OVER,  // 8, 9
    IDS_KIV_SHAPE_DASHED_LINE,
    IDS_KIV_SHAPE_LINE,  // 10, 11
    IDS_KIV_SHAPE_BRACKET,
    IDS_KIV_SHAPE_BRACKET,  // 12, 13
    IDS_KIV_SHAPE_TRILL,
    IDS_KIV_SHAPE_SLUR,  // 14, 15
    IDS_KIV_SHAPE_DASHED_CURVE,
    IDS_KIV_SHAPE_TRILL_EXTENSION,  // 16, 17
    IDS_KIV_SHAPE_DOUBLE_BRACKET,
    IDS_KIV_SHAPE_DOUBLE_BRACKET,  // 18, 19
    IDS_KIV_SHAPE_TWO_OCTAVES,
    IDS_KIV_SHAPE_TWO_OCTAVES,  // 20, 21
    IDS_KIV_SHAPE_DASHED_DOUBLE_BRACKET,
    IDS_KIV_SHAPE_DASHED_DOUBLE_BRACKET,  // 22, 23
    0,
    IDS_KIV_SHAPE_GLISSANDO,  // 24, 25
    IDS_KIV_SHAPE_TAB_SLIDE,
    IDS_KIV_SHAPE_BEND_HAT,  // 26, 27
    IDS_KIV_SHAPE_GUITAR_BEND,
    IDS_KIV_SHAPE_CUSTOM_LINE,  // 28, 29
    IDS_KIV_SHAPE_BRACKET,
    IDS_KIV_SHAPE_BRACKET,  // 30, 31
    IDS_KIV_SHAPE_DASHED_BRACKET,
    IDS_KIV_SHAPE_DASHED_BRACKET,  // 32, 33
    IDS_KIV_SHAPE_DOUBLE_BRACKET,
    IDS_KIV_SHAPE_DOUBLE_BRACKET,  // 34, 35
    IDS_KIV_SHAPE_DASHED_DOUBLE_BRACKET,
    IDS_KIV_SHAPE_DASHED_DOUBLE_BRACKET,  // 36, 37
    IDS_KIV_SHAPE_LYRIC_HYPHEN,
    IDS_KIV_SHAPE_WORD_EXTENSION,  // 38, 39
    IDS_KIV_SHAPE_DASHED_SLUR_UNDER,
    IDS_KIV_SHAPE_DASHED_SLUR_OVER,  // 40, 41
    IDS_KIV_SHAPE_DASHED_SLUR,       // 42
};

std::u16string Text(const KivVarStringUtf16& text) {
  return text.Text();
}

}  // namespace

char16_t* KivShapePopupList::FormatItemText(const KivSmartShape& shape, char16_t* buffer, uint32_t capacity) {
  if (buffer == nullptr || capacity == 0) return buffer;
  std::u16string text;
  const int16_t type = shape.Type();
  if (shape.IsEntryAttached()) text = Text(KivVarStringUtf16(IDS_KIV_SHAPE_NOTE_ATTACHED)) + u" ";
  // The range test comes first so that a negative or too large type never indexes the table. Type
  // 24 has 0 there and so, like 43 and above, is shown by its number.
  const bool named = type >= 0 && type < static_cast<int16_t>(std::size(kTypeNames)) && kTypeNames[type] != 0;
  text += named ? Text(KivVarStringUtf16(kTypeNames[type]))
                : Text(KivVarStringUtf16(IDS_KIV_SHAPE_TYPE_NUMBER, static_cast<int>(type)));
  const uint32_t piece = shape.EndpointMode();
  if (piece == KivSmartShape::kFirstPiece || piece == KivSmartShape::kLastPiece ||
      piece == KivSmartShape::kMiddlePiece) {
    // Indexed by piece - 1, so the order rests on the first, last and middle constants being 1, 2
    // and 3.
    constexpr uint32_t kPieceNames[] = {IDS_KIV_SHAPE_LEFT_PIECE, IDS_KIV_SHAPE_RIGHT_PIECE,
                                        IDS_KIV_SHAPE_MIDDLE_PIECE};
    text += u" (" + Text(KivVarStringUtf16(kPieceNames[piece - 1]));
    if (piece == KivSmartShape::kMiddlePiece) {
      const KivStaffSystem system(shape.MiddleSystem());
      if (system.IsLoaded()) text += u" " + Text(system.MeasureRangeText());
    }
    text += u")";
  }
  // Room for " - ", one unit of the name and the closing zero: with a capacity of 1024, a text of
  // 1019 units still gets one unit of the name, while at 1020 the staff is not looked up.
  if (capacity > text.size() + 4) {
    const EDTSmartShape& record = shape.Record();
    KivStaff staff(static_cast<uint16_t>(record.startStaff), record.startMeasure,
                   static_cast<uint32_t>(shape.GetStartPosForStaff()));
    // While the list is filled, a staff's name (by its text) is asked of the host once.
    const uint16_t nameText = staff.Record().fullName != 0 ? staff.Record().fullName : staff.Record().abbreviatedName;
    // The staff is taken at the shape's start measure and position, so the staff number alone does
    // not settle the name; a cached one is reused only where the name text agrees too.
    const std::pair<uint16_t, uint16_t> key{static_cast<uint16_t>(staff.Cmper1()), nameText};
    const auto known = filling_ ? names_.find(key) : names_.end();
    text += u" - ";
    if (known != names_.end()) {
      text += known->second;
    } else {
      char16_t name[kStaffNameUnits] = {};
      staff.AutoNumberedName(name, kStaffNameUnits);
      text += name;
      if (filling_) names_.emplace(key, name);
    }
  }
  // One unit is held back, so the buffer ends in a zero even when the text is cut; a capacity of 1
  // gives an empty string.
  const std::size_t units = std::min<std::size_t>(text.size(), capacity - 1);
  std::copy(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(units), buffer);
  std::fill(buffer + units, buffer + capacity, u'\0');
  return buffer;
}

void KivShapePopupList::Fill(const std::vector<KivSmartShape>& shapes) {
  ClearAll();
  filling_ = true;
  names_.clear();
  for (const KivSmartShape& shape : shapes) {
    char16_t text[kItemUnits];
    AddItem(FormatItemText(shape, text, kItemUnits), shape);
  }
  filling_ = false;
  names_.clear();
}

uint16_t KivShapePopupList::ChoiceChanged(uint16_t controlId, uint32_t notification) {
  if (controlId != controlId_ || !IsSelectionCommand(notification)) return 0;
  const int32_t position = Value();
  if (static_cast<uint32_t>(position) == currentSelection_) return 0;
  // Compared as signed 16 bits, so 0xFFFF counts as -1. Leaving before the assignment keeps the
  // old selection: with entry 2 remembered, picking a no-shape entry 3 answers 0, and so does
  // going back to 2.
  if (static_cast<int16_t>(ValueAt(position).Cmper1()) == -1) return 0;
  currentSelection_ = static_cast<uint32_t>(position);
  return 1;
}
