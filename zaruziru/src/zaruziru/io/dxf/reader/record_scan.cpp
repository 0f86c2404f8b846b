#include "zaruziru/io/dxf/reader/record_scan.hpp"

#include <algorithm>
#include <bit>
#include <cstring>

#include <tbb/parallel_for.h>
#include <tbb/task_arena.h>
#include <tbb/task_group.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "zaruziru/io/dxf/reader/dxf_lines.hpp"
#include "zaruziru/io/dxf/reader/dxf_section_reader.hpp"

namespace zaruziru {

namespace {

// Finds line feeds 64 bytes at a time: a mask of the line feeds in the current block, of which the
// ones before the cursor are cleared.
class LineFeeds {
 public:
  explicit LineFeeds(std::string_view text) : text_(text) {}

  // The position of the next line feed at or after `from`; the text's size when there is none.
  std::size_t next(std::size_t from) {
    const std::size_t size = text_.size();
    if (from >= size) return size;
    if (from < block_ || from - block_ >= 64) {
      block_ = from / 64 * 64;
      load_block();
    }
    std::uint64_t bits = bits_ & (~std::uint64_t{0} << (from - block_));
    while (bits == 0) {
      block_ += 64;
      if (block_ >= size) return size;
      load_block();
      bits = bits_;
    }
    return block_ + static_cast<std::size_t>(std::countr_zero(bits));
  }

 private:
  void load_block() {
    const char* p = text_.data() + block_;
    const std::size_t left = text_.size() - block_;
    std::uint64_t bits = 0;
#if defined(__SSE2__)
    if (left >= 64) {
      const __m128i feed = _mm_set1_epi8('\n');
      for (int i = 0; i < 4; ++i) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * i));
        const auto found = static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, feed)));
        bits |= std::uint64_t{found} << (16 * i);
      }
      bits_ = bits;
      return;
    }
#endif
    const std::size_t n = left < 64 ? left : 64;
    for (std::size_t i = 0; i < n; ++i)
      if (p[i] == '\n') bits |= std::uint64_t{1} << i;
    bits_ = bits;
  }

  std::string_view text_;
  std::size_t block_ = SIZE_MAX;
  std::uint64_t bits_ = 0;
};

// One pair as the scan sees it: its code, its value line and the place after it.
struct ScannedPair {
  std::int32_t code = 0;
  std::string_view value;
  TextPlace after;
};

// The pair at `at`; nothing at the end of the text and for a pair the pair reader would refuse.
std::optional<ScannedPair> pair_at(std::string_view text, LineFeeds& feeds, TextPlace at) {
  const std::size_t size = text.size();
  if (at.offset >= size) return std::nullopt;
  const std::size_t code_end = feeds.next(at.offset);
  const char* const start = text.data() + at.offset;
  const std::size_t code_bytes = code_end < size ? code_end + 1 - at.offset : size - at.offset;
  ScannedPair pair;
  if (code_end < size && dxf_lines::plain_code_line(start, text.data() + code_end + 1, pair.code) == code_bytes) {
    // The usual form, read as the pair reader reads it.
  } else {
    auto code = dxf_lines::parse_code_text(dxf_lines::line_without_ending(start, code_bytes));
    if (!code) return std::nullopt;
    pair.code = *code;
  }
  const std::size_t value_start = at.offset + code_bytes;
  if (value_start >= size) return std::nullopt;
  const std::size_t value_end = feeds.next(value_start);
  const std::size_t value_bytes = value_end < size ? value_end + 1 - value_start : size - value_start;
  pair.value = dxf_lines::line_without_ending(text.data() + value_start, value_bytes);
  pair.after = {value_start + value_bytes, at.lines_before + 2};
  return pair;
}

// Records that a reader of the record before them may take as its own part.
bool may_begin_run(std::string_view name) {
  if (name.empty()) return false;
  // Names with blanks around them are left alone: readers compare some names trimmed.
  auto plain = [](char c) { return static_cast<unsigned char>(c) > ' ' && static_cast<unsigned char>(c) < 0x80; };
  if (!plain(name.front()) || !plain(name.back())) return false;
  return name != "VERTEX" && name != "SEQEND" && name != "ATTRIB";
}

// A record start where a run may begin, the first of its cell in the piece.
struct RunStart {
  TextPlace place;
  std::uint64_t cell = 0;
};

// What one piece gives when its first line is taken as a code line or as a value line; lines are
// counted from the piece's first line.
struct PieceScan {
  std::optional<TextPlace> first_record;
  std::vector<RunStart> starts;
  // Where the section's scan ends, when inside the piece.
  std::optional<TextPlace> stop;
  // The line where the walk left the piece: the next piece's first line, or the one after it when
  // that first line is the value line of the piece's last pair.
  TextPlace exit;
};

struct Cells {
  std::uint64_t origin = 0;
  std::size_t bytes = 1;
  std::uint64_t of(std::uint64_t offset) const { return (offset - origin) / bytes; }
};

PieceScan scan_piece(std::string_view text, std::size_t begin, std::size_t end, bool on_value_line,
                     const Cells& cells) {
  LineFeeds feeds(text);
  PieceScan out;
  TextPlace at{begin, 0};
  if (on_value_line) {
    const std::size_t feed = feeds.next(begin);
    at = {feed < text.size() ? feed + 1 : text.size(), 1};
  }
  while (at.offset < end) {
    const auto pair = pair_at(text, feeds, at);
    if (!pair || (pair->code == 0 && (pair->value == "ENDSEC" || starts_after_sections(pair->value)))) {
      out.stop = at;
      return out;
    }
    if (pair->code == 0) {
      if (!out.first_record) out.first_record = at;
      if (may_begin_run(pair->value)) {
        const std::uint64_t cell = cells.of(at.offset);
        if (out.starts.empty() || out.starts.back().cell != cell) out.starts.push_back({at, cell});
      }
    }
    at = pair->after;
  }
  out.exit = at;
  return out;
}

// The first line that begins at or after `raw`; the text's size when none does.
std::size_t line_start_at_or_after(std::string_view text, std::size_t raw) {
  if (raw >= text.size()) return text.size();
  if (raw == 0 || text[raw - 1] == '\n') return raw;
  const void* feed = std::memchr(text.data() + raw, '\n', text.size() - raw);
  return feed ? static_cast<std::size_t>(static_cast<const char*>(feed) - text.data()) + 1 : text.size();
}

}  // namespace

// A batch of pieces, each scanned both ways (its first line a code line, or a value line), on the
// worker pool; starts[i] begins piece i, the last entry begins the next batch or is the text's size.
struct SectionRecordScan::Batch {
  std::vector<std::size_t> starts;
  std::vector<PieceScan> scans;
  tbb::task_group group;

  ~Batch() { group.wait(); }
};

SectionRecordScan::SectionRecordScan(std::string_view text, TextPlace from, std::size_t run_bytes)
    : text_(text),
      origin_(from.offset),
      run_bytes_(run_bytes == 0 ? 1 : run_bytes),
      piece_bytes_(run_bytes_ > SIZE_MAX / kRunsPerPiece ? SIZE_MAX : run_bytes_ * kRunsPerPiece),
      next_piece_(std::min<std::size_t>(from.offset, text.size())),
      lines_(from.lines_before),
      end_(from) {}

SectionRecordScan::~SectionRecordScan() = default;

std::optional<RecordRun> SectionRecordScan::next() {
  while (handed_out_ == ready_.size()) {
    if (ended_) return std::nullopt;
    ready_.clear();
    handed_out_ = 0;
    if (!batch_) start_batch();
    take_batch();
  }
  return ready_[handed_out_++];
}

void SectionRecordScan::start_batch() {
  // Enough pieces to keep every worker busy twice over, and no more: the scan keeps only a few
  // megabytes ahead of the readers, whose runs release the mapped text behind them.
  const auto pieces_wanted = static_cast<std::size_t>(2 * std::max(1, tbb::this_task_arena::max_concurrency()));
  auto batch = std::make_unique<Batch>();
  batch->starts.push_back(next_piece_);
  while (batch->starts.size() <= pieces_wanted && batch->starts.back() < text_.size()) {
    const std::size_t left = text_.size() - batch->starts.back();
    const std::size_t raw = batch->starts.back() + std::max<std::size_t>(1, std::min(piece_bytes_, left));
    batch->starts.push_back(line_start_at_or_after(text_, raw));
  }
  if (batch->starts.size() == 1) batch->starts.push_back(text_.size());
  next_piece_ = batch->starts.back();
  batch->scans.resize(2 * (batch->starts.size() - 1));
  Batch& b = *batch;
  const Cells cells{origin_, run_bytes_};
  // Isolated: a thread scanning takes no other work of the pool meanwhile, such as the next call of
  // the reader that waits for this very batch.
  b.group.run([&b, cells, text = text_] {
    tbb::this_task_arena::isolate([&] {
      tbb::parallel_for(std::size_t{0}, b.scans.size(), [&](std::size_t task) {
        const std::size_t piece = task / 2;
        // The walk of the text's last piece goes on to the end of the section.
        const std::size_t end = b.starts[piece + 1] < text.size() ? b.starts[piece + 1] : SIZE_MAX;
        b.scans[task] = scan_piece(text, b.starts[piece], end, task % 2 == 1, cells);
      });
    });
  });
  batch_ = std::move(batch);
}

void SectionRecordScan::take_batch() {
  std::unique_ptr<Batch> batch = std::move(batch_);
  batch->group.wait();
  // The readers take the runs of this batch while the next one is scanned.
  if (batch->starts.back() < text_.size()) start_batch();

  const Cells cells{origin_, run_bytes_};
  const std::size_t pieces = batch->starts.size() - 1;
  for (std::size_t piece = 0; piece < pieces; ++piece) {
    const PieceScan& scan = batch->scans[2 * piece + (on_value_line_ ? 1 : 0)];
    const auto placed = [&](TextPlace relative) { return TextPlace{relative.offset, lines_ + relative.lines_before}; };
    if (!run_begin_ && scan.first_record) {
      run_begin_ = placed(*scan.first_record);
      begin_cell_ = cells.of(run_begin_->offset);
    }
    for (const RunStart& start : scan.starts) {
      if (!run_begin_ || start.cell <= begin_cell_) continue;
      ready_.push_back({*run_begin_, start.place.offset, runs_++});
      run_begin_ = placed(start.place);
      begin_cell_ = start.cell;
    }
    if (scan.stop) {
      end_ = placed(*scan.stop);
      if (run_begin_) ready_.push_back({*run_begin_, end_.offset, runs_++});
      ended_ = true;
      // The section ends here: what is being scanned after it is no part of it.
      if (batch_) batch_->group.cancel();
      batch_.reset();
      return;
    }
    on_value_line_ = scan.exit.offset > batch->starts[piece + 1];
    lines_ += scan.exit.lines_before - (on_value_line_ ? 1 : 0);
  }
}

}  // namespace zaruziru
