// KivException: the root of the library's error objects, and the module-wide pending error.
//
// No library operation throws. An operation that fails builds an error object on the stack and raises it:
//
//     KivException::Raise(KivAppError("KivEnigmaData::Save", "dynamic_cast failed."));
//     return 0;
//
// Raise keeps a heap copy (Clone) in the pending-error slot when the slot is empty, and drops the error when
// one is already pending: the first error wins. The top of a command reports the pending error once:
//
//     if (KivException::ReportPending()) { /* abort set: cancel the edit, stop the run */ }
//
// ReportPending shows the pending error in the host's alert box (ShowMessage), deletes it and empties the
// slot; it answers true when that error's abort flag was set, i.e. when the run must stop. IsPending tells
// whether an error waits; DiscardPending deletes it without showing anything (a plug-in object's destructor
// does that). RaiseAndReport raises and reports at once (the report shows whichever error was pending first).
//
// The slot is a plain module global used on the host's user-interface thread only.
#pragma once

#include <cstdint>

#include "library/base/KivVarString.h"

class KivException {
 public:
  static constexpr uint32_t kContextBytes = 100;  // at most 99 bytes and the terminator
  static constexpr uint32_t kMessageBytes = 512;

  // Sets the string id, copies at most 99 bytes of the context (none counts as ""), sets abort to 1 and loads
  // the message format of the id from the module's string table (empty when the id is missing).
  KivException(uint32_t stringId, const char* context);
  KivException(const KivException&) = default;
  KivException& operator=(const KivException&) = default;
  virtual ~KivException() = default;

  // Reloads the message format, formats it with this error's arguments and shows the result (as text, never
  // as a format) in the host's alert box. Answers the host's button.
  virtual uint16_t ShowMessage();
  // A heap copy of this error with its own class and every field; none when memory is short.
  virtual KivException* Clone() const = 0;
  // The message as ShowMessage shows it: the message format with this error's arguments. The root shows the
  // message as it is (for the errors whose message takes no arguments).
  virtual KivVarString MessageText() const;

  uint32_t StringId() const { return stringId_; }
  const char* Context() const { return context_; }
  const char* Message() const { return message_; }
  uint16_t Abort() const { return abort_; }
  void SetAbort(uint16_t abort) { abort_ = abort; }

  // The pending-error protocol (see above).
  static void Raise(const KivException& error);
  static bool IsPending();
  static const KivException* Pending();
  static bool ReportPending();
  static bool RaiseAndReport(const KivException& error);
  static void DiscardPending();

 protected:
  // Loads the message format of the string id into the message field.
  void LoadMessage();

 private:
  uint32_t stringId_;
  char context_[kContextBytes];
  uint16_t abort_;
  char message_[kMessageBytes];
};
