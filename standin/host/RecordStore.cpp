/*
 * Keeps the score's records in one map ordered by tag and key, and the parts' own versions of
 * linked records in a map for each part. Walks, key lists and the search for free numbers look at
 * the score's map alone and rely on its order. Every change calls Touch first, which gives the tag
 * a new stamp and, while a journal is open, saves the old bytes so that RollBack can restore them.
 */
#include "standin/host/RecordStore.h"

#include <algorithm>
#include <cstdio>

#include "standin/host/ChangeStamps.h"
#include "standin/host/HexText.h"

namespace standin {
namespace {

using Records = RecordStore::Records;

// For a tag without records this is the place of the next tag's first record, so callers must
// compare the tag.
Records::const_iterator FirstOf(const Records& records, uint32_t tag) {
  return records.lower_bound({tag, RecordKey{INT32_MIN, INT16_MIN, INT16_MIN}});
}
// One past the tag's last record. A caller that steps back must check the tag, since it may land
// on another one.
Records::const_iterator EndOf(const Records& records, uint32_t tag) {
  return records.upper_bound({tag, RecordKey{INT32_MAX, INT16_MAX, INT16_MAX}});
}

// Lines for removed and changed records come first, in key order, then those for added ones. A
// changed record shows its old and new bytes.
void DiffRecords(const Records& before, const Records& after, const std::string& view, std::string& out) {
  auto line = [&](char mark, const Records::value_type& record, const Bytes* old) {
    out += mark;
    out += ' ' + TagText(record.first.first) + ' ' + KeyText(record.first.first, record.first.second) + ' ' +
           view + ": ";
    if (old) out += HexText(*old) + " -> ";
    out += HexText(record.second) + '\n';
  };
  for (const auto& record : before) {
    auto found = after.find(record.first);
    if (found == after.end())
      line('-', record, nullptr);
    else if (found->second != record.second)
      line('~', *found, &record.second);
  }
  for (const auto& record : after)
    if (!before.count(record.first)) line('+', record, nullptr);
}

}  // namespace

std::string KeyText(uint32_t tag, const RecordKey& key) {
  const RecordTag* known = FindRecordTag(tag);
  // A tag missing from the table is printed with all three numbers, so that no part of the key is
  // lost.
  const KeyFamily family = known ? known->family : KeyFamily::kDetail;
  char text[64];
  switch (family) {
    case KeyFamily::kOther:
      std::snprintf(text, sizeof text, "(%d, %d)", key.cmper1, key.inci);
      break;
    case KeyFamily::kPref:
      std::snprintf(text, sizeof text, "(%d)", key.cmper1);
      break;
    case KeyFamily::kEntry:
      std::snprintf(text, sizeof text, "(#%d, %d)", key.cmper1, key.inci);
      break;
    case KeyFamily::kDetail:
      std::snprintf(text, sizeof text, "(%d, %d, %d)", key.cmper1, key.cmper2, key.inci);
      break;
    case KeyFamily::kStaffPosition:
      std::snprintf(text, sizeof text, "(%d, %d)", key.cmper1, key.cmper2);
      break;
  }
  return text;
}

bool RecordStore::IsLinked(uint32_t tag) {
  const RecordTag* known = FindRecordTag(tag);
  return known && known->parts == PartBehaviour::kLinked;
}

const Bytes* RecordStore::Find(uint32_t tag, const RecordKey& key, int16_t part) const {
  // A part without its own version falls through to the score's record.
  if (part > 0 && IsLinked(tag)) {
    auto overlay = parts_.find(part);
    if (overlay != parts_.end()) {
      auto own = overlay->second.find({tag, key});
      if (own != overlay->second.end()) return &own->second;
    }
  }
  auto found = score_.find({tag, key});
  return found == score_.end() ? nullptr : &found->second;
}

bool RecordStore::Next(uint32_t tag, RecordKey& key) const {
  // A cmper1 of -1 starts at the tag's first record. Any other key needn't exist: the walk goes on
  // from where it would stand.
  auto it = key.cmper1 == -1 ? FirstOf(score_, tag) : score_.upper_bound({tag, key});
  if (it == score_.end() || it->first.first != tag) return false;
  key = it->first.second;
  return true;
}

bool RecordStore::Previous(uint32_t tag, RecordKey& key) const {
  // An inci of -1 stands after the key's last inci: the walk finds the last record of the key's numbers.
  RecordKey from = key;
  if (from.inci == -1) from.inci = INT16_MAX;
  // The step back from lower_bound gives the record strictly before the key: from inci 1 of 0, 1,
  // 2 it answers 0.
  auto it = key.cmper1 == -1 ? EndOf(score_, tag) : score_.lower_bound({tag, from});
  if (it == score_.begin()) return false;
  --it;
  if (it->first.first != tag) return false;
  key = it->first.second;
  return true;
}

void RecordStore::Put(uint32_t tag, const RecordKey& key, Bytes bytes, int16_t part) {
  // A part's version needs a linked tag and a score record under it; without either, the bytes go
  // to the score.
  const int16_t area = part > 0 && IsLinked(tag) && score_.count({tag, key}) ? part : 0;
  Touch(area, tag, key);
  Area(area)[{tag, key}] = std::move(bytes);
}

void RecordStore::Touch(int16_t part, uint32_t tag, const RecordKey& key) {
  last_ = stamps_[tag] = NewChangeStamp();
  if (!journal_) return;
  const JournalKey at{part, {tag, key}};
  // Only the first touch counts. If a record goes from A to B to C, the journal must keep A, the
  // state before it was opened.
  if (journal_->count(at)) return;
  std::optional<Bytes> was;
  if (part == 0 || parts_.count(part)) {
    const Records& records = Area(part);
    auto found = records.find({tag, key});
    if (found != records.end()) was = found->second;
  }
  // An empty value notes that the record didn't exist, which RollBack takes as a record to erase.
  journal_->emplace(at, std::move(was));
}

// Moves the later records with the same cmpers down by one inci: when inci 1 of 0 to 3 is gone, 2
// and 3 become 1 and 2. The record at the key must already be erased, or its successor would
// overwrite it.
void RecordStore::CloseUp(int16_t part, uint32_t tag, const RecordKey& key) {
  Records& records = Area(part);
  auto it = records.upper_bound({tag, key});
  std::vector<std::pair<RecordKey, Bytes>> later;
  while (it != records.end() && it->first.first == tag && it->first.second.cmper1 == key.cmper1 &&
         it->first.second.cmper2 == key.cmper2) {
    // Touched while the bytes are still in place, because the journal copies them; the new place
    // is touched below for the same reason.
    Touch(part, tag, it->first.second);
    later.emplace_back(it->first.second, std::move(it->second));
    it = records.erase(it);
  }
  for (auto& [at, bytes] : later) {
    at.inci = static_cast<int16_t>(at.inci - 1);
    Touch(part, tag, at);
    records[{tag, at}] = std::move(bytes);
  }
}

void RecordStore::DropEmptyParts() {
  for (auto it = parts_.begin(); it != parts_.end();)
    it = it->second.empty() ? parts_.erase(it) : std::next(it);
}

bool RecordStore::Remove(uint32_t tag, const RecordKey& key) {
  Touch(0, tag, key);
  const bool removed = score_.erase({tag, key}) > 0;
  if (removed) CloseUp(0, tag, key);
  for (auto& [part, records] : parts_) {
    if (records.count({tag, key})) Touch(part, tag, key);
    // Once the score's records have moved down, the part's must follow even if it had no version
    // of the removed one. Otherwise its version of inci 3 would no longer lie over the same score
    // record, now at inci 2.
    if (records.erase({tag, key}) > 0 || removed) CloseUp(part, tag, key);
  }
  DropEmptyParts();
  return removed;
}

// Takes the record out of the score and the parts but leaves the gap, so later records keep their
// inci, unlike with Remove.
bool RecordStore::Drop(uint32_t tag, const RecordKey& key) {
  Touch(0, tag, key);
  const bool removed = score_.erase({tag, key}) > 0;
  for (auto& [part, records] : parts_) {
    if (!records.count({tag, key})) continue;
    Touch(part, tag, key);
    records.erase({tag, key});
  }
  DropEmptyParts();
  return removed;
}

// Fills in the numbers given as -1 and hands the finished key back through the argument.
bool RecordStore::Create(uint32_t tag, RecordKey& key, Bytes bytes) {
  const RecordTag* known = FindRecordTag(tag);
  const KeyFamily family = known ? known->family : KeyFamily::kOther;
  // An entry detail's cmper1 is the entry's number and isn't made up here; only its inci can be.
  if (key.cmper1 == -1 && family != KeyFamily::kEntry) {
    const std::optional<int16_t> cmper1 = FreeCmper1(tag);
    if (!cmper1) return false;
    key.cmper1 = *cmper1;
    if (family == KeyFamily::kDetail && key.cmper2 == -1) key.cmper2 = 0;
    key.inci = 0;
  } else if (family == KeyFamily::kDetail && key.cmper2 == -1) {
    // With no records the largest is -1, and the sum 0 is raised to 1; after 7 comes 8. Counting
    // in int lets 32768 be seen and refused instead of wrapping.
    const int cmper2 = std::max<int>(LargestCmper2(tag, key.cmper1) + 1, 1);
    if (cmper2 > INT16_MAX) return false;
    key.cmper2 = static_cast<int16_t>(cmper2);
    key.inci = 0;
  } else if (key.inci == -1) {
    const int inci = LargestInci(tag, key.cmper1, key.cmper2) + 1;
    if (inci > INT16_MAX) return false;
    key.inci = static_cast<int16_t>(inci);
  }
  // A complete key that is already in use is refused before anything is touched, where Put would
  // overwrite.
  if (score_.count({tag, key})) return false;
  Touch(0, tag, key);
  score_[{tag, key}] = std::move(bytes);
  return true;
}

bool RecordStore::Insert(uint32_t tag, RecordKey& key, Bytes bytes) {
  // After inci 32767 the cast gives -32768, so the check below refuses every insert into a full
  // list.
  const auto next = static_cast<int16_t>(LargestInci(tag, key.cmper1, key.cmper2) + 1);
  if (key.inci == -1) key.inci = next;
  // An insert may not leave a gap: with incis 0 to 2 present, 0 to 3 are accepted and 4 is not.
  if (key.inci < 0 || key.inci > next) return false;
  std::vector<std::pair<RecordKey, Bytes>> later;
  for (auto it = score_.lower_bound({tag, key}); it != score_.end() && it->first.first == tag &&
                                                 it->first.second.cmper1 == key.cmper1 &&
                                                 it->first.second.cmper2 == key.cmper2;) {
    Touch(0, tag, it->first.second);
    later.emplace_back(it->first.second, std::move(it->second));
    it = score_.erase(it);
  }
  // All later records have been taken out before any is put back, so none overwrites its
  // neighbour. An insert at 1 among 0, 1, 2 turns 1 and 2 into 2 and 3.
  for (auto& [at, moved] : later) {
    at.inci = static_cast<int16_t>(at.inci + 1);
    Touch(0, tag, at);
    score_[{tag, at}] = std::move(moved);
  }
  Touch(0, tag, key);
  score_[{tag, key}] = std::move(bytes);
  return true;
}

void RecordStore::BeginJournal() {
  // Replaces a journal that is still open by an empty one; journals don't nest.
  journal_.emplace();
}

void RecordStore::EndJournal() {
  journal_.reset();
}

std::vector<RecordKey> RecordStore::MadeSinceJournal(uint32_t tag) const {
  std::vector<RecordKey> made;
  if (!journal_) return made;
  // The journal is ordered by part, then tag, so the score's entries of a tag form one run. A
  // record counts as made if it had no bytes before and exists now; one made and removed again is
  // left out.
  for (auto it = journal_->lower_bound({0, {tag, RecordKey{INT32_MIN, INT16_MIN, INT16_MIN}}});
       it != journal_->end() && it->first.first == 0 && it->first.second.first == tag; ++it)
    if (!it->second && score_.count(it->first.second)) made.push_back(it->first.second.second);
  return made;
}

void RecordStore::RollBack() {
  if (!journal_) return;
  // The journal is closed before the restoring starts, so that Touch below only stamps and doesn't
  // write into it.
  auto kept = std::move(*journal_);
  journal_.reset();
  for (auto& [at, was] : kept) {
    const auto& [part, record] = at;
    // The tag gets a new stamp, not its old one, so a reader comparing stamps notices that the
    // bytes changed back.
    Touch(part, record.first, record.second);
    if (was)
      Area(part)[record] = std::move(*was);
    else if (part == 0 || parts_.count(part))
      Area(part).erase(record);
  }
  DropEmptyParts();
}

uint64_t RecordStore::Stamp(uint32_t tag) const {
  auto found = stamps_.find(tag);
  return found == stamps_.end() ? 0 : found->second;
}

std::vector<RecordKey> RecordStore::Keys(uint32_t tag) const {
  std::vector<RecordKey> keys;
  for (auto it = FirstOf(score_, tag); it != score_.end() && it->first.first == tag; ++it)
    keys.push_back(it->first.second);
  return keys;
}

// The pointers lead into the store itself and don't outlast the record's removal or its move to
// another inci.
std::vector<std::pair<RecordKey, const Bytes*>> RecordStore::Under(uint32_t tag, int32_t cmper1) const {
  std::vector<std::pair<RecordKey, const Bytes*>> found;
  for (auto it = score_.lower_bound({tag, RecordKey{cmper1, INT16_MIN, INT16_MIN}});
       it != score_.end() && it->first.first == tag && it->first.second.cmper1 == cmper1; ++it)
    found.emplace_back(it->first.second, &it->second);
  return found;
}

int32_t RecordStore::LargestCmper1(uint32_t tag) const {
  auto end = EndOf(score_, tag);
  if (end == score_.begin()) return 0;
  --end;
  // A tag with no records, or with negative numbers only, counts as 0.
  return end->first.first == tag ? std::max(end->first.second.cmper1, 0) : 0;
}

std::optional<int16_t> RecordStore::FreeCmper1(uint32_t tag) const {
  const int32_t largest = LargestCmper1(tag);
  if (largest < INT16_MAX) return static_cast<int16_t>(std::max(largest + 1, 1));
  // The numbers above the largest are used up: the lowest number no record of the tag holds.
  int32_t lowest = 1;
  for (auto it = score_.lower_bound({tag, RecordKey{1, INT16_MIN, INT16_MIN}});
       it != score_.end() && it->first.first == tag && lowest <= INT16_MAX; ++it) {
    // With cmper1 1, 1, 2 and 32767 in use, lowest goes 2, 2, 3; then 32767 is above 3 and the gap
    // at 3 is the answer.
    if (it->first.second.cmper1 > lowest) break;
    lowest = it->first.second.cmper1 + 1;
  }
  if (lowest > INT16_MAX) return std::nullopt;
  return static_cast<int16_t>(lowest);
}

int16_t RecordStore::LargestCmper2(uint32_t tag, int32_t cmper1) const {
  auto it = score_.upper_bound({tag, RecordKey{cmper1, INT16_MAX, INT16_MAX}});
  if (it == score_.begin()) return -1;
  --it;
  return it->first.first == tag && it->first.second.cmper1 == cmper1 ? it->first.second.cmper2 : int16_t{-1};
}

// Answers -1 when there is no such record, so that the callers' + 1 starts a new list at inci 0.
int16_t RecordStore::LargestInci(uint32_t tag, int32_t cmper1, int16_t cmper2) const {
  auto it = score_.upper_bound({tag, RecordKey{cmper1, cmper2, INT16_MAX}});
  if (it == score_.begin()) return -1;
  --it;
  const RecordKey& key = it->first.second;
  return it->first.first == tag && key.cmper1 == cmper1 && key.cmper2 == cmper2 ? key.inci : int16_t{-1};
}

std::string DiffStores(const RecordStore& before, const RecordStore& after) {
  std::string out;
  DiffRecords(before.Score(), after.Score(), "score", out);
  // Serves as an ordered set of the part numbers in either store; a part found in only one is
  // compared with an empty map.
  std::map<int16_t, bool> parts;
  for (const auto& [part, records] : before.Parts()) parts[part] = true;
  for (const auto& [part, records] : after.Parts()) parts[part] = true;
  const Records none;
  for (const auto& [part, unused] : parts) {
    auto was = before.Parts().find(part);
    auto is = after.Parts().find(part);
    DiffRecords(was == before.Parts().end() ? none : was->second,
                is == after.Parts().end() ? none : is->second, "part " + std::to_string(part), out);
  }
  return out;
}

}  // namespace standin
