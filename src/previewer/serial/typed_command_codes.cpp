/*
 * Grows a buffer owned by the caller one typed character at a time and compares it with the code
 * table. A call ends in a path key, the erase mode, a complete code or nothing, and a complete
 * code also empties the buffer and forgets the last key's time.
 */
#include "previewer/serial/typed_command_codes.hpp"

namespace vorn::previewer::serial {
namespace {

constexpr auto kPause = std::chrono::seconds(2);

bool begins_a_code(std::string_view buffer) {
  if (buffer == "X") return true;
  for (const TypedCodeEntry& entry : kTypedCodes)
    if (entry.text.substr(0, buffer.size()) == buffer) return true;
  return false;
}

const TypedCodeEntry* complete_code(std::string_view buffer) {
  for (const TypedCodeEntry& entry : kTypedCodes)
    if (entry.text == buffer) return &entry;
  return nullptr;
}

char upper(char32_t c) { return static_cast<char>(c >= U'a' && c <= U'z' ? c - U'a' + U'A' : c); }

}  // namespace

TypedOutcome read_typed_character(TypedCodeBuffer& buffer, char32_t c, std::chrono::steady_clock::time_point now,
                                  bool path_drawing) {
  const char u = upper(c);
  if (path_drawing && buffer.text.empty() && (u == 'A' || u == 'L' || u == 'U')) return {typed_outcome::PathKey{u}};
  const bool alphanumeric = (c >= U'0' && c <= U'9') || (c >= U'A' && c <= U'Z') || (c >= U'a' && c <= U'z');
  // Other characters touch neither the buffer nor its time, so "F", a space and "L" still make
  // "FL".
  if (!alphanumeric) return {typed_outcome::Nothing{}};
  if (buffer.last_key && now - *buffer.last_key > kPause) buffer.text.clear();
  buffer.last_key = now;
  buffer.text.push_back(u);
  const std::size_t n = buffer.text.size();
  // "F" then "X" begins no code, so the buffer restarts as "X", which is complete at once.
  // Three-letter codes are listed here as well as in the table.
  const bool keeps = ((n == 1 || n == 2) && begins_a_code(buffer.text)) || (n == 3 && (buffer.text == "BAT" || buffer.text == "TOL"));
  if (!keeps) buffer.text.assign(1, u);
  if (buffer.text == "E") return {typed_outcome::Erase{}};
  if (const TypedCodeEntry* entry = complete_code(buffer.text)) {
    buffer.text.clear();
    buffer.last_key.reset();
    return {typed_outcome::Code{*entry}};
  }
  return {typed_outcome::Nothing{}};
}

}  // namespace vorn::previewer::serial
