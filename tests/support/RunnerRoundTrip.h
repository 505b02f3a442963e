// The runner's round trip of documents through their files: after each step, every open document whose
// records or frames changed since it was last written (its change stamps) is written as a document file's
// text, the writer of kivhost's --out (JsonDocument.h), and read back into a document of its own. The write
// must succeed (a document the writer refuses is one the user can't save) and the reader must take what the
// writer made and give back the same records (the score's, the parts' own versions, each part's layout),
// frames and selection. A document whose records and frames are as last written but whose selection, part
// in view or current part changed since (the integrity check, which holds these, sees a document again only
// when its stamps change) has them checked: the selection within the document, the parts ones it has.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "standin/host/Host.h"

namespace kivtest {

class RunnerRoundTrip {
 public:
  // Each open document as above; a fault is a line "<when>: document <id> ...".
  void Check(standin::Host& host, const std::string& when, std::vector<std::string>& faults);
  // What was seen of the documents of the input before: their numbers are given again.
  void Forget() { seen_.clear(); }

 private:
  struct Seen {
    std::vector<uint64_t> stamps;  // when the document was last written and read back
    std::optional<EREGION> selection;
    int16_t partInView = 0;
    int16_t currentPart = 0;
  };
  std::map<uint16_t, Seen> seen_;
};

// A document written as a file's text and read back: what differs (empty: the same records, frames and
// selection), or why it can't be written or read.
std::vector<std::string> RoundTripFaults(const standin::Document& document);

}  // namespace kivtest
