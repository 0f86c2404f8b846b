#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "zaruziru/basic_types/cad_error.hpp"
#include "zaruziru/basic_types/handle.hpp"
#include "zaruziru/basic_types/text_encoding.hpp"
#include "zaruziru/io/dxf/reader/dxf_pair.hpp"

namespace zaruziru {

// Where the last pair came from, for diagnostics.
struct DxfReadLocation {
  // ASCII: bytes consumed before the pair's code line. Binary: file position of the pair's first byte.
  std::optional<std::uint64_t> byte_offset;
  // ASCII only: 1-based number of the pair's code line.
  std::optional<std::uint64_t> line;
  // Handle of the current record (group 5, or 105 in DIMSTYLE records).
  std::optional<Handle> handle;
  // Value of the last group 0 pair.
  std::optional<std::string> record_name;

  bool operator==(const DxfReadLocation&) const = default;
};

// A forward read over a mapped file releases the pages that lie more than this far behind it.
inline constexpr std::size_t kReleaseStep = std::size_t{4} << 20;

// The longest value a read keeps. The longest text of a drawing has 32,767 characters (a DWG file
// gives each text a 16-bit length); in the longest form DXF writes one character in (\M+nXXXX, 8
// bytes) that is 262,136 bytes. A longer value, one line of megabytes in a damaged or made-up file,
// is cut to this, so that a text costs the read no more memory than the drawing gives it room for.
inline constexpr std::size_t kLongestValueBytes = std::size_t{256} << 10;

// The next pair, nothing at the end of the stream, or the read error.
using DxfPairResult = CadResult<std::optional<DxfPair>>;

// The pair reader of a DXF read, in an ASCII and a binary form. Pairs may view the reader's bytes:
// they are valid while the reader (and the bytes it reads) lives.
class DxfStreamReader {
 public:
  virtual ~DxfStreamReader() = default;

  // The pushed-back pair first (the location stays), otherwise the next pair of the stream.
  virtual DxfPairResult read_pair() = 0;
  // The raw code of the next pair without consuming it; the location moves to that pair.
  virtual CadResult<std::optional<std::int32_t>> peek_pair() = 0;
  // The pair to return next; a pair pushed back earlier is dropped (one pair at most).
  virtual void push_back(DxfPair pair) = 0;
  // Back to the first pair: counters, location and the pushed-back pair are cleared.
  virtual CadResult<void> reset() = 0;
  // Decodes value text that is not UTF-8 with this encoding from now on (the ASCII form only).
  virtual void set_encoding(TextEncoding encoding) = 0;
  virtual DxfReadLocation location() const = 0;
  // The encoding set so far, if any.
  virtual std::optional<TextEncoding> encoding() const = 0;
  // Files before AC1021 hold each character their code page lacks as an escape ("\U+XXXX",
  // "\M+nXXXX") in every name and text: while this is on, string values come with such escapes
  // turned into their characters. On until the header names a later version.
  virtual void set_code_page_escapes(bool on) = 0;
  virtual bool code_page_escapes() const = 0;
  // An upper bound of the pairs that can still follow, from the bytes left: a count read from the
  // file reserves no more room than this.
  virtual std::uint64_t max_pairs_left() const = 0;

  // What the read cut of values longer than kLongestValueBytes, one line each in file order; taken once.
  std::vector<std::string> take_cut_values() { return std::exchange(cut_values_, {}); }

 protected:
  // The value, or its first kLongestValueBytes bytes (ending at a whole UTF-8 sequence) with the cut
  // said; the pair's location is set before.
  std::string_view kept_value(std::int32_t code, std::string_view text);

 private:
  std::vector<std::string> cut_values_;
};

// Room to reserve for `count` items of one pair each: never more than the pairs that can follow.
std::size_t bounded_reserve(std::int64_t count, const DxfStreamReader& stream);

// The record state both forms keep after each pair read from the stream: group 0 names the record
// and clears the handle, group 5 (outside DIMSTYLE) and group 105 set the handle.
void track_record_state(DxfReadLocation& location, const DxfPair& pair);
void track_record_state(DxfReadLocation& location, std::int32_t raw_code, std::string_view text);

}  // namespace zaruziru
