// Bytes as text for people: two hex digits a byte, separated by blanks ("01 A0 FF").
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace standin {

std::string HexText(const std::vector<uint8_t>& bytes);

// Reads hex digits (blanks between them are allowed) into whole bytes. Answers false for any other
// character, a half byte at the end, or more than `most` bytes.
bool ParseHexText(const std::string& text, std::vector<uint8_t>* bytes, std::size_t most);

}  // namespace standin
