#include "library/measures/KivCaretCommands.h"

#include <algorithm>
#include <cstdint>
#include <functional>

#include "library/base/KivFx.h"

namespace {

// The font command names, in the order they are tested.
constexpr std::u16string_view kFontCommands[] = {u"^font",    u"^size",    u"^efx",    u"^nfx",
                                                 u"^fontTxt", u"^fontMus", u"^fontNum"};
constexpr std::u16string_view kEffectsCommand = u"^nfx";
constexpr int32_t kOpenEffectsBit = 128;

// Whether the text (terminated by 0) begins with the name followed by 0 or '('.
bool StartsWithCommand(const char16_t* text, std::u16string_view name) {
  for (std::size_t i = 0; i < name.size(); ++i)
    if (text[i] != name[i]) return false;  // a 0 in the text ends the comparison here
  const char16_t after = text[name.size()];
  return after == 0 || after == kKivArgumentOpen;
}

char16_t Lower(char16_t unit) {
  return unit >= u'A' && unit <= u'Z' ? static_cast<char16_t>(unit - u'A' + u'a') : unit;
}

// Whether a lower-cased command name is one of the font commands, whatever the case they are written in.
bool IsFontCommandName(std::u16string_view lowerName) {
  for (std::u16string_view name : kFontCommands) {
    if (name.size() != lowerName.size()) continue;
    if (std::equal(name.begin(), name.end(), lowerName.begin(),
                   [](char16_t a, char16_t b) { return Lower(a) == b; }))
      return true;
  }
  return false;
}

// The decimal number at the start of a text, read as strtol reads it in base 10 (white space, a sign, then
// digits; none: 0), kept within 32 bits on every platform.
int32_t DecimalPrefix(std::u16string_view text) {
  std::size_t i = 0;
  while (i < text.size() && (text[i] == u' ' || (text[i] >= u'\t' && text[i] <= u'\r'))) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) negative = text[i++] == u'-';
  int64_t value = 0;
  for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i)
    value = std::min<int64_t>(value * 10 + (text[i] - u'0'), int64_t{INT32_MAX} + 1);
  if (negative) return static_cast<int32_t>(-value);
  return static_cast<int32_t>(std::min<int64_t>(value, INT32_MAX));
}

bool After(const char16_t* a, const char16_t* b) {
  return std::greater<const char16_t*>()(a, b);
}

}  // namespace

uint16_t IsFontCaretTag(const char16_t* text) {
  if (text == nullptr) return 0;
  for (std::u16string_view name : kFontCommands)
    if (StartsWithCommand(text, name)) return 1;
  return 0;
}

const char16_t* ParseLeadingFontTags(KivFontState& state, const char16_t* text, uint32_t rawTextTag,
                                     uint16_t* hasFontTxt, uint16_t* hasFontMus) {
  if (hasFontTxt != nullptr) *hasFontTxt = 0;
  if (hasFontMus != nullptr) *hasFontMus = 0;
  state = KivFontState{};
  if (text == nullptr) return nullptr;
  const char16_t* const end = text + std::char_traits<char16_t>::length(text);
  const char16_t* p = text;
  for (;;) {
    uint16_t error = 0;
    const char16_t* next = FX_ParseCaretCommand_UTF16(p, &error, rawTextTag, &state);
    if (hasFontTxt != nullptr && StartsWithCommand(p, u"^fontTxt")) *hasFontTxt = 1;
    if (hasFontMus != nullptr && StartsWithCommand(p, u"^fontMus")) *hasFontMus = 1;
    if (next == nullptr || error != 0 || !IsFontCaretTag(p)) return p;
    // The host must move on, and stay within the text.
    if (!After(next, p) || After(next, end)) return p;
    p = next;
    if (*p != kKivCommandStart) return p;
  }
}

const char16_t* ParseLeadingFontTags(const char16_t* text) {
  KivFontState state;
  return ParseLeadingFontTags(state, text, kKivTextBlockRawTextTag, nullptr, nullptr);
}

std::u16string CaretCommandToPlainText(std::u16string_view name, std::u16string_view argument,
                                       uint16_t& state) {
  if (name == u"^sharp" || name == u"^value" || name == u"^control" || name == u"^pass") return u"#";
  if (name == u"^flat") return u"b";
  if (name == u"^cprsym") return u"@";
  if (name == kEffectsCommand) {
    const bool open = (DecimalPrefix(argument) & kOpenEffectsBit) != 0;
    if (open && !state) {
      state = 1;
      return u"<";
    }
    if (!open && state) {
      state = 0;
      return u">";
    }
  }
  return {};
}

char16_t* CaretCommandToPlainText(char16_t* out, const char16_t* name, const char16_t* argument,
                                  uint16_t* state) {
  if (out == nullptr) return out;
  uint16_t running = state != nullptr ? *state : 0;
  const std::u16string text =
      CaretCommandToPlainText(name ? std::u16string_view(name) : std::u16string_view(),
                              argument ? std::u16string_view(argument) : std::u16string_view(), running);
  if (state != nullptr) *state = running;
  std::copy(text.begin(), text.end(), out);  // at most one unit
  out[text.size()] = 0;
  return out;
}

std::u16string KivPlainText(std::u16string_view text, uint16_t mode) {
  constexpr std::size_t kNone = std::u16string_view::npos;
  std::u16string plain;
  plain.reserve(text.size() + 1);
  uint16_t state = 0;
  std::size_t copied = 0;  // the text before this is in `plain`
  for (std::size_t p = text.find(kKivCommandStart); p != kNone;) {
    // Without a '(' after the '^', or a ')' after that, no later '^' starts a command either.
    const std::size_t q = text.find(kKivArgumentOpen, p + 1);
    if (q == kNone) break;
    const std::size_t r = text.find(kKivArgumentClose, q + 1);
    if (r == kNone) break;
    std::u16string name(text.substr(p, std::min(q - p, kKivMostCommandUnits)));
    std::transform(name.begin(), name.end(), name.begin(), Lower);
    const std::u16string_view argument = text.substr(q + 1, std::min(r - q - 1, kKivMostCommandUnits));
    std::u16string replacement;
    if (mode == 0) {
      replacement = CaretCommandToPlainText(name, argument, state);
    } else if (!IsFontCommandName(name)) {
      p = text.find(kKivCommandStart, r + 1);
      continue;
    }
    plain.append(text.substr(copied, p - copied));
    plain += replacement;
    copied = r + 1;
    p = text.find(kKivCommandStart, r + 1);
  }
  plain.append(text.substr(copied));
  if (state) plain += u'>';
  return plain;
}
