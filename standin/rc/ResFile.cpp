/*
 * Turns the bytes of a compiled resource file into stored resources and string tables, and answers
 * lookups on them. FileReader walks the entries: Entry decodes a header and copies its data, then
 * Check refuses duplicates and malformed blocks before the resource is stored. String blocks are
 * also unpacked into a map by language and id, while dialogs are decoded just to prove that they
 * read and stay as bytes. ResFile::Read fills a staged object and takes it over on success. The
 * lookups choose between languages with Rank and Better, and the pointers they return point into
 * the ResFile, so a later successful Read ends their validity.
 */
#include "standin/rc/ResFile.h"

#include <algorithm>
#include <new>
#include <set>
#include <utility>

#include "standin/rc/DialogTemplate.h"
#include "standin/rc/RcEncoding.h"

namespace standin::rc {
namespace {

constexpr LangId kLangNeutral = 0x00;
constexpr LangId kLangEnglish = 0x09;
constexpr uint32_t kStringsPerBlock = 16;
// 0x10000 / 16 = 4096: the last block holds the ids 65520 to 65535, the end of the 16-bit range.
constexpr uint32_t kLastStringBlock = 0x10000 / kStringsPerBlock;

// How well a resource's language answers a request: lower is better.
int Rank(LangId language, LangId preferred) {
  if (language == preferred) return 0;
  // A request for 0x0C0A meets 0x040A here: both give 0x00A in the low 10 bits, so the rank is 1.
  if (PrimaryLanguage(language) == PrimaryLanguage(preferred)) return 1;
  if (PrimaryLanguage(language) == kLangNeutral) return 2;
  if (PrimaryLanguage(language) == kLangEnglish) return 3;
  return 4;
}

// True when `language` answers the request better than `best` (ties go to the lower language id).
bool Better(LangId language, const LangId* best, LangId preferred) {
  // Null stands for nothing found yet, so the first match is taken whatever its language.
  if (best == nullptr) return true;
  const int rank = Rank(language, preferred);
  const int bestRank = Rank(*best, preferred);
  // For a 0x0C0A request, 0x040A and 0x080A both rank 1; the lower id wins, so the order of the
  // file doesn't decide between them.
  return rank < bestRank || (rank == bestRank && language < *best);
}

// Folds the ASCII letters alone; an accented letter has to match exactly.
char16_t Upper(char16_t c) {
  return c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - u'a' + u'A') : c;
}

bool SameName(std::u16string_view a, std::u16string_view b) {
  // The sizes are compared first because this form of std::equal takes no end for b and would read
  // past a shorter one.
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                            [](char16_t x, char16_t y) { return Upper(x) == Upper(y); });
}

bool IsType(const Resource& resource, uint16_t type) {
  return resource.type.isOrdinal && resource.type.ordinal == type;
}

std::string NameText(const NameOrOrdinal& name) {
  return name.isOrdinal ? std::to_string(name.ordinal) : ToUtf8(name.text);
}

// Scans the whole list, since a better language may come later. The result points into `resources`
// and is null when nothing matches.
template <typename Matches>
const Resource* Best(const std::vector<Resource>& resources, LangId preferred, Matches matches) {
  const Resource* best = nullptr;
  for (const Resource& resource : resources) {
    if (matches(resource) && Better(resource.language, best ? &best->language : nullptr, preferred))
      best = &resource;
  }
  return best;
}

// Reads the resources of a file into a ResFile's parts; the first failure ends the reading with a message.
class FileReader {
 public:
  // Keeps a view, not a copy: the bytes have to outlive the reader.
  explicit FileReader(std::span<const uint8_t> bytes) : bytes_(bytes) {}

  // Fills the outputs as it goes, so after a failure they hold the resources read up to then and
  // the caller has to drop them. No bytes at all is a success with no resources.
  bool Read(std::vector<Resource>* resources, std::map<LangId, std::map<uint32_t, std::u16string>>* strings) {
    std::size_t at = 0;
    bool first = true;
    while (at < bytes_.size()) {
      Resource resource;
      std::size_t next = 0;
      if (!Entry(at, &resource, &next)) return false;
      if (first) {
        // The empty resource is demanded at the start alone; later ones are passed over without
        // being stored.
        if (!IsEmptyMarker(resource))
          return Fail("not a 32-bit resource file: it does not begin with an empty resource");
        first = false;
      } else if (!IsEmptyMarker(resource)) {
        // Check comes before the push_back: the resource would otherwise be found as its own
        // duplicate, and it is moved from afterwards.
        if (!Check(resource, *resources, strings)) return false;
        resources->push_back(std::move(resource));
      }
      at = next;
    }
    return true;
  }

  const std::string& Error() const { return error_; }

 private:
  static bool IsEmptyMarker(const Resource& r) {
    return r.type.isOrdinal && r.type.ordinal == 0 && r.name.isOrdinal && r.name.ordinal == 0 &&
           r.data.empty();
  }

  // The resource whose header starts at `at`; *next is where the following one starts.
  bool Entry(std::size_t at, Resource* resource, std::size_t* next) {
    const std::string where = "resource at byte " + std::to_string(at) + ": ";
    // The header's length isn't known yet, so this reader spans the rest of the file. The second
    // one below is held to the header, which keeps an unterminated name from running on into the
    // data.
    ByteReader sizes(bytes_.subspan(at));
    uint32_t dataSize = 0, headerSize = 0;
    if (!sizes.DWord(&dataSize) || !sizes.DWord(&headerSize)) return Fail(where + "its header is cut short");
    const std::size_t remaining = bytes_.size() - at;
    if (headerSize > remaining)
      return Fail(where + "its header (" + std::to_string(headerSize) +
                  " bytes) runs past the end of the file");
    // Subtracting from what remains avoids a sum that could overflow, and the check above keeps
    // the subtraction from wrapping. With 100 bytes remaining and a 32-byte header, data may take
    // up to 68.
    if (dataSize > remaining - headerSize)
      return Fail(where + "its data (" + std::to_string(dataSize) + " bytes) runs past the end of the file");

    ByteReader header(bytes_.subspan(at, headerSize));
    uint32_t dataVersion = 0, version = 0, characteristics = 0;
    uint16_t memoryFlags = 0;
    // Skips the two size fields, which were read above.
    if (!header.Skip(8) || !header.Name(&resource->type))
      return Fail(where + "its type runs past its header");
    if (!header.Name(&resource->name)) return Fail(where + "its name runs past its header");
    // The padding is counted from the header's start. That agrees with the file's own alignment
    // because entries start at multiples of 4.
    if (!header.Align(4) || !header.DWord(&dataVersion) || !header.Word(&memoryFlags) ||
        !header.Word(&resource->language) || !header.DWord(&version) || !header.DWord(&characteristics)) {
      return Fail(where + "its header (" + std::to_string(headerSize) +
                  " bytes) is too small for its fields");
    }
    const auto data = bytes_.subspan(at + headerSize, dataSize);
    resource->data.assign(data.begin(), data.end());
    // The next entry starts at the next multiple of 4: an end of 74 gives 77 / 4 * 4 = 76.
    const std::size_t end = at + headerSize + dataSize;
    *next = std::min(bytes_.size(), (end + 3) / 4 * 4);  // the last padding may be missing
    return true;
  }

  bool Check(const Resource& resource, const std::vector<Resource>& earlier,
             std::map<LangId, std::map<uint32_t, std::u16string>>* strings) {
    const std::string label = Describe(resource) + " in " + LanguageName(resource.language);
    // The language is part of the identity, so the same dialog may appear once per language.
    // Without this check a repeated string block would overwrite strings already in the table.
    for (const Resource& other : earlier) {
      if (other.type == resource.type && other.name == resource.name && other.language == resource.language)
        return Fail(label + " appears twice");
    }
    // Indexing creates the language's table even when the block turns out to hold no strings;
    // Strings() answers null for such an empty table.
    if (IsType(resource, kStringType)) return StringBlock(resource, label, &(*strings)[resource.language]);
    if (IsType(resource, kDialogType)) {
      // The decoded dialog is thrown away; what counts is that the template reads, so that later
      // users of the bytes can decode them again.
      Dialog dialog;
      std::string problem;
      if (!ReadDialogTemplate(resource.data, &dialog, &problem)) return Fail(label + ": " + problem);
    }
    return true;
  }

  bool StringBlock(const Resource& block, const std::string& label,
                   std::map<uint32_t, std::u16string>* table) {
    // Block 0 has to be refused before the first id is worked out, as the subtraction of 1 would
    // wrap.
    if (!block.name.isOrdinal || block.name.ordinal == 0 || block.name.ordinal > kLastStringBlock)
      return Fail(label + ": a string block's number is 1 to " + std::to_string(kLastStringBlock));
    ByteReader in(block.data);
    // Block 1307 starts at (1307 - 1) * 16 = 20896 and ends at 20911.
    const uint32_t firstId = (block.name.ordinal - 1u) * kStringsPerBlock;
    for (uint32_t id = firstId; id < firstId + kStringsPerBlock; ++id) {
      uint16_t length = 0;
      std::u16string text;
      // The count is in 2-byte units, so it is compared with half the bytes left before any text
      // is read.
      bool ok = in.Word(&length) && in.Remaining() / 2 >= length;
      for (uint16_t i = 0; ok && i < length; ++i) {
        uint16_t unit = 0;
        ok = in.Word(&unit);
        text.push_back(static_cast<char16_t>(unit));
      }
      if (!ok) return Fail(label + ": string " + std::to_string(id) + " runs past the end of the block");
      // A count of 0 leaves no entry, which lets FindString fall back to another language for that
      // id.
      if (length > 0) (*table)[id] = std::move(text);
    }
    return true;
  }

  // Answers false so that a check can record its message and leave in one statement.
  bool Fail(std::string message) {
    error_ = std::move(message);
    return false;
  }

  std::span<const uint8_t> bytes_;
  std::string error_;
};

}  // namespace

std::string LanguageName(LangId language) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string hex = "0x";
  // Takes four bits at a time from the top: 0x0C0A gives 0, C, 0, A, always four digits.
  for (int shift = 12; shift >= 0; shift -= 4) hex.push_back(kHex[(language >> shift) & 15]);
  // Goes by the primary language, so 0x040A and 0x0C0A are both Spanish and the number tells them
  // apart.
  switch (PrimaryLanguage(language)) {
    case 0x09:
      return "English (" + hex + ")";
    case 0x0A:
      return "Spanish (" + hex + ")";
    default:
      return "language " + hex;
  }
}

std::string Describe(const Resource& resource) {
  if (IsType(resource, kDialogType)) return "dialog " + NameText(resource.name);
  if (IsType(resource, kStringType)) return "string block " + NameText(resource.name);
  return "resource " + NameText(resource.type) + " " + NameText(resource.name);
}

bool ResFile::Read(std::span<const uint8_t> bytes, std::string* error) {
  try {
    // Everything is read into a separate object, so a failure or an exception leaves this one as
    // it was.
    ResFile staged;
    FileReader reader(bytes);
    if (!reader.Read(&staged.resources_, &staged.strings_)) {
      if (error) *error = reader.Error();
      return false;
    }
    *this = std::move(staged);
    return true;
  } catch (const std::bad_alloc&) {
    if (error) *error = "out of memory";
  }
  return false;
}

const std::u16string* ResFile::FindString(uint32_t id, LangId preferred) const {
  const std::u16string* found = nullptr;
  const LangId* foundLanguage = nullptr;
  // The fallback works per string: an id that the preferred language's table lacks is still looked
  // for in the others.
  for (const auto& [language, table] : strings_) {
    const auto entry = table.find(id);
    if (entry != table.end() && Better(language, foundLanguage, preferred)) {
      found = &entry->second;
      foundLanguage = &language;
    }
  }
  return found;
}

// Finds numbered dialogs alone; one named by text needs the overload below, even if its text is
// made of digits.
const Resource* ResFile::FindDialog(uint32_t id, LangId preferred) const {
  return Best(resources_, preferred, [id](const Resource& r) {
    return IsType(r, kDialogType) && r.name.isOrdinal && r.name.ordinal == id;
  });
}

const Resource* ResFile::FindDialog(std::u16string_view name, LangId preferred) const {
  return Best(resources_, preferred, [name](const Resource& r) {
    return IsType(r, kDialogType) && !r.name.isOrdinal && SameName(r.name.text, name);
  });
}

std::vector<LangId> ResFile::Languages() const {
  // The set drops repeats and gives the ascending order.
  std::set<LangId> languages;
  for (const Resource& resource : resources_) languages.insert(resource.language);
  return {languages.begin(), languages.end()};
}

const std::map<uint32_t, std::u16string>* ResFile::Strings(LangId exact) const {
  const auto table = strings_.find(exact);
  return table == strings_.end() || table->second.empty() ? nullptr : &table->second;
}

}  // namespace standin::rc
