#pragma once

// A forward-only read position over the pairs of one marker, as the associative kinds read their
// counted lists: each read scans forward from the position, passing every pair it looks at, and
// stops just after the first pair of the asked code; when the list ends first the read gives its
// default and the cursor stays at the end.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "zaruziru/basic_types/geometry.hpp"
#include "zaruziru/basic_types/handle.hpp"
#include "zaruziru/io/dxf/reader/objects/families/subclass_pairs.hpp"

namespace zaruziru::object_reading {

// A count read from the file, clamped before use: below 1 reads nothing, above this reads this many.
inline constexpr std::int32_t kMaxAssocCount = 100000;
inline std::size_t clamped_count(std::int32_t count) {
  return count < 1 ? 0 : static_cast<std::size_t>(count > kMaxAssocCount ? kMaxAssocCount : count);
}

// A clamped count that is also bounded by the pairs left to fill its items, so that a file cannot
// make lists of default items far beyond its data, nor nest such lists into each other.
inline std::size_t bounded_count(std::int32_t count, std::size_t remaining_pairs) {
  const std::size_t clamped = clamped_count(count);
  return clamped < remaining_pairs ? clamped : remaining_pairs;
}

// A handle with the code it came under.
struct CursorHandle {
  Handle handle;
  bool owned = false;  // code 360
};

class DxfPairCursor {
 public:
  // A cursor at the start of the marker's pairs (an empty list when the marker never occurred).
  static DxfPairCursor for_marker(const DxfSubclassPairs& pairs, std::string_view marker);

  // next_i32 of `code` read as a list length: clamped, and bounded by the pairs that remain after it.
  std::size_t next_count(std::int32_t code) {
    const std::int32_t count = next_i32(code);
    return bounded_count(count, remaining());
  }

  std::int32_t next_i32(std::int32_t code);
  std::int64_t next_i64(std::int32_t code);
  double next_f64(std::int32_t code);
  std::string next_text(std::int32_t code);
  Handle next_handle(std::int32_t code);
  // next_f64 of c, c + 10 and c + 20, each scan starting where the previous one stopped.
  Vector3 next_point(std::int32_t code);
  // The texts of the pairs of `code` that stand at the position, one after another; stops without
  // passing the first pair of another code.
  std::vector<std::string> text_run(std::int32_t code);
  // The handles of such a run.
  std::vector<Handle> handle_run(std::int32_t code);
  // Passes pairs up to and including the next 330 or 360; handle 0 at the end.
  CursorHandle next_330_or_360();

  // The number of consecutive pairs of `code` from the position on (passes nothing).
  std::size_t run_length(std::int32_t code) const;
  // Whether the pair at the position has `code` (passes nothing).
  bool at_code(std::int32_t code) const;
  // The code of the pair at the position; nothing at the end.
  const SubclassPair* current() const;
  // The pair after the one at the position, if any.
  const SubclassPair* following() const;
  // Passes the pair at the position.
  void pass() {
    if (position_ < length_) ++position_;
  }
  bool at_end() const { return position_ >= length_; }
  std::size_t remaining() const { return length_ - position_; }
  std::size_t position() const { return position_; }
  void rewind_to(std::size_t position) { position_ = position < length_ ? position : length_; }

 private:
  // The text of the next pair of `code`, passing it; nullptr at the end.
  const std::string* next_of(std::int32_t code);

  const SubclassPairList* list_ = nullptr;
  std::size_t length_ = 0;
  std::size_t position_ = 0;
};

}  // namespace zaruziru::object_reading
