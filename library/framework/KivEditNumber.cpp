#include "library/framework/KivEditNumber.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstdint>
#include <string>
#include <vector>

#include "library/base/KivAlertMessage.h"
#include "library/base/KivFx.h"
#include "library/base/KivUniStringUtil.h"
#include "library/base/KivVarString.h"
#include "library/enigma/KivDoc.h"
#include "library/framework/KivDialogItems.h"
#include "resources/KivLibraryStrings.h"

namespace {

// The module's number boxes that live, for the dialog's check of what was typed.
std::vector<KivEditNumber*>& LiveBoxes() {
  static std::vector<KivEditNumber*> boxes;
  return boxes;
}

// The messages that keep readings (KivEditNumber::MessageReadings): how many are open, the outermost's
// number, and the document's last measure kept in it (with the document it is of).
uint32_t keepingMessages = 0;
uint32_t messageNumber = 0;
uint32_t lastMeasureMessage = 0;
uint16_t lastMeasureDocument = 0;
uint16_t keptLastMeasure = 0;

std::u16string ClassOf(HWND window) {
  char16_t name[16] = {};
  GetClassNameW(window, KivWide(name), 16);
  std::u16string kind(name);
  for (char16_t& c : kind)
    if (c >= u'a' && c <= u'z') c = static_cast<char16_t>(c - u'a' + u'A');
  return kind;
}

// A label's text as a name: no mnemonic marks, no closing ":" or blanks.
std::u16string AsName(std::u16string text) {
  std::u16string name;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == u'&' && i + 1 < text.size()) ++i;
    name += text[i];
  }
  while (!name.empty() && (name.back() == u':' || name.back() == u' ')) name.pop_back();
  return name;
}

// A control of the dialog as a field's name sees it: where it is and what it says.
struct Piece {
  enum Kind { kLabel, kChoice, kBox, kGroup, kOther } kind = kOther;
  RECT rect{};
  std::u16string text;
};

std::u16string ChosenText(HWND combo) {
  const LRESULT chosen = SendMessageW(combo, CB_GETCURSEL, 0, 0);
  const LRESULT length = chosen < 0 ? -1 : SendMessageW(combo, CB_GETLBTEXTLEN, static_cast<WPARAM>(chosen), 0);
  if (length <= 0 || length > 1024) return {};
  std::u16string text(static_cast<std::size_t>(length) + 1, u'\0');
  SendMessageW(combo, CB_GETLBTEXT, static_cast<WPARAM>(chosen), reinterpret_cast<LPARAM>(text.data()));
  text.resize(static_cast<std::size_t>(length));
  return text;
}

// The dialog's controls: static texts, check boxes and radio buttons are labels, a pop-up's choice may be
// one, edits are boxes, group boxes frame them.
std::vector<Piece> PiecesOf(HWND dialog) {
  std::vector<Piece> pieces;
  for (HWND child = GetWindow(dialog, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
    Piece piece;
    if (!GetWindowRect(child, &piece.rect)) continue;
    const std::u16string kind = ClassOf(child);
    if (kind == u"STATIC") {
      piece.kind = Piece::kLabel;
      piece.text = AsName(WindowText(child));
    } else if (kind == u"BUTTON") {
      const LONG type = GetWindowLongW(child, GWL_STYLE) & BS_TYPEMASK;
      if (type == BS_GROUPBOX) {
        piece.kind = Piece::kGroup;
      } else if (type != BS_PUSHBUTTON && type != BS_DEFPUSHBUTTON) {
        piece.kind = Piece::kLabel;
      }
      piece.text = AsName(WindowText(child));
    } else if (kind == u"COMBOBOX") {
      piece.kind = Piece::kChoice;
      piece.text = AsName(ChosenText(child));
    } else if (kind == u"EDIT") {
      piece.kind = Piece::kBox;
    }
    if (piece.kind == Piece::kLabel && piece.text.empty()) piece.kind = Piece::kOther;
    pieces.push_back(piece);
  }
  return pieces;
}

bool Inside(const RECT& inner, const RECT& outer) {
  return outer.left <= inner.left && outer.top <= inner.top && outer.right >= inner.right &&
         outer.bottom >= inner.bottom;
}

// The smallest group box around a rectangle (none: -1).
int GroupOf(const std::vector<Piece>& pieces, const RECT& rect) {
  int group = -1;
  int64_t smallest = INT64_MAX;
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    if (pieces[i].kind != Piece::kGroup || !Inside(rect, pieces[i].rect)) continue;
    const RECT& r = pieces[i].rect;
    const int64_t area = static_cast<int64_t>(r.right - r.left) * (r.bottom - r.top);
    if (area < smallest) {
      smallest = area;
      group = static_cast<int>(i);
    }
  }
  return group;
}

// How a box is named where it stands: the label just before it on its row (a pop-up's choice only when no
// text stands before the pop-up), the first label of its row (before any box of the row), the label above
// it (a column's heading, over the boxes of its column), and the caption of its group box.
struct Place {
  std::u16string direct;
  std::u16string lead;
  std::u16string heading;
  std::u16string group;
  bool boxBefore = false;       // another box stands before it on its row
  bool bareBoxAfter = false;    // a box follows it on its row with no label between them
  bool directIsChoice = false;  // the label before it is a pop-up's choice (a unit), not a name
};

Place PlaceOf(const std::vector<Piece>& pieces, const RECT& box) {
  Place place;
  const int group = GroupOf(pieces, box);
  if (group >= 0) place.group = pieces[static_cast<std::size_t>(group)].text;
  const int32_t height = box.bottom - box.top;
  // A pop-up's rectangle may hold its list: its row is its first line.
  const auto rowOf = [height](const Piece& piece) {
    RECT r = piece.rect;
    if (piece.kind == Piece::kChoice) r.bottom = std::min(r.bottom, r.top + height);
    return r;
  };
  const auto sameRow = [&](const RECT& r) { return r.top < box.bottom && box.top < r.bottom; };
  const auto sameColumn = [&](const RECT& r) {
    return std::abs(r.left - box.left) <= 2 && std::abs(r.right - box.right) <= 2;
  };
  struct OnRow {
    const Piece* piece;
    RECT rect;
  };
  std::vector<OnRow> row;
  int32_t headingBottom = INT32_MIN;
  int32_t blockBottom = INT32_MIN;  // the lowest piece above that hides a heading further up
  for (const Piece& piece : pieces) {
    if (piece.kind == Piece::kGroup || piece.kind == Piece::kOther) continue;
    const RECT r = rowOf(piece);
    if (r.left == box.left && r.top == box.top && r.right == box.right && r.bottom == box.bottom) continue;
    if (GroupOf(pieces, r) != group) continue;
    if (sameRow(r)) {
      row.push_back({&piece, r});
    } else if (r.bottom <= box.top + 1 && r.left < box.right && box.left < r.right) {
      if (piece.kind == Piece::kLabel && r.bottom > headingBottom) {
        headingBottom = r.bottom;
        place.heading = piece.text;
      } else if (!(piece.kind == Piece::kBox && sameColumn(r))) {
        blockBottom = std::max(blockBottom, static_cast<int32_t>(r.bottom));
      }
    }
  }
  if (blockBottom >= headingBottom) place.heading.clear();
  std::sort(row.begin(), row.end(), [](const OnRow& a, const OnRow& b) { return a.rect.left < b.rect.left; });
  // Before the box: the labels since the last box before it; the row's first label before any box.
  const OnRow* direct = nullptr;
  bool boxSeen = false;
  for (const OnRow& item : row) {
    if (item.rect.left >= box.left) break;
    if (item.piece->kind == Piece::kBox) {
      boxSeen = true;
      place.boxBefore = true;
      direct = nullptr;
      continue;
    }
    if (item.rect.right > box.left + 1) continue;
    if (!boxSeen && place.lead.empty() && item.piece->kind == Piece::kLabel) place.lead = item.piece->text;
    // A pop-up names the box only when no text stands before the pop-up.
    if (item.piece->kind == Piece::kChoice && direct != nullptr) continue;
    direct = &item;
  }
  if (direct) {
    place.direct = direct->piece->text;
    place.directIsChoice = direct->piece->kind == Piece::kChoice;
  }
  // After the box: another box before any label.
  for (const OnRow& item : row) {
    if (item.rect.left < box.right) continue;
    if (item.piece->kind == Piece::kBox) place.bareBoxAfter = true;
    break;
  }
  return place;
}

std::u16string Joined(const std::u16string& first, const std::u16string& second) {
  if (first.empty()) return second;
  if (second.empty()) return first;
  return first + u" " + second;
}

// The name a place gives: in a grid of boxes under column headings, the heading and the row's label
// ("Start H"); after another box on its row, a word that joins the two (lower case: "to") after the row's
// first label or the heading ("Range to"); else the label before the box, or the heading above it.
std::u16string NameOf(const Place& place) {
  if (!place.heading.empty() && ((place.boxBefore && place.direct.empty()) || place.bareBoxAfter))
    return Joined(place.heading, place.lead.empty() ? place.direct : place.lead);
  const bool joining = !place.direct.empty() && place.direct[0] >= u'a' && place.direct[0] <= u'z';
  if (place.boxBefore && (joining || place.direct.empty()))
    return Joined(place.lead.empty() ? place.heading : place.lead, place.direct);
  if (!place.direct.empty()) return place.direct;
  return place.heading;
}

}  // namespace

KivEditNumber::KivEditNumber(uint16_t controlId, KivFieldRange range)
    : KivEditText(controlId), range_(range), lowest_(range.lowest), highest_(range.highest) {
  LiveBoxes().push_back(this);
}

KivEditNumber::~KivEditNumber() {
  std::erase(LiveBoxes(), this);
}

int32_t KivEditNumber::Highest() const {
  if (!range_.toLastMeasure) return highest_;
  const uint16_t document = FX_GetCurrentEnigmaDocument();
  if (keepingMessages == 0) return std::min<int32_t>(highest_, KivDoc(document).LastMeasure());
  if (lastMeasureMessage != messageNumber || lastMeasureDocument != document) {
    keptLastMeasure = KivDoc(document).LastMeasure();
    lastMeasureMessage = messageNumber;
    lastMeasureDocument = document;
  }
  return std::min<int32_t>(highest_, keptLastMeasure);
}

KivEditNumber::MessageReadings::MessageReadings(bool keeps) : keeps_(keeps) {
  if (!keeps_) return;
  if (keepingMessages++ == 0) {
    ++messageNumber;
    if (messageNumber == 0) ++messageNumber;  // 0 is no message's
  }
}

KivEditNumber::MessageReadings::~MessageReadings() {
  if (keeps_) --keepingMessages;
}

void KivEditNumber::TextChanged(HWND dialog, uint16_t controlId) {
  for (KivEditNumber* box : LiveBoxes())
    if (box->dialog_ == dialog && box->controlId_ == controlId) box->keptMessage_ = 0;
}

uint16_t KivEditNumber::AskNumber(double* value, uint16_t flag) {
  if (keepingMessages == 0) return FX_GetDlgItemUser(dialog_, controlId_, flag, value);
  if (keptMessage_ != messageNumber || keptFlag_ != flag) {
    keptNumber_ = *value;
    keptAnswer_ = FX_GetDlgItemUser(dialog_, controlId_, flag, &keptNumber_);
    keptMessage_ = messageNumber;
    keptFlag_ = flag;
  }
  *value = keptNumber_;
  return keptAnswer_;
}

bool KivEditNumber::HoldsWholeNumberInRange() {
  double value = 0;
  if (!Item() || !ReadNumber(&value) || !std::isfinite(value)) return false;
  return value == std::trunc(value) && value >= lowest_ && value <= Highest();
}

bool KivEditNumber::TakesTypedValue() {
  return HoldsWholeNumberInRange();
}

void KivEditNumber::ShowRefusal(const char* name) {
  ShowAlertMessageId(dialog_, 0, range_.toLastMeasure ? IDS_KIV_FIELD_TAKES_MEASURE : IDS_KIV_FIELD_TAKES_WHOLE_NUMBER,
                     name, static_cast<int>(Lowest()), static_cast<int>(Highest()));
}

std::u16string KivEditNumber::FieldName() const {
  HWND item = Item();
  RECT box{};
  if (!item || !GetWindowRect(item, &box)) return {};
  const std::vector<Piece> pieces = PiecesOf(dialog_);
  const Place place = PlaceOf(pieces, box);
  const std::u16string name = NameOf(place);
  // Another number box of the dialog named alike (or none named), or a name that is only a pop-up's choice
  // (a unit, which another box may show too, or not, as the user chose): the group box's caption comes first.
  bool shared = name.empty() || (place.directIsChoice && name == place.direct);
  for (const KivEditNumber* other : LiveBoxes()) {
    RECT rect{};
    HWND window = other->Item();
    if (other == this || other->dialog_ != dialog_ || !window || !GetWindowRect(window, &rect)) continue;
    if (NameOf(PlaceOf(pieces, rect)) == name) shared = true;
  }
  if (!shared) return name;
  // Told apart by the group box around it, else by the first label of its row.
  const std::u16string apart = !place.group.empty() ? place.group : place.lead != name ? place.lead : std::u16string();
  if (apart.empty()) return name;
  return name.empty() ? apart : apart + u": " + name;
}

void KivEditNumber::RefuseTypedValue() {
  const std::u16string name = FieldName();
  std::string narrow(name.size() * 3 + 1, '\0');
  KivUniStringUtil::UniChar_Utf8encode(narrow.data(), name.c_str(), narrow.size());
  const KivVarString unnamed(IDS_KIV_FIELD_UNNAMED);
  ShowRefusal(name.empty() ? unnamed.Text() : narrow.c_str());
  SetFocus();
  if (HWND item = Item()) SendMessageW(item, EM_SETSEL, 0, -1);
}

KivEditNumber* KivEditNumber::FirstRefused(HWND dialog, const std::function<bool(uint16_t)>& considered) {
  if (!dialog) return nullptr;
  for (HWND child = GetWindow(dialog, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
    if (!IsWindowVisible(child) || !IsWindowEnabled(child)) continue;
    const int id = GetDlgCtrlID(child);
    if (considered && !considered(static_cast<uint16_t>(id))) continue;
    for (KivEditNumber* box : LiveBoxes())
      if (box->dialog_ == dialog && box->controlId_ == id && box->Item() == child && !box->TakesTypedValue())
        return box;
  }
  return nullptr;
}

uint16_t KivEditNumber::ReadNumber(double* value, uint16_t flag) {
  if (!reading_) return AskNumber(value, flag);
  if (!read_ || readFlag_ != flag) {
    readNumber_ = 0;
    readAnswer_ = AskNumber(&readNumber_, flag);
    read_ = true;
    readFlag_ = flag;
  }
  *value = readNumber_;
  return readAnswer_;
}

int32_t KivEditNumber::Value() {
  int32_t value = 0;
  Read(&value);
  return value;
}

bool KivEditNumber::Read(int32_t* value) {
  // The box is read once: what tells whether its field takes the number also gives the number. Nothing
  // between the two can change what the box holds.
  const OneReading scope(*this);
  const bool taken = TakesTypedValue();
  *value = taken ? GetControlValue() : stored_;
  return taken;
}

void KivEditNumber::Initialize(HWND dialog, int32_t value, uint16_t enable) {
  stored_ = value;
  keptMessage_ = 0;
  KivEditText::Initialize(dialog, value, enable);
}

void KivEditNumber::SetValue(int32_t value) {
  stored_ = value;
  keptMessage_ = 0;
  SetControlValue(value);
}

int32_t KivEditNumber::GetControlValue() {
  double value = 0;
  ReadNumber(&value);
  return KivTruncateToInt32(value);
}

void KivEditNumber::SetControlValue(int32_t value) {
  keptMessage_ = 0;
  HWND item = Item();
  DWORD start = 0;
  DWORD end = 0;
  if (item) SendMessageW(item, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
  FX_SetDlgItemUser(dialog_, controlId_, 1, static_cast<double>(value));
  if (item && start != end)
    SendMessageW(item, EM_SETSEL, static_cast<WPARAM>(start), static_cast<LPARAM>(end));
}

uint16_t KivEditNumber::IsActiveAt(int32_t) {
  return 1;
}

uint16_t KivEditNumber::CheckValueChanged() {
  const int32_t value = Value();
  const uint16_t changed = value != stored_ ? 1 : 0;
  // The box read once: the linked control follows the value just read.
  if (changed && (value != 0 || linkOnZero_) && linked_) linked_->SetValue(static_cast<int16_t>(IsActiveAt(value)));
  stored_ = value;
  return changed;
}

void KivEditReplicateNumber::SetControlValue(int32_t value) {
  if (value == 0) {
    FX_SetDlgString_UTF16(dialog_, controlId_, u"");
    return;
  }
  KivEditNumber::SetControlValue(value);
}

uint16_t KivEditReplicateNumber::IsActiveAt(int32_t value) {
  return value > 1 ? 1 : 0;
}

bool KivEditReplicateNumber::TakesTypedValue() {
  HWND item = Item();
  if (item && GetWindowTextLengthW(item) == 0) return lowest_ <= 0 && 0 <= Highest();
  return KivEditNumber::TakesTypedValue();
}

KivEditPositiveNumber::KivEditPositiveNumber(uint16_t controlId, KivFieldRange range)
    : KivEditNumber(controlId, {std::max(range.lowest, 1), range.highest, range.toLastMeasure}) {}

void KivEditPositiveNumber::Initialize(HWND dialog, int32_t value, uint16_t enable) {
  KivEditNumber::Initialize(dialog, value > 0 ? value : 1, enable);
}

void KivEditPositiveNumber::SetValue(int32_t value) {
  KivEditNumber::SetValue(value > 0 ? value : 1);
}

int32_t KivEditPositiveNumber::Validate() {
  if (TakesTypedValue()) stored_ = Value();
  return stored_;
}
