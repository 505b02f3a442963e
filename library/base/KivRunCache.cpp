#include "library/base/KivRunCache.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstring>
#include <iterator>
#include <map>
#include <optional>
#include <tuple>
#include <utility>
#include <vector>

#include "library/base/KivEmulatedPrefs.h"
#include "library/base/KivFx.h"
#include "library/base/KivRunDocument.h"
#include "library/base/KivStepMemo.h"
#include "library/host/KivMeasureRecords.h"
#include "library/host/KivTag.h"

namespace {

// The record kinds whose loads are kept, with the length of their key blocks.
struct KeptTag {
  uint32_t tag;
  uint16_t keyBytes;
};
constexpr KeptTag kKeptTags[] = {
    {KivTag("bOfp"), 2},   // beam preferences
    {KivTag("ALfp"), 2},   // layer preferences
    {KivTag("sOfp"), 2},   // stem preferences
    {KivTag("tOfp"), 2},   // tie preferences
    {KivTag("SIOS"), 4},   // staff
    {KivTag("CSOS"), 8},   // staff at a position (staff, measure, position)
    {KivTag("SMOS"), 4},   // measure
    {KivTag("Dpto"), 4},   // part definition
    {KivTag("DVto"), 4},   // part voicing
    {KivTag("GPfp"), 4},   // part preferences
    {KivTag("ZOfp"), 2},   // clef preferences
    {KivTag("fcbg"), 2},   // clef definition
    {KivTag("SNto"), 4},   // a staff's full-name position
    {KivTag("snto"), 4},   // a staff's abbreviated-name position
    {KivTag("SSOS"), 4},   // staff system
    {KivTag("FGDS"), 4},   // frame holder (staff, measure)
    {KivTag("sT\3E"), 6},  // tie at its start (entry, note)
    {KivTag("eT\3E"), 6},  // tie at its end (entry, note)
    {KivTag("uIOS"), 4},   // a staff list's entry (list, slot - 1)
    {KivTag("xMto"), 4},   // a measure's smart-shape link (measure, inci)
    {KivTag("TDOS"), 4},   // a text expression definition (its number, inci)
    // The preferences the library assembles from the host's small "other" records (KivEmulatedPrefs.h),
    // kept whole under a key of their own (none of the caller's): any write of a source record drops them.
    {KivTag("50fp"), 2},
    {KivTag("PDfp"), 2},
    {KivTag("SMfp"), 2},
    {KivTag("ISfp"), 2},
};

// The records whose writes leave every kept answer as it was.
constexpr uint32_t kLeafTags[] = {
    KivTag("xS\10O"),  // smart shape
    KivTag("PT\3E"),   // tuplet
    KivTag("MIde"),    // articulation
    // An entry's beam, stem and note alterations and its smart-shape marks.
    KivTag("HB\2E"),
    KivTag("LB\2E"),
    KivTag("Hb\2E"),
    KivTag("Lb\2E"),
    KivTag("bude"),
    KivTag("EUde"),
    KivTag("EDde"),
    KivTag("Bsde"),
    KivTag("USde"),
    KivTag("lsde"),
    KivTag("TSde"),
    KivTag("tSde"),
    KivTag("SAde"),
    KivTag("hA\2E"),
    KivTag("nc\2E"),
    KivTag("Cnde"),
    KivTag("odde"),
    KivTag("xEde"),
    KivTag("xLde"),
    // Texts: text blocks and their raw texts (the data stores' records too).
    KivTag("XTOS"),
    KivTag("lbxt"),
    KivTag("PLtd"),  // a staff's size in a staff system
    KivTag("YDOS"),  // an expression assignment (its measure's flag is a write of the measure's own)
    KivTag("SPOS"),  // a page: its size, margins and first system
    KivTag("IX\2O"),  // a multimeasure rest (drawn from at the layout's update, which drops everything)
};

// The records whose writes drop only the loads of their own kind (nothing else derives from them): ties at
// their start and end, a measure's smart-shape links, staff systems, staff groups and text expression
// definitions.
constexpr uint32_t kSelfTags[] = {KivTag("sT\3E"), KivTag("eT\3E"), KivTag("xMto"), KivTag("SSOS"),
                                  KivTag("GNDS"), KivTag("TDOS")};

// The frame holder: its record points at the caller's array of the layers' frame numbers, which the host
// fills; a frame's save may change them.
constexpr uint32_t kFrameHolderTag = KivTag("FGDS");
constexpr std::size_t kFrameHolderWords = offsetof(EDTGfhold2004, frames);

// The writes that drop only what derives from the one record written.
constexpr uint32_t kMeasureTag = KivTag("SMOS");
constexpr uint32_t kStaffAtPositionTag = KivTag("CSOS");
constexpr uint32_t kStaffListTag = KivTag("uIOS");  // a staff list's entry (list, slot - 1)
constexpr uint32_t kShapeLinkTag = KivTag("xMto");  // a measure's smart-shape link (measure, inci)

constexpr uint32_t kPartDefinitionTag = KivTag("Dpto");

// The preference records ("..fp") that no kept answer derives from: a write of one drops only its own loads.
// Not so the layer, part, staff and page-format preferences (whether a layer shows, part voicing, the
// staves' default name positions, the systems), nor those the library assembles from the host's small
// records (a write of one writes those records, which others are assembled from too).
bool IsPreferenceOfItsOwn(uint32_t tag) {
  constexpr uint32_t kPreference = KivTag('\0', '\0', 'f', 'p');
  if ((tag & 0xFFFF0000u) != kPreference || KivIsEmulatedPrefTag(tag)) return false;
  for (const uint32_t derived : {KivTag("ALfp"), KivTag("GPfp"), KivTag("SOfp"), KivTag("pgfp")})
    if (tag == derived) return false;
  return true;
}

uint16_t KeyBytesOf(uint32_t tag) {
  for (const KeptTag& kept : kKeptTags)
    if (kept.tag == tag) return kept.keyBytes;
  return IsPreferenceOfItsOwn(tag) ? 2 : 0;  // kept too, by their number
}

// A load as asked: the tag, the version word, the size of the buffer (0: a probe without one) and the key.
struct LoadKey {
  uint32_t tag;
  uint32_t version;
  uint32_t sizeAsked;
  bool probe;  // also: a frame holder without an array of frames
  std::array<uint8_t, 8> key;
  bool operator<(const LoadKey& other) const {
    return std::tie(tag, version, sizeAsked, probe, key) <
           std::tie(other.tag, other.version, other.sizeAsked, other.probe, other.key);
  }
};

struct Loaded {
  uint16_t answer;
  uint32_t size;               // the size as the host left it
  std::vector<uint8_t> bytes;  // the buffer as the host filled it (nothing for a probe or a record not held)
  std::vector<uint16_t> frames;  // a frame holder's layers' frames
  bool confirmed = true;         // a record not held: the host said so twice
};

// The layers whose frames a frame holder's load fills.
std::size_t FrameHolderLayers() {
  return static_cast<std::size_t>(std::max<int16_t>(FX_GetMaxLayers(), 0));
}

uint16_t* FramesOf(const void* data) {
  uint16_t* frames = nullptr;
  std::memcpy(&frames, static_cast<const uint8_t*>(data) + kFrameHolderWords, sizeof frames);
  return frames;
}

using AnswerKey = std::tuple<KivRunCache::Question, uint32_t, uint32_t, uint32_t>;

std::map<LoadKey, Loaded> loads;
std::map<AnswerKey, int32_t> answers;
std::optional<FXWindowInfo> window;

// The kept loads of one tag: they lie together, the map being ordered by tag first. Dropping them costs
// what is dropped, not what the run keeps besides.
std::pair<std::map<LoadKey, Loaded>::iterator, std::map<LoadKey, Loaded>::iterator> LoadsOf(uint32_t tag) {
  const auto from = loads.lower_bound(LoadKey{tag, 0, 0, false, {}});
  auto to = from;
  while (to != loads.end() && to->first.tag == tag) ++to;
  return {from, to};
}

void DropLoadsOf(uint32_t tag) {
  const auto [from, to] = LoadsOf(tag);
  loads.erase(from, to);
}

// The kept answers to one question about one thing (their first argument): they lie together too.
void DropAnswers(KivRunCache::Question question, uint32_t a) {
  answers.erase(answers.lower_bound(AnswerKey{question, a, 0, 0}),
                answers.lower_bound(AnswerKey{question, a + 1, 0, 0}));
}

// A staff at a position is one record over the range of positions where the same staff styles are in
// force (its word styleRangeEnd: the range's last position, 0x7FFFFFFF to the measure's end), so one kept at
// a position of the same staff measure tells every later position up to that end. Positions compare as the
// key holds them (unsigned): a position past 0x7FFFFFFF is never told.
constexpr std::size_t kRangeEndOffset = offsetof(EDTStaffSpec2014, styleRangeEnd);

const Loaded* StaffWithinKeptRange(const LoadKey& at) {
  if (at.tag != kStaffAtPositionTag || at.probe || at.sizeAsked < kRangeEndOffset + sizeof(uint32_t))
    return nullptr;
  uint32_t position = 0;
  std::memcpy(&position, at.key.data() + 4, sizeof position);
  // The loads of one staff measure lie together: the key's staff and measure first, its position after.
  LoadKey from = at;
  std::fill(from.key.begin() + 4, from.key.end(), uint8_t{0});
  LoadKey to = at;
  std::fill(to.key.begin() + 4, to.key.end(), uint8_t{0xFF});
  for (auto it = loads.lower_bound(from); it != loads.end() && !(to < it->first); ++it) {
    const Loaded& kept = it->second;
    if (kept.answer == 0 || kept.bytes.size() != at.sizeAsked) continue;
    uint32_t start = 0;
    uint32_t end = 0;
    std::memcpy(&start, it->first.key.data() + 4, sizeof start);
    std::memcpy(&end, kept.bytes.data() + kRangeEndOffset, sizeof end);
    if (start <= position && position <= end && end <= 0x7FFFFFFFu) return &kept;
  }
  return nullptr;
}

bool KeyOf(uint32_t tag, const void* key, const void* data, uint32_t sizeAsked, uint32_t version,
           LoadKey* out) {
  const uint16_t bytes = KeyBytesOf(tag);
  if (bytes == 0 || key == nullptr || !KivRunDocument::Running()) return false;
  const bool probe = data == nullptr || (tag == kFrameHolderTag &&
                                         (sizeAsked < sizeof(EDTGfhold2004) || FramesOf(data) == nullptr));
  *out = LoadKey{tag, version, data ? sizeAsked : 0, probe, {}};
  std::memcpy(out->key.data(), key, bytes);
  return true;
}

}  // namespace

bool KivRunCache::Load(uint32_t tag, const void* key, void* data, uint32_t* size, uint32_t version,
                       uint16_t* answer) {
  LoadKey at;
  if (size == nullptr || !KivRunDocument::Answers() || !KeyOf(tag, key, data, *size, version, &at))
    return false;
  const auto found = loads.find(at);
  const Loaded* within = found == loads.end() ? StaffWithinKeptRange(at) : nullptr;
  if (!within && (found == loads.end() || !found->second.confirmed)) return false;
  const Loaded& kept = within ? *within : found->second;
  *answer = kept.answer;
  // A record not held leaves the buffer as it was; a frame holder gets its clef words, and its frames
  // through the caller's own pointer.
  if (data && !kept.bytes.empty()) std::memcpy(data, kept.bytes.data(), kept.bytes.size());
  if (data && tag == kFrameHolderTag && kept.answer != 0 && !at.probe)
    std::copy(kept.frames.begin(), kept.frames.end(), FramesOf(data));
  *size = kept.size;
  return true;
}

const void* KivRunCache::KeptBytes(uint32_t tag, uint32_t sizeAsked) {
  if (!KivRunDocument::Answers()) return nullptr;
  const auto [from, to] = LoadsOf(tag);
  for (auto at = from; at != to; ++at)
    if (!at->first.probe && at->first.sizeAsked == sizeAsked && at->second.answer != 0 &&
        at->second.bytes.size() == sizeAsked)
      return at->second.bytes.data();
  return nullptr;
}

bool KivRunCache::KeepsMisses(uint32_t tag) {
  return KivRunDocument::Running() && tag != kFrameHolderTag && KeyBytesOf(tag) != 0;
}

void KivRunCache::Keep(uint32_t tag, const void* key, const void* data, uint32_t sizeAsked,
                       const uint32_t* size, uint32_t version, uint16_t answer, const void* before) {
  LoadKey at;
  if (size == nullptr || !KeyOf(tag, key, data, sizeAsked, version, &at)) return;
  if (answer == 0) {
    // A record the host doesn't hold is kept when the host left the buffer and size as they were: the
    // next load of it answers so until a write that may make it drops it.
    // A single such answer may be the host failing to read a record it holds: the miss is kept once the
    // host has given it twice with nothing written between.
    if (!KeepsMisses(tag) || *size != sizeAsked || (data && before == nullptr) ||
        (data && std::memcmp(data, before, sizeAsked) != 0)) {
      loads.erase(at);
      return;
    }
    const auto [found, first] = loads.try_emplace(at, Loaded{0, *size, {}, {}, false});
    if (!first) found->second = Loaded{0, *size, {}, {}, found->second.answer == 0};
    return;
  }
  Loaded kept{answer, *size, {}, {}, true};
  if (data && tag == kFrameHolderTag) {
    const auto* bytes = static_cast<const uint8_t*>(data);
    kept.bytes.assign(bytes, bytes + std::min<std::size_t>(sizeAsked, kFrameHolderWords));
    if (const uint16_t* frames = at.probe ? nullptr : FramesOf(data))
      kept.frames.assign(frames, frames + FrameHolderLayers());
  } else if (data) {
    const auto* bytes = static_cast<const uint8_t*>(data);
    kept.bytes.assign(bytes, bytes + sizeAsked);
  }
  loads[at] = std::move(kept);
}

bool KivRunCache::Answer(Question question, int32_t* value, uint32_t a, uint32_t b, uint32_t c) {
  if (!KivRunDocument::Answers()) return false;
  const auto found = answers.find(AnswerKey{question, a, b, c});
  if (found == answers.end()) return false;
  *value = found->second;
  return true;
}

void KivRunCache::Keep(Question question, int32_t value, uint32_t a, uint32_t b, uint32_t c) {
  if (KivRunDocument::Running()) answers[AnswerKey{question, a, b, c}] = value;
}

bool KivRunCache::Window(FXWindowInfo* info) {
  if (!window || info == nullptr || !KivRunDocument::Answers()) return false;
  *info = *window;
  return true;
}

void KivRunCache::Keep(const FXWindowInfo& info) {
  if (KivRunDocument::Running()) window = info;
}

void KivRunCache::Written(uint32_t tag, const void* key, bool saved) {
  if (std::find(std::begin(kLeafTags), std::end(kLeafTags), tag) != std::end(kLeafTags)) return;
  if (tag == kShapeLinkTag && key != nullptr) {
    // A measure's links are keyed by the measure: a write of one changes that measure's links alone.
    int16_t measure = 0;
    std::memcpy(&measure, key, sizeof measure);
    auto [at, to] = LoadsOf(tag);
    while (at != to) {
      int16_t of = 0;
      std::memcpy(&of, at->first.key.data(), sizeof of);
      at = of == measure ? loads.erase(at) : std::next(at);
    }
    return;
  }
  if (std::find(std::begin(kSelfTags), std::end(kSelfTags), tag) != std::end(kSelfTags)) {
    DropLoadsOf(tag);
    return;
  }
  if (IsPreferenceOfItsOwn(tag)) {
    KivStepMemo::Drop();  // a step's answers may derive from the beam or stem preferences
    DropLoadsOf(tag);
    return;
  }
  if (key == nullptr || (tag != kMeasureTag && tag != kStaffListTag)) {
    // A record's write never makes another part current: that answer stays (unless a part's definition is
    // written, the part it names may be gone).
    int32_t part = 0;
    const bool keepPart = tag != kPartDefinitionTag && Answer(Question::kCurrentPart, &part);
    Drop();
    if (keepPart) Keep(Question::kCurrentPart, part);
    return;
  }
  int16_t number = 0;  // the measure, or the staff list
  std::memcpy(&number, key, sizeof number);
  const auto word = static_cast<uint32_t>(static_cast<uint16_t>(number));
  KivStepMemo::Drop();
  if (tag == kMeasureTag) {
    // A measure's record holds its time and key: its own load, its duration and key, and its staves at
    // a position (whose style range ends with the measure's duration).
    for (const auto& [kind, offset] : {std::pair{kMeasureTag, 0}, std::pair{kStaffAtPositionTag, 2}}) {
      auto [at, to] = LoadsOf(kind);
      while (at != to) {
        int16_t measure = 0;
        std::memcpy(&measure, at->first.key.data() + offset, sizeof measure);
        at = measure == number ? loads.erase(at) : std::next(at);
      }
    }
    DropAnswers(Question::kMeasureDuration, word);
    DropAnswers(Question::kKeySig, word);
    // The last measure stays over a save of a measure before it: the host holds that measure already.
    auto at = answers.lower_bound(AnswerKey{Question::kLastMeasure, 0, 0, 0});
    while (at != answers.end() && std::get<0>(at->first) == Question::kLastMeasure)
      at = !saved || number < 1 || static_cast<int32_t>(number) >= at->second ? answers.erase(at) : std::next(at);
  } else {
    // A staff list: its entries, and which staff stands at which of its slots (and of the list that
    // stands for the current one).
    auto [at, to] = LoadsOf(kStaffListTag);
    while (at != to) {
      int16_t list = 0;
      std::memcpy(&list, at->first.key.data(), sizeof list);
      at = list == number ? loads.erase(at) : std::next(at);
    }
    for (const Question question : {Question::kSlotToInst, Question::kInstToSlot}) {
      auto at = answers.lower_bound(AnswerKey{question, 0, 0, 0});
      while (at != answers.end() && std::get<0>(at->first) == question) {
        const uint32_t list = std::get<2>(at->first);
        at = list == word || list == 0 ? answers.erase(at) : std::next(at);
      }
    }
  }
}

void KivRunCache::FramesChanged(uint16_t staff, uint16_t measure) {
  if (staff == 0 || measure == 0) {
    DropLoadsOf(kFrameHolderTag);
    return;
  }
  // The holders kept lie together by the way they were asked (version word, size, probe), and within one
  // way by key: the one of the staff measure is looked up in each way.
  std::array<uint8_t, 8> key{};
  std::memcpy(key.data(), &staff, sizeof staff);
  std::memcpy(key.data() + sizeof staff, &measure, sizeof measure);
  auto it = loads.lower_bound(LoadKey{kFrameHolderTag, 0, 0, false, {}});
  while (it != loads.end() && it->first.tag == kFrameHolderTag) {
    LoadKey way = it->first;
    way.key = key;
    const auto found = loads.find(way);
    if (found != loads.end()) loads.erase(found);
    way.key.fill(0xFF);
    it = loads.upper_bound(way);
  }
}

void KivRunCache::Drop() {
  KivStepMemo::Drop();  // a step's answers derive from what is kept here
  loads.clear();
  answers.clear();
  window.reset();
}

std::size_t KivRunCache::Kept() {
  return loads.size() + answers.size() + (window ? 1 : 0);
}
