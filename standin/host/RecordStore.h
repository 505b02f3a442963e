// The records of one document, keyed by (tag, cmper1, cmper2, inci).
//
// Key order: records of one tag are ordered by cmper1, then cmper2, then inci, each compared as a signed
// number (so 0xFFFF, which is -1, comes before 0). For entry details cmper1 holds the 32-bit entry number and
// cmper2 is -1. A walk (Next, Previous) moves through this order; a key whose cmper1 is -1 stands before
// every record for Next ("from the start") and after every record for Previous ("from the end"), and for
// Previous a key whose inci is -1 stands after the last inci of its cmper1 and cmper2 ("the last of these").
//
// Linked parts: the score's records are the document's; a tag whose records are linked (RecordTags.h) lets a
// part hold its own version of a score record. In a part, a read finds the part's version when there is one,
// else the score's; a save of an existing record writes the part's version. A create (in any view) adds the
// record to the score, and a delete (in any view) removes it with every part's version: a relink (delete and
// create in the score) makes every part show the score's record again. Records of shared tags ignore the
// view.
#pragma once

#include <compare>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "standin/host/RecordTags.h"

namespace standin {

using Bytes = std::vector<uint8_t>;

struct RecordKey {
  int32_t cmper1 = 0;  // the entry number for entry details
  int16_t cmper2 = -1;
  int16_t inci = 0;
  auto operator<=>(const RecordKey&) const = default;
};

// The key as text: "(1, 0)", "(1, 2, 0)", "(1)", "(#70000, 0)" by the tag's family.
std::string KeyText(uint32_t tag, const RecordKey& key);

class RecordStore {
 public:
  using Records = std::map<std::pair<uint32_t, RecordKey>, Bytes>;

  // The record as the view (0: the score; a part id) sees it; none when there is none.
  const Bytes* Find(uint32_t tag, const RecordKey& key, int16_t part = 0) const;
  // The first record of the tag after the key, or the last one before it; false when there is none.
  bool Next(uint32_t tag, RecordKey& key) const;
  bool Previous(uint32_t tag, RecordKey& key) const;
  // Writes the record as the view sees it: an existing record of a linked tag in a part becomes the part's
  // version; anything else writes the score's record (adding it when it is new).
  void Put(uint32_t tag, const RecordKey& key, Bytes bytes, int16_t part = 0);
  // Removes the record and every part's version of it; false when there was none. The records after it with
  // the same cmper1 and cmper2 move one inci down, so that the incis of a key stay 0, 1, 2 ... (the later
  // records of a chain, or of a list, take the place of the one removed).
  bool Remove(uint32_t tag, const RecordKey& key);
  // Removes exactly this record (and every part's version of it), moving no other record.
  bool Drop(uint32_t tag, const RecordKey& key);
  // Adds a new record to the score, at a key the host numbers where the caller left a number out (-1):
  // a cmper1 of -1 takes the tag's next cmper1 (FreeCmper1) with inci 0 (and cmper2 0 for detail
  // records); else a detail record's cmper2 of -1 takes the next cmper2 under its cmper1 (at least 1) with
  // inci 0; else an inci of -1 takes the next inci under the key's numbers (the largest + 1). The key is
  // rewritten; false (nothing added) when the record at that key exists already, or when no number is left
  // in the host's signed 16-bit range (a number past 32767 is one that no key block can name again).
  bool Create(uint32_t tag, RecordKey& key, Bytes bytes);
  // Adds a record into a list kept in order by inci: the records at and after the key's inci under the same
  // cmper1 and cmper2 move one inci up to make room (the opposite of Remove's closing up). An inci of -1,
  // or one past the last, adds at the end. The key is rewritten; false when the key is no place in the list
  // (an inci past the end by more than one).
  bool Insert(uint32_t tag, RecordKey& key, Bytes bytes);

  const Records& Score() const { return score_; }
  const std::map<int16_t, Records>& Parts() const { return parts_; }
  // The keys of a tag's records, in order.
  std::vector<RecordKey> Keys(uint32_t tag) const;
  // The score's records of a tag under one cmper1, in key order (linear in those records).
  std::vector<std::pair<RecordKey, const Bytes*>> Under(uint32_t tag, int32_t cmper1) const;
  // The largest cmper1 of the tag's records (0 when none), and the largest cmper2 and inci under a key's
  // leading numbers (-1 when none): what the host counts from when it assigns a new number.
  int32_t LargestCmper1(uint32_t tag) const;
  // The cmper1 the host gives a new record of the tag: the largest + 1 (at least 1) while that is at most
  // 32767, else the lowest positive number no record of the tag holds; none when 1 to 32767 are all taken.
  std::optional<int16_t> FreeCmper1(uint32_t tag) const;
  int16_t LargestCmper2(uint32_t tag, int32_t cmper1) const;
  int16_t LargestInci(uint32_t tag, int32_t cmper1, int16_t cmper2) const;

  // Equal records (and parts' versions); the journal and the stamps don't count.
  bool operator==(const RecordStore& other) const { return score_ == other.score_ && parts_ == other.parts_; }

  // The journal of an undoable edit: from BeginJournal on, the first change of each record (score or part
  // version) keeps the value it had (or that it had none); RollBack puts every kept value back, so that the
  // store is exactly as it was at BeginJournal, and EndJournal forgets them. The cost is that of the
  // records changed, not of the store.
  void BeginJournal();
  void EndJournal();
  void RollBack();
  bool Journaling() const { return journal_.has_value(); }
  // The score's records of a tag that the journal's edit made: there now, and none at BeginJournal.
  std::vector<RecordKey> MadeSinceJournal(uint32_t tag) const;

  // A number that changes whenever a record of the tag changes (never the same for two different states of
  // the tag's records), for indexes kept beside the store.
  uint64_t Stamp(uint32_t tag) const;
  // The stamp of the store's last change, of any tag (ChangeStamps.h); 0 for a store never changed.
  uint64_t LastChange() const { return last_; }

 private:
  static bool IsLinked(uint32_t tag);
  // The records of the score (part 0) or of a part's versions.
  Records& Area(int16_t part) { return part > 0 ? parts_[part] : score_; }
  // Called before a record changes: keeps its value in the journal and renews the tag's stamp.
  void Touch(int16_t part, uint32_t tag, const RecordKey& key);
  // Moves the records after `key` with the same cmper1 and cmper2 one inci down (the gap closes).
  void CloseUp(int16_t part, uint32_t tag, const RecordKey& key);
  // Drops the parts that hold no record any more.
  void DropEmptyParts();

  Records score_;
  std::map<int16_t, Records> parts_;  // the parts' own versions of linked records, by part id
  using JournalKey = std::pair<int16_t, std::pair<uint32_t, RecordKey>>;  // part (0: score), tag, key
  std::optional<std::map<JournalKey, std::optional<Bytes>>> journal_;
  std::map<uint32_t, uint64_t> stamps_;
  uint64_t last_ = 0;
};

// The differences between two stores, one line each ("- 'SMOS' (1, 0) score: 0A 00 ...", "+ ...", and "~"
// for a record whose bytes differ); empty when the stores are equal.
std::string DiffStores(const RecordStore& before, const RecordStore& after);

}  // namespace standin
