#pragma once

// The first stage of a parallel read of the ENTITIES and OBJECTS sections of an ASCII
// file: one pass over the lines finds where records start (their group 0 code lines) and cuts the
// section into runs of records that workers can read apart. The scan only reads code lines and the
// names of records; the pair reader reads everything else later, and decides every error.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace zaruziru {

struct ScannedPair;

// A place in the text: the start of a code line and the number of lines before it.
struct TextPlace {
  std::uint64_t offset = 0;
  std::uint64_t lines_before = 0;

  bool operator==(const TextPlace&) const = default;
};

// Records from the group 0 pair at `begin` up to the group 0 pair at `end_offset`.
struct RecordRun {
  TextPlace begin;
  std::uint64_t end_offset = 0;
  // Position of the run in the section, from 0.
  std::size_t index = 0;
};

class SectionRecordScan {
 public:
  // Scans from the pair at `from` (just after the section's name pair). A run ends at the first
  // record start at least `run_bytes` after its own start where a worker may begin: a record that no
  // reader takes as a part of the record before it (VERTEX, ATTRIB and SEQEND are such parts).
  SectionRecordScan(std::string_view text, TextPlace from, std::size_t run_bytes);

  // The next run; nothing after the last one.
  std::optional<RecordRun> next();

  // Where the scan ended: the group 0 "ENDSEC" pair, or a pair the scan leaves to the pair reader
  // (a line that is no code, a value missing at the end of the text, or the end of the text).
  TextPlace end() const { return end_; }

 private:
  // Moves the cursor to the next group 0 pair that starts a record (name_ and
  // after_record_start_ set); false when the section ends first (end_ set).
  bool advance_to_record();

  // The pair at `at`; nothing at the end of the text and for a pair the pair reader would refuse.
  std::optional<ScannedPair> pair_at(TextPlace at);
  // The position of the next line feed at or after `from`; the text's size when there is none.
  std::size_t next_line_feed(std::size_t from);
  void load_block();

  std::string_view text_;
  // The 64 bytes from block_ and the line feeds among them.
  std::size_t block_ = SIZE_MAX;
  std::uint64_t block_bits_ = 0;
  TextPlace cursor_;
  TextPlace end_;
  std::string_view name_;
  TextPlace after_record_start_;
  std::size_t run_bytes_;
  std::size_t runs_ = 0;
  bool started_ = false;
  bool ended_ = false;
};

}  // namespace zaruziru
