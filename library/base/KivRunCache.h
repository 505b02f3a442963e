// KivRunCache: the host's answers that a run reads again and again while nothing it does can change them,
// kept for the run. It keeps, while a run is on (KivRunDocument), the loads of a few record kinds (the
// document's preferences but the staff and page-format ones, those the library assembles from the host's
// small records (KivEmulatedPrefs.h) too, clef definitions, staff lists' entries, staves, staves at a
// position (one kept tells the later positions of its staff measure up to the end of its style range) and
// staves' name positions, measures, staff systems, part definitions and part voicing, frame
// holders with their layers' frames, ties at their start and end, text expression definitions) and the
// answers of a few questions (the current part, the part after a part, the number of layers, whether a layer
// shows, a measure's duration and key, a staff's slot and the staff at a slot (a slot past a list's end once
// the list's own entry has told so), the group of the multi-staff instrument that holds a staff, the current
// window's description, the document's last measure). A record the host doesn't hold is an answer like
// another, asked no more while nothing writes it once the host has said so twice (a single such answer may
// be the host failing to read it).
//
// What it keeps is dropped, all of it, when the outermost run begins or ends, when the document or part
// changes (or may have: a host menu command, a selection dialog, a dialog the host runs), when an edit is
// cancelled or a mass edit ends, when the window scrolls, when measures are inserted or deleted (but for the
// current part: the host's edit of the measures never makes another part current) or the layout updated,
// and when a record is saved, created or deleted, unless the record is one that no kept
// answer derives from (a smart shape or its measure's links, a tuplet, an articulation, an entry's beam,
// stem and note alterations and its smart-shape marks, a text block, its text, an expression assignment, a
// staff's size in a staff system, a page, a multimeasure rest). A measure's or a staff list's write drops only what derives from
// that measure or list (a measure's create or delete, or its save at or past the last measure, the last
// measure too), a tie's write only the ties kept, a write of a measure's shape link only that
// measure's links kept, a staff system's write only the staff systems kept, a staff group's write only the
// staff groups kept (none now: no answer derives from a group), a text expression definition's write only
// the definitions kept, a preference record's write only its own loads (but for the layer, part, staff,
// page-format and assembled preferences, whose writes drop everything), and no record's write the current
// part (but for a part definition's) (Written).
// Frames (saved, their entries inserted, deleted, reduced or rebeamed) change only the frame holders' frames:
// a frame's own staff measure's holder (a rebeam's region, every holder).
#pragma once

#include <cstddef>
#include <cstdint>

#include "library/host/KivHostRecords.h"

class KivRunCache {
 public:
  // The questions whose answers are kept, with up to three arguments.
  enum class Question : uint8_t {
    kCurrentPart,
    kMaxLayers,
    kShowLayer,
    kMeasureDuration,
    kKeySig,
    kSlotToInst,
    kInstToSlot,
    kNextPart,
    // The staff group of the first multi-staff instrument that holds a staff (a: the staff); and, a 0 and
    // b 1, that every instrument was walked (a staff with no answer then belongs to none).
    kMultiStaffGroup,
    // What the run knows of a staff's time (a: the staff): 1 its duration was asked once, 2 it counts the
    // measures' time, 3 it may have a time of its own (FX_GetMeasureDuration).
    kStaffTime,
    // The document's last measure (a: the document), as its whole region ends: a measure inserted or deleted
    // drops it with everything else, and so does a write of a measure's record that may add or remove one
    // (a create or delete, a save at or past the last).
    kLastMeasure,
  };

  // Whether the load's answer is kept: then it is given (the buffer and size as the host filled them) and
  // *answer is the host's answer.
  static bool Load(uint32_t tag, const void* key, void* data, uint32_t* size, uint32_t version,
                   uint16_t* answer);
  // Keeps the answer of a load just made, when a run is on and the tag is kept: a record the host gave, or
  // one it doesn't hold (KeepsMisses), when it left the buffer as it was before the load (`before`: the
  // buffer's bytes then) and said so the time before too.
  static void Keep(uint32_t tag, const void* key, const void* data, uint32_t sizeAsked, const uint32_t* size,
                   uint32_t version, uint16_t answer, const void* before = nullptr);
  // The bytes of a record of the tag kept as loaded into a buffer of `sizeAsked` bytes (whatever its key and
  // version word), when the host gave one: `sizeAsked` bytes, or none.
  static const void* KeptBytes(uint32_t tag, uint32_t sizeAsked);
  // Whether a load of the tag that finds no record is kept (the binding then hands Keep the buffer as it
  // was before the load).
  static bool KeepsMisses(uint32_t tag);

  static bool Answer(Question question, int32_t* value, uint32_t a = 0, uint32_t b = 0, uint32_t c = 0);
  static void Keep(Question question, int32_t value, uint32_t a = 0, uint32_t b = 0, uint32_t c = 0);

  // The current window's description as the host gave it, and keeping it (when the host gave one).
  static bool Window(FXWindowInfo* info);
  static void Keep(const FXWindowInfo& info);

  // A record of the tag, at the key (its first word: the record's number), is written: what may derive
  // from it is dropped. A measure's write drops what that measure's record makes (its load, its duration
  // and key, its staves at a position); a staff list's write, the slots and staves of that list; a record
  // no kept answer derives from, nothing; any other record (or one without a key), everything.
  // `saved`: the write is a save (a create or delete may add or remove a measure wherever it stands).
  static void Written(uint32_t tag, const void* key, bool saved = false);
  // A frame was saved, or its entries inserted, deleted or reduced: the loads of its staff measure's frame
  // holder are dropped (a frame's save changes no other holder); without a staff measure, every holder's.
  static void FramesChanged(uint16_t staff = 0, uint16_t measure = 0);
  // Everything is dropped.
  static void Drop();
  // The loads and answers kept now.
  static std::size_t Kept();
};
