/*
 * Reads and writes music entries as a short text notation, such as 8:c4+e4 for an eighth-note
 * chord. ParseMusic clears the frame and runs a Parser, which moves one position through the text,
 * appends finished entries and tuplets to the frame and stops at the first error. FormatMusic goes
 * the other way: it writes an entry compactly, parses that text again and falls back to the
 * entry's raw bytes when the two differ. A change to the notation therefore has to be made on both
 * sides. TupletRecord turns a parsed tuplet into record bytes.
 */
#include "standin/host/MusicNotation.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <sstream>

namespace standin {
namespace {

constexpr int16_t kMiddleLine = 6;                             // b4
constexpr std::size_t kCompared = offsetof(EXENTRY, elapsed);  // the bytes that the text gives

// The index of a letter is its step above c, used for reading and writing alike.
const char kLetters[] = "cdefgab";

// A recursive-descent parser whose methods return false on failure, after Fail has recorded why.
// Entries parsed before an error stay in the frame.
class Parser {
 public:
  Parser(const std::string& text, NotatedFrame* frame) : text_(text), frame_(frame) {}

  bool Run(std::string* error) {
    while (Skip()) {
      if (Peek() == '(') {
        if (!Tuplet()) break;
      } else if (Peek() == ')') {
        Fail("a ')' without its '('");
        break;
      } else if (!Entry()) {
        break;
      }
    }
    // at_ stands where parsing stopped; the reported position counts from 1.
    if (!error_.empty() && error) *error = error_ + " (at character " + std::to_string(at_ + 1) + ")";
    return error_.empty();
  }

 private:
  bool Skip() {
    while (at_ < text_.size() && std::isspace(static_cast<unsigned char>(text_[at_]))) ++at_;
    return at_ < text_.size();
  }
  char Peek() const { return at_ < text_.size() ? text_[at_] : '\0'; }
  bool Take(char c) {
    if (Peek() != c) return false;
    ++at_;
    return true;
  }
  bool Fail(const std::string& why) {
    // The first reason is kept, so an outer method that also fails can't replace the more precise
    // one. Returning false lets callers write return Fail(...).
    if (error_.empty()) error_ = why;
    return false;
  }
  bool Number(long* value, int base = 10) {
    const char* start = text_.c_str() + at_;
    char* end = nullptr;
    // strtol itself would skip blanks and take a plus sign; this test rules both out, so a number
    // has to start right here.
    if (!std::isxdigit(static_cast<unsigned char>(*start)) && *start != '-') return false;
    *value = std::strtol(start, &end, base);
    if (end == start) return false;
    at_ += static_cast<std::size_t>(end - start);
    return true;
  }
  // The digits of an unsigned number (no sign, no blank) of at most `most`; false, where it stands, when
  // there is none or it is larger (it is never cut to its low bits).
  bool Digits(int base, uint64_t most, uint64_t* value) {
    std::size_t end = at_;
    uint64_t number = 0;
    for (; end < text_.size(); ++end) {
      const auto c = static_cast<unsigned char>(text_[end]);
      const int digit = std::isdigit(c)                  ? c - '0'
                        : base == 16 && std::isxdigit(c) ? std::tolower(c) - 'a' + 10
                                                         : -1;
      if (digit < 0) break;
      // Once the number passes the limit it stops growing, so a long run of digits can't overflow
      // 64 bits and wrap back into range. With a limit of 65535, 65536 is refused and the position
      // stays at its first digit.
      number = number > most ? number : number * static_cast<uint64_t>(base) + static_cast<uint64_t>(digit);
    }
    if (end == at_ || number > most) return false;
    at_ = end;
    *value = number;
    return true;
  }
  // A word of flag bits in hexadecimal, 0 to FFFFFFFF.
  bool Word(uint32_t* value) {
    uint64_t word = 0;
    if (!Digits(16, 0xFFFFFFFF, &word)) return false;
    *value = static_cast<uint32_t>(word);
    return true;
  }

  bool Tuplet() {
    Take('(');
    long n = 0, m = 0;
    if (!Number(&n) || !Take(':') || !Number(&m) || n < 1 || m < 1 || n > 255 || m > 255)
      return Fail("a tuplet starts with n:m");
    // The index is kept rather than a pointer, because appending entries can move the vector's
    // storage.
    const std::size_t first = frame_->entries.size();
    while (Skip() && Peek() != ')')
      if (Peek() == '(' ? !Fail("a tuplet inside a tuplet") : !Entry()) return false;
    if (!Take(')')) return Fail("a tuplet without its ')'");
    if (frame_->entries.size() == first) return Fail("an empty tuplet");
    // The first entry carries the start flag, and its duration becomes the tuplet's unit: (3:2 8 8
    // 8) gives n 3, m 2 and unit 512.
    EXENTRY& start = frame_->entries[first];
    start.flags |= kEntryTupletStart;
    frame_->tuplets.push_back({first, static_cast<int16_t>(n), static_cast<int16_t>(m), start.duration});
    return true;
  }

  // Fills the front of the entry, up to its elapsed field, straight from pairs of hex digits in
  // memory order. No field is checked, so this form can hold values that the compact notation
  // can't.
  bool Bytes(EXENTRY* entry) {
    Take('[');
    auto* bytes = reinterpret_cast<uint8_t*>(entry);
    for (std::size_t i = 0; i < kCompared; ++i) {
      if (at_ + 2 > text_.size() || !std::isxdigit(static_cast<unsigned char>(text_[at_])) ||
          !std::isxdigit(static_cast<unsigned char>(text_[at_ + 1])))
        return Fail("an entry in brackets has 136 bytes in hexadecimal");
      bytes[i] = static_cast<uint8_t>(std::stoi(text_.substr(at_, 2), nullptr, 16));
      at_ += 2;
    }
    if (!Take(']')) return Fail("an entry in brackets ends with ']'");
    return true;
  }

  bool Value(EXENTRY* entry) {
    long value = 0;
    if (Take('d')) {
      if (!Number(&value) || value < 0 || value > 32767) return Fail("a duration in EDU");
      entry->duration = static_cast<int16_t>(value);
      return true;
    }
    if (!Number(&value)) return Fail("a note value");
    // A power of two shares no bit with the number below it, so 8 & 7 is 0 and passes, while 6 & 5
    // is 4 and fails.
    if (value < 1 || value > 128 || (value & (value - 1)) != 0) return Fail("a note value of 1 to 128");
    // Each dot adds half of what was added before: 4. is 1024 + 512 = 1536, and 4.. is 1792. Even
    // with endless dots a whole note stays below 8192, within 16 bits.
    int32_t base = 4096 / static_cast<int32_t>(value), total = base;
    while (Take('.')) total += base >>= 1;
    entry->duration = static_cast<int16_t>(total);
    return true;
  }

  bool Note(EXNOTE* note, uint16_t defaultId) {
    note->noteId = defaultId;
    if (Take('~')) note->flags |= kNoteTieEnd;
    const char* letter = std::strchr(kLetters, Peek());
    // strchr also finds the terminating zero, so the end of the text has to be refused separately.
    if (!Peek() || !letter) return Fail("a note letter a-g");
    ++at_;
    int16_t alteration = 0;
    // A b counts as a flat only when another accidental or the octave follows. In bb4 the first b
    // is the letter and the second a flat, while b4 has none.
    for (;;) {
      if (Take('#'))
        ++alteration;
      else if (Peek() == 'b' && at_ + 1 < text_.size() &&
               (text_[at_ + 1] == 'b' || text_[at_ + 1] == '#' || text_[at_ + 1] == '-' ||
                std::isdigit(static_cast<unsigned char>(text_[at_ + 1]))))
        ++at_, --alteration;
      else
        break;
    }
    long octave = 0;
    if (!Number(&octave) || octave < -9 || octave > 9) return Fail("an octave from -9 to 9");
    // Displacement counts steps from c4, with 7 to an octave: b4 is 6, and a3 is 5 - 7 = -2.
    note->displacement = static_cast<int16_t>((letter - kLetters) + 7 * (octave - 4));
    note->alteration = alteration;
    if (Take('~')) note->flags |= kNoteTieStart;
    if (Take('=')) {
      long id = 0;
      if (!Number(&id) || id < 0 || id > 65535) return Fail("a note id");
      note->noteId = static_cast<uint16_t>(id);
    }
    uint32_t more = 0;
    if (Take('!') && !Word(&more)) return Fail("note flags in hexadecimal (0 to FFFFFFFF) after '!'");
    // The low five bits of the id are repeated in flag bits 16 to 20, so the id must be settled
    // first. Flags after '!' are added to the others and can't clear them.
    note->flags |= more | (static_cast<uint32_t>(note->noteId & 0x1F) << 16);
    return true;
  }

  bool Entry() {
    EXENTRY entry{};
    if (Peek() == '[') {
      if (!Bytes(&entry)) return false;
    } else {
      // The marks may come in any order, and repeating one changes nothing.
      for (bool mark = true; mark;) {
        if (Take('g'))
          entry.flags |= kEntryGrace;
        else if (Take('x'))
          entry.flags |= kEntryIgnored;
        else if (Take('^'))
          entry.flags |= kEntryVoice2Launch;
        else if (Take('_'))
          entry.flags |= kEntryVoice2;
        else
          mark = false;
      }
      if (!Value(&entry)) return false;
      if (Take('r')) {
        entry.flags |= kEntryPlaceholder;
        entry.noteCount = 1;
        uint16_t id = 1;
        uint64_t number = 0;
        if (Take('=')) {
          if (!Digits(10, 0xFFFF, &number)) return Fail("a note id (0 to 65535) after 'r='");
          id = static_cast<uint16_t>(number);
        }
        entry.notes[0] = {0, 0, id, kNotePlaceholder | static_cast<uint32_t>(id & 0x1F) << 16};
      } else {
        entry.flags |= kEntryNote;
        if (Take(':')) {
          do {
            if (entry.noteCount == 12) return Fail("at most 12 notes");
            // Without an '=' the notes get the ids 1, 2, 3 and so on; NoteText counts on the same
            // defaults.
            if (!Note(&entry.notes[entry.noteCount], static_cast<uint16_t>(entry.noteCount + 1)))
              return false;
            ++entry.noteCount;
          } while (Take('+'));
        } else {
          entry.noteCount = 1;
          entry.notes[0] = {kMiddleLine, 0, 1, 1u << 16};
        }
      }
      uint32_t more = 0;
      if (Take('{') && (!Word(&more) || !Take('}')))
        return Fail("entry flags in hexadecimal (0 to FFFFFFFF) between '{' and '}'");
      entry.flags |= more;
    }
    if (Take('@')) {
      const std::size_t at = at_;
      uint64_t number = 0;
      if (!Digits(10, 0xFFFFFFFF, &number) || number == 0) {
        // Digits has already moved past a 0, so the position is put back for the error to point at
        // the number's start.
        at_ = at;
        return Fail("an entry number (1 to 4294967295) after '@'");
      }
      entry.entryNumber = static_cast<uint32_t>(number);
    }
    // An entry must end at a blank, a closing bracket or the end of the text. Only then is it
    // appended, so a half-read entry never reaches the frame.
    if (at_ < text_.size() && !std::isspace(static_cast<unsigned char>(Peek())) && Peek() != ')')
      return Fail(std::string("an unexpected '") + Peek() + "'");
    frame_->entries.push_back(entry);
    return true;
  }

  const std::string& text_;
  NotatedFrame* frame_;
  std::size_t at_ = 0;
  std::string error_;
};

std::string HexWord(uint32_t value) {
  char text[16];
  std::snprintf(text, sizeof text, "{%X}", value);
  return text;
}

// Looks for a note value with up to three dots: 1536 becomes 4. and 1000 becomes d1000. A negative
// duration gives text that Value refuses, which makes FormatMusic write bytes.
std::string ValueText(int16_t duration) {
  for (int den = 1; den <= 128; den *= 2) {
    int32_t base = 4096 / den, total = base;
    for (int dots = 0; dots <= 3; ++dots) {
      if (total == duration) return std::to_string(den) + std::string(static_cast<std::size_t>(dots), '.');
      total += base >>= 1;
    }
  }
  return "d" + std::to_string(duration);
}

std::string NoteText(const EXNOTE& note, uint16_t defaultId) {
  std::string text;
  if (note.flags & kNoteTieEnd) text += "~";
  const int d = note.displacement;
  // The remainder of a negative number is negative in C++, so it is shifted into 0 to 6. For -2
  // the step is 5 (a) and the octave 4 + (-2 - 5) / 7 = 3, which gives a3.
  const int step = ((d % 7) + 7) % 7;
  const int octave = 4 + (d - step) / 7;
  text += kLetters[step];
  for (int a = 0; a < note.alteration; ++a) text += '#';
  for (int a = 0; a > note.alteration; --a) text += 'b';
  text += std::to_string(octave);
  if (note.flags & kNoteTieStart) text += "~";
  if (note.noteId != defaultId) text += "=" + std::to_string(note.noteId);
  // Tie marks and the repeated id bits follow from the rest of the text, so only the other flags
  // are written out.
  const uint32_t more =
      note.flags & ~(kNoteTieEnd | kNoteTieStart | (static_cast<uint32_t>(note.noteId & 0x1F) << 16));
  if (more) {
    char hex[16];
    std::snprintf(hex, sizeof hex, "!%X", more);
    text += hex;
  }
  return text;
}

std::string CompactText(const EXENTRY& entry) {
  std::string text;
  if (entry.flags & kEntryGrace) text += "g";
  if (entry.flags & kEntryIgnored) text += "x";
  if (entry.flags & kEntryVoice2Launch) text += "^";
  if (entry.flags & kEntryVoice2) text += "_";
  text += ValueText(entry.duration);
  // Collects the flags that the text already implies. The rest go between braces, among them a
  // tuplet's start flag, as entries are written here without tuplet brackets.
  uint32_t derived = kEntryGrace | kEntryIgnored | kEntryVoice2Launch | kEntryVoice2;
  if (entry.flags & kEntryNote) {
    derived |= kEntryNote;
    // These are the values that Entry fills in when no ':' follows, so such a note needs only its
    // duration.
    const bool plain = entry.noteCount == 1 && entry.notes[0].displacement == kMiddleLine &&
                       entry.notes[0].alteration == 0 && entry.notes[0].noteId == 1 &&
                       entry.notes[0].flags == (1u << 16);
    if (!plain) {
      text += ":";
      for (int i = 0; i < entry.noteCount && i < 12; ++i)
        text += (i ? "+" : "") + NoteText(entry.notes[i], static_cast<uint16_t>(i + 1));
    }
  } else {
    derived |= kEntryPlaceholder;
    text += "r";
    if (entry.notes[0].noteId != 1) text += "=" + std::to_string(entry.notes[0].noteId);
  }
  if (entry.flags & ~derived) text += HexWord(entry.flags & ~derived);
  return text;
}

std::string BytesText(const EXENTRY& entry) {
  std::string text = "[";
  const auto* bytes = reinterpret_cast<const uint8_t*>(&entry);
  char hex[4];
  for (std::size_t i = 0; i < kCompared; ++i) {
    std::snprintf(hex, sizeof hex, "%02X", bytes[i]);
    text += hex;
  }
  return text + "]";
}

}  // namespace

bool ParseMusic(const std::string& text, NotatedFrame* frame, std::string* error) {
  *frame = {};
  return Parser(text, frame).Run(error);
}

std::string FormatMusic(const std::vector<EXENTRY>& entries) {
  std::string out;
  for (const EXENTRY& entry : entries) {
    std::string token = CompactText(entry);
    // Parsing the token again shows whether it lost anything. A displacement of 42, for example,
    // is written as octave 10, which the parser refuses, so the bytes are used. The comparison
    // starts at the duration because the entry number is written separately after '@'.
    NotatedFrame again;
    if (!ParseMusic(token, &again, nullptr) || again.entries.size() != 1 ||
        std::memcmp(&again.entries[0].duration, &entry.duration, kCompared - 4) != 0)
      token = BytesText(entry);
    if (!out.empty()) out += ' ';
    out += token;
    if (entry.entryNumber != 0) out += "@" + std::to_string(entry.entryNumber);
  }
  return out;
}

std::vector<uint8_t> TupletRecord(const NotatedTuplet& tuplet) {
  // Only the first 8 of the 30 bytes are filled, and the unit stands after both counts: a triplet
  // of eighths gives the words 3, 512, 2, 512.
  std::vector<uint8_t> bytes(30, 0);
  const int16_t words[4] = {tuplet.n, tuplet.unit, tuplet.m, tuplet.unit};
  std::memcpy(bytes.data(), words, sizeof words);
  return bytes;
}

}  // namespace standin
