// KivStepMemo: what one step of a walk (an entry, a staff measure) asks the host again and again about the
// items it works on, kept while the step holds a scope. A walk opens a scope around a step whose own writes
// change none of the answers kept (a plug-in that only adds smart shapes, say); outside every scope nothing
// is kept and every question asks the host, as before.
//
// It keeps whether a staff uses part voicing in the current view and the stem direction of an entry's beam
// group. What it keeps is dropped when the outermost scope ends, whenever KivRunCache drops what it keeps
// (a record written that an answer may derive from, the document or part changed, an edit cancelled, the
// layout updated ...), and when a frame is saved or the host rebeams.
#pragma once

#include <cstddef>
#include <cstdint>

class KivStepMemo {
 public:
  // The questions, each with the words of its key (the rest 0).
  enum class Kind : uint8_t {
    kPartVoicing,        // document, staff
    kBeamStemDirection,  // document, staff << 16 | measure, layer, entry number
  };

  // A step: what is kept lives until the outermost scope ends.
  class Scope {
   public:
    Scope();
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;
    ~Scope();
  };

  // Whether a scope is open.
  static bool Open();
  // The answer kept for the question, when a scope is open and one is kept.
  static bool Find(Kind kind, uint32_t a, uint32_t b, uint32_t c, uint32_t d, int32_t* value);
  // Keeps an answer while a scope is open (nothing otherwise).
  static void Keep(Kind kind, uint32_t a, uint32_t b, uint32_t c, uint32_t d, int32_t value);
  // Everything kept is dropped.
  static void Drop();
  // The answers kept now.
  static std::size_t Kept();
};
