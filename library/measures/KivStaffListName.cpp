// The names a list of staves shows: the name of a staff's multi-staff group, else its own, and the two
// together as "Group [Staff]".
#include <algorithm>
#include <vector>

#include "library/measures/KivStaff.h"
#include "library/measures/KivStaffGroup.h"

namespace {

// The plain text of a text block, in a buffer of its raw text's bytes (at least 60 bytes).
void PlainName(const KivText& text, KivVarStringUtf16& out) {
  const uint32_t bytes = std::max<uint32_t>(60, static_cast<uint32_t>(std::max(text.RawText().DataSize(), 0)));
  std::vector<char16_t> buffer(bytes / 2);
  out.Set(text.GetPlainText(buffer.data(), static_cast<uint32_t>(buffer.size()), 0));
}

}  // namespace

KivVarStringUtf16& KivStaff::GroupOrStaffName(KivVarStringUtf16& out, bool& isGroup) {
  KivStaffGroup group(0, 0);
  isGroup = IsVirtual() ? group.LoadMultiStaffGroupAtMeasure(StaffId(), measure_) != 0
                        : group.LoadByMultiStaffInstrument(StaffId()) != 0;
  if (isGroup) {
    PlainName(group.FullName(), out);
  } else {
    LoadNameTexts();
    PlainName(fullName_, out);
  }
  return out;
}

KivVarStringUtf16& KivStaff::ListName(KivVarStringUtf16& out) {
  bool isGroup = false;
  GroupOrStaffName(out, isGroup);
  if (!isGroup) return out;
  LoadNameTexts();
  KivVarStringUtf16 own;
  PlainName(fullName_, own);
  if (out.Length() == 0) {
    out.Set(own.Text());
  } else if (own.Length() != 0) {
    const bool bracketed = own.Text()[0] == u'[';
    out.Append(bracketed ? u" " : u" [");
    out.Append(own.Text());
    if (!bracketed) out.Append(u"]");
  }
  return out;
}
