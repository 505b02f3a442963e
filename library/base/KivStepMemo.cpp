/*
 * Answers live in one ordered map keyed by the question's kind and four words, and a count of open
 * scopes decides whether Find and Keep use it at all.
 */
#include "library/base/KivStepMemo.h"

#include <map>
#include <tuple>

namespace {

using Key = std::tuple<KivStepMemo::Kind, uint32_t, uint32_t, uint32_t, uint32_t>;

int scopes = 0;
std::map<Key, int32_t> answers;

}  // namespace

KivStepMemo::Scope::Scope() {
  ++scopes;
}

KivStepMemo::Scope::~Scope() {
  // Nested scopes share the map, so an inner scope's end leaves the outer one its answers.
  if (--scopes == 0) answers.clear();
}

bool KivStepMemo::Open() {
  return scopes > 0;
}

bool KivStepMemo::Find(Kind kind, uint32_t a, uint32_t b, uint32_t c, uint32_t d, int32_t* value) {
  if (scopes == 0) return false;
  const auto found = answers.find(Key{kind, a, b, c, d});
  if (found == answers.end()) return false;
  *value = found->second;
  return true;
}

void KivStepMemo::Keep(Kind kind, uint32_t a, uint32_t b, uint32_t c, uint32_t d, int32_t value) {
  if (scopes > 0) answers[Key{kind, a, b, c, d}] = value;
}

void KivStepMemo::Drop() {
  answers.clear();
}

std::size_t KivStepMemo::Kept() {
  return answers.size();
}
