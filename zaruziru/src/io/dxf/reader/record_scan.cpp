#include "io/dxf/reader/record_scan.hpp"

#include <bit>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "io/dxf/reader/dxf_lines.hpp"
#include "io/dxf/reader/dxf_section_reader.hpp"

namespace zaruziru {

// One pair as the scan sees it: its code, its value line and the place after it.
struct ScannedPair {
  std::int32_t code = 0;
  std::string_view value;
  TextPlace after;
};

// Finds line feeds 64 bytes at a time: a mask of the line feeds in the current block, of which the
// ones before the cursor are cleared.
std::size_t SectionRecordScan::next_line_feed(std::size_t from) {
  const std::size_t size = text_.size();
  if (from >= size) return size;
  if (from < block_ || from - block_ >= 64) {
    block_ = from / 64 * 64;
    load_block();
  }
  std::uint64_t bits = block_bits_ & (~std::uint64_t{0} << (from - block_));
  while (bits == 0) {
    block_ += 64;
    if (block_ >= size) return size;
    load_block();
    bits = block_bits_;
  }
  return block_ + static_cast<std::size_t>(std::countr_zero(bits));
}

void SectionRecordScan::load_block() {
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
    block_bits_ = bits;
    return;
  }
#endif
  const std::size_t n = left < 64 ? left : 64;
  for (std::size_t i = 0; i < n; ++i)
    if (p[i] == '\n') bits |= std::uint64_t{1} << i;
  block_bits_ = bits;
}

std::optional<ScannedPair> SectionRecordScan::pair_at(TextPlace at) {
  const std::size_t size = text_.size();
  if (at.offset >= size) return std::nullopt;
  const std::size_t code_end = next_line_feed(at.offset);
  const char* const start = text_.data() + at.offset;
  const std::size_t code_bytes = code_end < size ? code_end + 1 - at.offset : size - at.offset;
  ScannedPair pair;
  if (code_end < size && dxf_lines::plain_code_line(start, text_.data() + code_end + 1, pair.code) == code_bytes) {
    // The usual form, read as the pair reader reads it.
  } else {
    auto code = dxf_lines::parse_code_text(dxf_lines::line_without_ending(start, code_bytes));
    if (!code) return std::nullopt;
    pair.code = *code;
  }
  const std::size_t value_start = at.offset + code_bytes;
  if (value_start >= size) return std::nullopt;
  const std::size_t value_end = next_line_feed(value_start);
  const std::size_t value_bytes = value_end < size ? value_end + 1 - value_start : size - value_start;
  pair.value = dxf_lines::line_without_ending(text_.data() + value_start, value_bytes);
  pair.after = {value_start + value_bytes, at.lines_before + 2};
  return pair;
}

namespace {

// Records that a reader of the record before them may take as its own part.
bool may_begin_run(std::string_view name) {
  if (name.empty()) return false;
  // Names with blanks around them are left alone: readers compare some names trimmed.
  auto plain = [](char c) { return static_cast<unsigned char>(c) > ' ' && static_cast<unsigned char>(c) < 0x80; };
  if (!plain(name.front()) || !plain(name.back())) return false;
  return name != "VERTEX" && name != "SEQEND" && name != "ATTRIB";
}

}  // namespace

SectionRecordScan::SectionRecordScan(std::string_view text, TextPlace from, std::size_t run_bytes)
    : text_(text), cursor_(from), end_(from), run_bytes_(run_bytes == 0 ? 1 : run_bytes) {}

bool SectionRecordScan::advance_to_record() {
  for (;;) {
    auto pair = pair_at(cursor_);
    if (!pair || (pair->code == 0 && (pair->value == "ENDSEC" || starts_after_sections(pair->value)))) {
      end_ = cursor_;
      ended_ = true;
      return false;
    }
    if (pair->code == 0) {
      name_ = pair->value;
      after_record_start_ = pair->after;
      return true;
    }
    cursor_ = pair->after;
  }
}

std::optional<RecordRun> SectionRecordScan::next() {
  if (ended_) return std::nullopt;
  if (!started_) {
    started_ = true;
    if (!advance_to_record()) return std::nullopt;
  }
  RecordRun run{cursor_, 0, runs_++};
  for (;;) {
    cursor_ = after_record_start_;
    if (!advance_to_record()) {
      run.end_offset = end_.offset;
      return run;
    }
    if (cursor_.offset - run.begin.offset >= run_bytes_ && may_begin_run(name_)) {
      run.end_offset = cursor_.offset;
      return run;
    }
  }
}

}  // namespace zaruziru
