// The in-document data store: small records of bytes that a plug-in keeps inside the open document, so that
// they travel with the file. The host has no free-form storage for plug-ins, so each record is the text of a
// text expression definition in one hidden expression category, "Vel Plug-In Data", that every plug-in
// shares (Warble, Stride, Hiatus and Roster keep records there side by side).
//
// A record is identified by the document, the plug-in's record id (its name string id: Warble 22100) and a
// 32-bit key of the plug-in's choosing. Its definition is described "Data for <plug-in>" and its text is
//
//     <id>:<key>: <payload>        for example  "22100:0: 010002000000000000000000"
//
// the id in signed decimal, the key in unsigned decimal, a colon and a blank after each, then every payload
// byte as two uppercase hexadecimal digits. Font commands in front of the key text are passed over. A
// deleted record keeps its definition with the text "***DELETED***" (and the description "You may safely
// delete this expression."); it never matches a key again. The store's category is made, with a first
// definition that tells the user what it is, by the first write that needs it, and only after the user
// agreed (question 20054).
//
// A record's text is outside input: a payload with an odd number of digits, a lowercase digit or any other
// character reads as no record. The operations work on the current document. Where a record was last found
// is remembered for the life of the module (a hint, checked at every use).
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class Kiv;
class KivTextExpression;

// The name of the store's category, and the record id of Stride's part map (DataStoreReadAll).
inline constexpr char16_t kKivDataStoreCategory[] = u"Vel Plug-In Data";

// "<id>:<key>: "; without the key "<id>:".
std::u16string DataStoreKeyText(int16_t recordId, uint32_t key, bool withKey = true);
// The payload of a loaded definition's text when the text (after its leading font commands) begins with the
// key text; none otherwise.
std::optional<std::u16string_view> DataStoreIsRecordFor(int16_t recordId, uint32_t key,
                                                        const KivTextExpression& expression);
// Finds the record: its payload, with `expression` holding its definition (loaded). None: `expression` is a
// new definition (number kNone).
std::optional<std::u16string_view> DataStoreFind(int16_t recordId, uint32_t key, KivTextExpression& expression);
// Decodes a payload into the buffer: at most `length` bytes (digits beyond them are passed over), the rest
// of the buffer zeroed when the payload is shorter; answers the bytes decoded. Without a buffer it counts
// the payload's bytes. 0 for an invalid payload.
uint32_t DataStoreDecodeHex(std::u16string_view text, uint8_t* buffer, uint32_t length);
// The record's payload into the buffer (at most `length` bytes, the rest zeroed); without a buffer the
// number of bytes it holds. 0 (the buffer untouched) when the record is missing or invalid.
uint32_t DataStoreRead(int16_t recordId, uint32_t key, void* buffer, uint32_t length);
// DataStoreRead for a caller that must not take a refused read for a missing record: a read of the search
// that the host refused (the category, a step over the definitions, a definition's text) is asked once more,
// and one the host gives then leaves KivLoadEDataFailed pending with the context (the answer is 0).
uint32_t DataStoreReadOrRaise(int16_t recordId, uint32_t key, void* buffer, uint32_t length, const char* context);
// Writes the record: replaces its text when it exists, else makes a new definition (and, the first time in a
// document, the store's category, when the plug-in's user agrees). `plugin` owns the question and names the
// record. 1 when stored; 0 when the user declined (the answer is not remembered) or the host refused a
// record, and then the document is as it was.
uint16_t DataStoreWrite(Kiv* plugin, int16_t recordId, uint32_t key, const void* payload, uint32_t length);
// Marks the record deleted: 1, or 0 when there is none or the host refused.
uint16_t DataStoreDelete(int16_t recordId, uint32_t key);
// Every record of the record id whose key, masked, equals `value`, by key (a later record of a key wins;
// an invalid payload gives no bytes); true when the map holds any. A document without the store leaves the
// map as it was and answers false. The remembered places are neither read nor changed.
bool DataStoreReadAll(std::map<uint32_t, std::vector<uint8_t>>& records, int16_t recordId, uint32_t mask,
                      uint32_t value);
// DataStoreRead for several keys of the record id in one walk of the store: each key that has a record, with
// its payload decoded as DataStoreRead decodes it into `length` bytes (the bytes decoded; the first record of
// the key, none when its payload is invalid or empty). A text of the store the host didn't give ends the walk:
// the keys not found before it have none, its error pending. Each record found is remembered where it is.
std::map<uint32_t, std::vector<uint8_t>> DataStoreReadKeys(int16_t recordId, const std::vector<uint32_t>& keys,
                                                          uint32_t length);
// Forgets every remembered place (a module that starts again).
void DataStoreForgetPlaces();
