// The families of rules of the integrity check (IntegrityCheck.h), each in a file of its own, and what they
// share: where a violation is, and the entries of the document found by their numbers.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "standin/host/Document.h"

namespace standin::integrity {

// Where an entry is: its frame and its index there.
struct EntryPlace {
  FrameKey frame;
  std::size_t index = 0;
};

class Check {
 public:
  explicit Check(const Document& document);

  const Document& Doc() const { return document_; }
  // Adds a violation at a place.
  void Add(const std::string& where, const std::string& what) { violations_.push_back(where + ": " + what); }
  std::vector<std::string> Take() { return std::move(violations_); }

  // The places: a record ("'SMOS' (3, 0)", with " in part 2" for a part's version or view), an entry.
  static std::string Record(uint32_t tag, const RecordKey& key, int16_t part = 0);
  static std::string Entry(const FrameKey& frame, uint32_t entryNumber);
  static std::string Frame(const FrameKey& frame);

  // The entry of a number (the first one, when a number is given twice); none when no frame holds it.
  const EXENTRY* FindEntry(uint32_t number, EntryPlace* place = nullptr) const;
  // Whether the entry holds a note of this id.
  static bool HasNote(const EXENTRY& entry, uint16_t noteId);
  bool StaffExists(int32_t staff) const;
  bool MeasureExists(int32_t measure) const;
  uint16_t Measures() const { return measures_; }
  // The entries of a frame with the host's times (elapsed and actual durations) worked out anew.
  std::vector<EXENTRY> Timed(const FrameKey& frame) const;

 private:
  const Document& document_;
  std::vector<std::string> violations_;
  std::map<uint32_t, EntryPlace> entries_;
  uint16_t measures_ = 0;
};

void CheckMusic(Check& check);
void CheckDetails(Check& check);
void CheckSmartShapes(Check& check);
void CheckExpressions(Check& check);
void CheckRegions(Check& check);
void CheckRecords(Check& check);

}  // namespace standin::integrity
