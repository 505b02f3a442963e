#include "library/framework/KivDataStore.h"

#include <algorithm>
#include <cstring>
#include <tuple>

#include "library/base/KivErrors.h"
#include "library/base/KivException.h"
#include "library/base/KivFx.h"
#include "library/base/KivUniStringUtil.h"
#include "library/base/KivVarStringUtf16.h"
#include "library/framework/Kiv.h"
#include "library/framework/KivAlert.h"
#include "library/framework/KivSettingsStore.h"
#include "library/measures/KivCaretCommands.h"
#include "library/measures/KivMarkingCategory.h"
#include "library/measures/KivTextExpression.h"
#include "resources/KivLibraryStrings.h"

namespace {

constexpr char kCategoryNarrow[] = "Vel Plug-In Data";
constexpr char kAlertPrefix[] = "CKAT";
constexpr uint16_t kOkCancel = 1;
constexpr uint16_t kOk = 1;
constexpr std::size_t kNoticeUnits = 1023;
constexpr std::size_t kNameBytes = 1024;
constexpr char16_t kDigits[] = u"0123456789ABCDEF";

// Where each record was last found: (document, record id, key) -> its definition's number.
using Place = std::tuple<uint16_t, int16_t, uint32_t>;
std::map<Place, uint16_t>& Places() {
  static std::map<Place, uint16_t> places;
  return places;
}

Place PlaceOf(int16_t recordId, uint32_t key) {
  return {FX_GetCurrentEnigmaDocument(), recordId, key};
}

std::u16string Decimal(int64_t value) {
  std::u16string digits;
  for (const char c : std::to_string(value)) digits.push_back(static_cast<char16_t>(c));
  return digits;
}

// The value of an uppercase hexadecimal digit; -1 for any other unit.
int DigitValue(char16_t unit) {
  if (unit >= u'0' && unit <= u'9') return unit - u'0';
  if (unit >= u'A' && unit <= u'F') return unit - u'A' + 10;
  return -1;
}

// A text's units up to its first zero unit.
std::u16string_view UpToZero(std::u16string_view text) {
  const std::size_t zero = text.find(u'\0');
  return zero == std::u16string_view::npos ? text : text.substr(0, zero);
}

// The definition's text after its leading font commands.
std::u16string_view TextAfterFonts(const KivTextExpression& expression) {
  const std::u16string_view text = UpToZero(expression.Text().Text());
  // The host's parser reads a terminated copy; the place it stops is the same in the text.
  const std::u16string copy(text);
  const char16_t* after = ParseLeadingFontTags(copy.c_str());
  const std::size_t skipped = after != nullptr ? static_cast<std::size_t>(after - copy.c_str()) : 0;
  return text.substr(std::min(skipped, text.size()));
}

// Sets a definition's text (an empty one clears it).
void SetText(KivTextExpression& expression, const std::u16string& text) {
  if (text.empty())
    expression.Text().RawText().ClearText();
  else
    expression.Text().RawText().SetText(text.c_str());
}

// The description of a new record: "Data for <the plug-in's display name>".
std::u16string RecordDescription(Kiv* plugin) {
  char name[kNameBytes] = {};
  if (plugin != nullptr && plugin->Name() != nullptr) KivUniStringUtil::UniChar_Utf8encode(name, plugin->Name(), kNameBytes);
  return KivVarStringUtf16(IDS_KIV_DATA_STORE_RECORD_DESCRIPTION, name).Text();
}

// The category's first definition, which tells the user what the category is for; answers its number,
// kNone when it wasn't made.
uint16_t MakeNotice(const KivMarkingCategory& category) {
  KivTextExpression notice;
  notice.InitForCategory(category);
  std::u16string text(KivVarStringUtf16(IDS_KIV_DATA_STORE_NOTICE).Text());
  if (text.size() > kNoticeUnits) text.resize(kNoticeUnits);
  SetText(notice, text);
  notice.SetDescription(KivVarStringUtf16(IDS_KIV_DATA_STORE_NOTICE_DESCRIPTION).Text());
  return notice.CommitNew() ? static_cast<uint16_t>(notice.Cmper1()) : KivTextExpression::kNone;
}

// Takes back what a write that failed made: the notice definition and the category.
void Unmake(uint16_t notice, int16_t category) {
  if (notice != KivTextExpression::kNone) {
    KivTextExpression made(notice);
    if (made.Load()) made.Delete();
  }
  if (category != -1) {
    KivMarkingCategory made(category);
    made.Delete();
  }
}

// DataStoreFind; with a context, a read the host refused (the category, a step of the walk over the
// definitions, a definition's text) is told from a record that isn't there: each is asked once more, and
// one the host gives then leaves a load error pending with the context, and no record is found.
std::optional<std::u16string_view> FindRecord(int16_t recordId, uint32_t key, KivTextExpression& expression,
                                              const char* checked) {
  std::map<Place, uint16_t>& places = Places();
  const Place place = PlaceOf(recordId, key);
  // A text the document holds but the host didn't give leaves its error pending: no record is found then,
  // as the record could be the one not given.
  const bool pending = KivException::IsPending();
  const auto refused = [&] {
    if (pending || !KivException::IsPending()) return false;
    expression.SetCmper1(static_cast<int16_t>(KivTextExpression::kNone));
    expression.Reset(0);
    return true;
  };
  if (const auto it = places.find(place); it != places.end()) {
    expression.SetCmper1(static_cast<int16_t>(it->second));
    expression.Reset(0);
    if (expression.Load()) {
      if (auto payload = DataStoreIsRecordFor(recordId, key, expression)) return payload;
    } else if (refused()) {
      return std::nullopt;
    }
    places.erase(place);
  }
  KivMarkingCategory category;
  const bool stored = category.LoadByName(kKivDataStoreCategory) != 0;
  // A category found the second time was refused the first.
  if (!stored && checked != nullptr && category.LoadByName(kKivDataStoreCategory))
    KivException::Raise(KivLoadEDataFailed(checked, category.Tag()));
  if (stored) {
    expression.SetCmper1(0);
    expression.Reset(0);
    int16_t last = 0;  // the last definition the walk read
    // A step that found nothing, asked again from the definition before it.
    const auto more = [&last] {
      KivTextExpression probe(static_cast<uint16_t>(last));
      return probe.LoadNextRecordOnly() != 0;
    };
    for (;;) {
      if (!expression.LoadNextRecordOnly()) {
        if (checked != nullptr && more()) KivException::Raise(KivLoadEDataFailed(checked, expression.Tag()));
        break;
      }
      last = static_cast<int16_t>(expression.Cmper1());
      // A definition whose text doesn't load (twice, when refusals are told) is passed over: it holds no
      // record, and the walk goes on.
      if (expression.CategoryNumber() != category.Cmper1()) continue;
      if (!expression.LoadTextAndEnclosure()) {
        if (refused()) return std::nullopt;
        if (checked == nullptr || !expression.LoadTextAndEnclosure()) continue;
      }
      if (auto payload = DataStoreIsRecordFor(recordId, key, expression)) {
        places[place] = static_cast<uint16_t>(expression.Cmper1());
        return payload;
      }
      // A text read the host refused looks like another record's: read once more, the record it then is
      // was refused.
      if (checked != nullptr && expression.LoadTextAndEnclosure() && DataStoreIsRecordFor(recordId, key, expression)) {
        KivException::Raise(KivLoadEDataFailed(checked, expression.Tag()));
        break;
      }
    }
  }
  expression.SetCmper1(static_cast<int16_t>(KivTextExpression::kNone));
  expression.Reset(0);
  return std::nullopt;
}

}  // namespace

std::u16string DataStoreKeyText(int16_t recordId, uint32_t key, bool withKey) {
  std::u16string text = Decimal(recordId) + u":";
  if (withKey) text += Decimal(key) + u": ";
  return text;
}

std::optional<std::u16string_view> DataStoreIsRecordFor(int16_t recordId, uint32_t key,
                                                        const KivTextExpression& expression) {
  const std::u16string_view text = TextAfterFonts(expression);
  const std::u16string keyText = DataStoreKeyText(recordId, key);
  if (text.substr(0, keyText.size()) != keyText) return std::nullopt;
  return text.substr(keyText.size());
}

std::optional<std::u16string_view> DataStoreFind(int16_t recordId, uint32_t key, KivTextExpression& expression) {
  return FindRecord(recordId, key, expression, nullptr);
}

uint32_t DataStoreDecodeHex(std::u16string_view text, uint8_t* buffer, uint32_t length) {
  text = UpToZero(text);
  for (uint32_t i = 0;; ++i) {
    if (buffer != nullptr && i >= length) return length;
    const std::size_t at = 2 * static_cast<std::size_t>(i);
    if (at >= text.size()) {
      if (buffer != nullptr) std::memset(buffer + i, 0, length - i);
      return i;
    }
    if (at + 1 >= text.size()) return 0;
    const int high = DigitValue(text[at]);
    const int low = DigitValue(text[at + 1]);
    if (high < 0 || low < 0) return 0;
    if (buffer != nullptr) buffer[i] = static_cast<uint8_t>(high * 16 + low);
  }
}

uint32_t DataStoreRead(int16_t recordId, uint32_t key, void* buffer, uint32_t length) {
  return DataStoreReadOrRaise(recordId, key, buffer, length, nullptr);
}

uint32_t DataStoreReadOrRaise(int16_t recordId, uint32_t key, void* buffer, uint32_t length, const char* context) {
  KivTextExpression expression;
  const std::optional<std::u16string_view> payload = FindRecord(recordId, key, expression, context);
  if (!payload) return 0;
  if (buffer == nullptr) return DataStoreDecodeHex(*payload, nullptr, 0);
  // Decoded into a scratch buffer first: an invalid payload leaves the caller's buffer untouched.
  std::vector<uint8_t> bytes(std::max<uint32_t>(length, 1));
  const uint32_t decoded = DataStoreDecodeHex(*payload, bytes.data(), length);
  if (length > 0 && (decoded != 0 || UpToZero(*payload).empty())) std::memcpy(buffer, bytes.data(), length);
  return decoded;
}

uint16_t DataStoreWrite(Kiv* plugin, int16_t recordId, uint32_t key, const void* payload, uint32_t length) {
  constexpr const char* kContext = "DataStoreWrite";
  const bool pending = KivException::IsPending();
  KivTextExpression expression;
  const bool exists = DataStoreFind(recordId, key, expression).has_value();
  KivMarkingCategory category;
  const bool stored = category.LoadByName(kKivDataStoreCategory) != 0;
  // A read that failed could hide the record: nothing is written.
  if (!pending && KivException::IsPending()) return 0;
  int16_t madeCategory = -1;
  uint16_t madeNotice = KivTextExpression::kNone;
  if (!stored) {
    // The record stands in the category: a category not found then is a read the host refused.
    if (exists) {
      KivException::Raise(KivLoadEDataFailed(kContext, KivTag("CM\3O")));
      return 0;
    }
    const uint16_t answer = ShowDontShowAgainAlert(plugin, plugin != nullptr ? plugin->HostWindow() : nullptr,
                                                   kOkCancel, IDS_KIV_DATA_STORE_CONFIRM_CATEGORY, kCategoryNarrow);
    if (answer != kOk) {
      // A refusal is never remembered: the question comes again next time.
      VLFX_DeleteSettings(kAlertPrefix, IDS_KIV_DATA_STORE_CONFIRM_CATEGORY, kKivDontShowAgainSection);
      return 0;
    }
    if (!category.CreateWithName(kKivDataStoreCategory)) {
      if (!KivException::IsPending())
        KivException::Raise(KivAppError(kContext, "Could not create the data store's Marking Category."));
      return 0;
    }
    madeCategory = static_cast<int16_t>(category.Cmper1());
    // The category goes only with its notice: a category the user can't tell the purpose of is not made.
    madeNotice = MakeNotice(category);
    if (madeNotice == KivTextExpression::kNone) {
      Unmake(madeNotice, madeCategory);
      return 0;
    }
  }
  std::u16string text = DataStoreKeyText(recordId, key);
  const auto* bytes = static_cast<const uint8_t*>(payload);
  for (uint32_t i = 0; bytes != nullptr && i < length; ++i) {
    text.push_back(kDigits[bytes[i] >> 4]);
    text.push_back(kDigits[bytes[i] & 0xF]);
  }
  uint16_t committed = 0;
  if (exists) {
    const std::u16string before(UpToZero(expression.Text().Text()));
    SetText(expression, text);
    committed = expression.Commit();
    // The old text goes back when the host refused a later record of the commit.
    if (!committed) {
      SetText(expression, before);
      expression.Commit();
    }
  } else {
    expression.InitForCategory(category);
    expression.SetDescription(RecordDescription(plugin));
    SetText(expression, text);
    committed = expression.CommitNew();
  }
  if (!committed) {
    Unmake(madeNotice, madeCategory);
    return 0;
  }
  Places()[PlaceOf(recordId, key)] = static_cast<uint16_t>(expression.Cmper1());
  return 1;
}

uint16_t DataStoreDelete(int16_t recordId, uint32_t key) {
  KivTextExpression expression;
  if (!DataStoreFind(recordId, key, expression)) return 0;
  const std::u16string before(UpToZero(expression.Text().Text()));
  const std::u16string description = expression.Description();
  SetText(expression, KivVarStringUtf16(IDS_KIV_DATA_STORE_DELETED).Text());
  expression.SetDescription(KivVarStringUtf16(IDS_KIV_DATA_STORE_DELETED_DESCRIPTION).Text());
  if (!expression.Commit()) {
    SetText(expression, before);
    expression.SetDescription(description);
    expression.Commit();
    return 0;
  }
  Places().erase(PlaceOf(recordId, key));
  return 1;
}

bool DataStoreReadAll(std::map<uint32_t, std::vector<uint8_t>>& records, int16_t recordId, uint32_t mask,
                      uint32_t value) {
  KivMarkingCategory category;
  if (!category.LoadByName(kKivDataStoreCategory)) return false;
  records.clear();
  const std::u16string prefix = DataStoreKeyText(recordId, 0, false);
  KivTextExpression expression(0);
  while (expression.LoadNextRecordOnly()) {
    if (expression.CategoryNumber() != category.Cmper1() || !expression.LoadTextAndEnclosure()) continue;
    const std::u16string_view text = TextAfterFonts(expression);
    if (text.substr(0, prefix.size()) != prefix) continue;
    // The key: one to ten decimal digits up to the second colon, within 32 bits; then a blank.
    std::size_t at = prefix.size();
    uint64_t number = 0;
    std::size_t digits = 0;
    while (at < text.size() && text[at] >= u'0' && text[at] <= u'9' && digits <= 10) {
      number = number * 10 + static_cast<uint64_t>(text[at] - u'0');
      ++at;
      ++digits;
    }
    if (digits == 0 || digits > 10 || number > UINT32_MAX || text.substr(at, 2) != u": ") continue;
    const auto found = static_cast<uint32_t>(number);
    if ((found & mask) != value) continue;
    const std::u16string_view payload = text.substr(at + 2);
    std::vector<uint8_t> bytes(DataStoreDecodeHex(payload, nullptr, 0));
    if (!bytes.empty()) DataStoreDecodeHex(payload, bytes.data(), static_cast<uint32_t>(bytes.size()));
    records[found] = std::move(bytes);
  }
  return !records.empty();
}

std::map<uint32_t, std::vector<uint8_t>> DataStoreReadKeys(int16_t recordId, const std::vector<uint32_t>& keys,
                                                          uint32_t length) {
  std::map<uint32_t, std::vector<uint8_t>> records;
  std::vector<uint32_t> wanted = keys;  // the keys whose first record the walk hasn't met yet
  KivMarkingCategory category;
  if (wanted.empty() || !category.LoadByName(kKivDataStoreCategory)) return records;
  const bool pending = KivException::IsPending();
  KivTextExpression expression(0);
  while (!wanted.empty() && expression.LoadNextRecordOnly()) {
    if (expression.CategoryNumber() != category.Cmper1()) continue;
    if (!expression.LoadTextAndEnclosure()) {
      // A text the host didn't give may be any key's record: none is found past it.
      if (!pending && KivException::IsPending()) break;
      continue;
    }
    const std::u16string_view text = TextAfterFonts(expression);  // read once for every key
    for (auto key = wanted.begin(); key != wanted.end(); ++key) {
      const std::u16string keyText = DataStoreKeyText(recordId, *key);
      if (text.substr(0, keyText.size()) != keyText) continue;
      const std::u16string_view payload = text.substr(keyText.size());
      Places()[PlaceOf(recordId, *key)] = static_cast<uint16_t>(expression.Cmper1());
      std::vector<uint8_t> bytes(std::max<uint32_t>(length, 1));
      const uint32_t decoded = DataStoreDecodeHex(payload, bytes.data(), length);
      if (decoded != 0) {
        bytes.resize(std::min(decoded, length));
        records[*key] = std::move(bytes);
      }
      wanted.erase(key);
      break;
    }
  }
  return records;
}

void DataStoreForgetPlaces() {
  Places().clear();
}
