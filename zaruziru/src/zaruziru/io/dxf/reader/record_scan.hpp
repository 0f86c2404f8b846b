#pragma once

// The first stage of a parallel read of the ENTITIES and OBJECTS sections of an ASCII file: a scan of
// the lines finds where records start (their group 0 code lines) and cuts the section into runs of
// records that workers can read apart. The scan only reads code lines and the names of records; the
// pair reader reads everything else later, and decides every error.
//
// The scan itself runs on the worker pool, a batch of pieces of the text at a time: while the runs of
// one batch are handed out, the next batch is scanned, a little ahead of the readers. Where a piece
// begins, nothing tells whether its first line is a code line or the value
// line of a pair that began before it, so each piece is scanned both ways; the pieces are then taken
// in order, each in the way the piece before it ended. The runs are therefore those of a scan of one
// line after another, on any number of threads.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

namespace zaruziru {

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
  // One task of the scan takes a piece of the text of this many runs' bytes.
  static constexpr std::size_t kRunsPerPiece = 8;

  // Scans from the pair at `from` (just after the section's name pair). The section is cut into
  // cells of `run_bytes` counted from `from`; a run ends at the first record start of a later cell
  // where a worker may begin: a record that no reader takes as a part of the record before it
  // (VERTEX, ATTRIB and SEQEND are such parts). The first run begins at the section's first record.
  SectionRecordScan(std::string_view text, TextPlace from, std::size_t run_bytes);
  // Waits for the batch being scanned.
  ~SectionRecordScan();
  SectionRecordScan(const SectionRecordScan&) = delete;
  SectionRecordScan& operator=(const SectionRecordScan&) = delete;

  // The next run; nothing after the last one.
  std::optional<RecordRun> next();

  // Where the scan ended: the group 0 "ENDSEC" pair, or a pair the scan leaves to the pair reader
  // (a line that is no code, a value missing at the end of the text, or the end of the text).
  TextPlace end() const { return end_; }

 private:
  struct Batch;

  // Starts the scan of the pieces after the last one started, on the worker pool.
  void start_batch();
  // Waits for the batch started first and takes its pieces in order, adding the runs they end.
  void take_batch();

  std::string_view text_;
  std::uint64_t origin_;
  std::size_t run_bytes_;
  std::size_t piece_bytes_;
  // The start of the next piece to scan (the text's size when none is left).
  std::size_t next_piece_;
  // The batch being scanned.
  std::unique_ptr<Batch> batch_;
  // The lines before the next piece to take, and whether it begins with the value line of a pair.
  std::uint64_t lines_;
  bool on_value_line_ = false;
  // The run being cut, and the cell of the text it began in.
  std::optional<TextPlace> run_begin_;
  std::uint64_t begin_cell_ = 0;
  std::vector<RecordRun> ready_;
  std::size_t handed_out_ = 0;
  std::size_t runs_ = 0;
  TextPlace end_;
  bool ended_ = false;
};

}  // namespace zaruziru
