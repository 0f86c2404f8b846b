/*
 * Turns a named section into contiguous bytes for the three container layouts. extract_section
 * picks the layout from what the file header holds; extract_section_in_place does the same but
 * hands out a view where the section lies in the file in one piece. For the paged layouts, one
 * thread reads page positions and headers through the reader's cursor, the oneTBB pool decodes a
 * batch of pages, and the calling thread then merges results and reports faults. The reader's
 * cursor and notifications are shared state, so the parallel bodies leave them alone.
 */
#include "zaruziru/io/dwg/container/section_extraction.hpp"

#include <algorithm>
#include <array>
#include <optional>
#include <string>

#include <fmt/format.h>
#include <tbb/parallel_for.h>
#include <tbb/task_arena.h>

#include "zaruziru/io/dwg/codec/checksum.hpp"
#include "zaruziru/io/dwg/codec/crc.hpp"
#include "zaruziru/io/dwg/codec/decompressor_ac18.hpp"
#include "zaruziru/io/dwg/container/ac21_file_layout.hpp"
#include "zaruziru/trace/perf_trace.hpp"
#include "zaruziru/io/dwg/codec/reed_solomon.hpp"
#include "zaruziru/io/dwg/little_endian.hpp"

namespace zaruziru {

namespace {

// The fields used here are the compressed size at 8, the page's start in the section at 16, the
// header checksum at 24 and the data checksum at 28.
constexpr std::size_t kDataPageHeaderSize = 32;
// Encoding values of a section descriptor. In the AC1018 family a section with another value than
// this one is copied as it stands; in AC1021 a section with another value than the one below is
// decoded.
constexpr std::int64_t kAc18Compressed = 2;
constexpr std::int64_t kAc21Stored = 1;

// Bounds how many pages are in work at once, and with them the temporary buffers: 8 threads give
// batches of 16, and a single thread still gets 2.
std::size_t batch_size() { return std::max<std::size_t>(2, 2 * static_cast<std::size_t>(tbb::this_task_arena::max_concurrency())); }


// The assembled size of a section: what it declares, but never more than the file can back.
std::uint64_t section_capacity(DwgReader& reader, std::string_view name, std::uint64_t declared) {
  // For a file of 1 MiB the limit is 256 MiB + 1 MiB = 257 MiB. A larger declaration is cut with a
  // warning, not refused, so the pages that do exist can still be read.
  const std::uint64_t limit = reader.max_section_bytes();
  if (declared <= limit) return declared;
  reader.warn(fmt::format("Section '{}' declares {} bytes, far more than a file of {} bytes can hold; it is read as {} bytes",
                          name, declared, reader.size(), limit));
  return limit;
}

// --- AC1012-AC1015 ------------------------------------------------------------------------------

CadResult<std::span<const std::uint8_t>> locate_in_file(DwgReader& reader, std::string_view name,
                                                        const DwgFileHeader& header, const PerfTimer& clock) {
  const auto it = header.section_table.find(name);
  if (it == header.section_table.end())
    return std::unexpected(CadError::parse(fmt::format("Section '{}' not found in AC15 locator records", name)));
  const SectionLocation location = it->second;
  // Size and address are signed; both are checked for their sign before the casts below, which
  // would turn a negative value into a huge one.
  if (location.size <= 0) return std::unexpected(CadError::parse(fmt::format("Section '{}' has zero size", name)));
  // The address is tested before it is subtracted, so the difference cannot wrap. In a file of
  // 1000 bytes, address 900 with size 200 fails because only 100 bytes remain.
  if (location.address < 0 || static_cast<std::uint64_t>(location.address) > reader.size() ||
      static_cast<std::uint64_t>(location.size) > reader.size() - static_cast<std::uint64_t>(location.address)) {
    // Leaves the cursor where a failed read_bytes leaves it, although no read is made here.
    reader.cursor = reader.size();
    return std::unexpected(CadError::parse(fmt::format("Section '{}' at offset {} with {} bytes runs past the end of the file ({} bytes)",
                                                       name, location.address, location.size, reader.size())));
  }
  auto bytes = reader.read_at(static_cast<std::uint64_t>(location.address), static_cast<std::uint64_t>(location.size));
  if (!bytes) return std::unexpected(bytes.error());
  clock.line("[perf] dwg-section name={} format=ac15 time={:.1f}ms bytes={}", name, clock.elapsed_ms(), location.size);
  return *bytes;
}

// --- AC1018 family ------------------------------------------------------------------------------

struct Ac18PageJob {
  std::int64_t page_id = 0;
  // Offset of the page's decoded bytes within the assembled section, not a file position.
  std::uint64_t start = 0;
  // A view into the reader's bytes, which must outlive the job.
  std::span<const std::uint8_t> data;
};

// Reads and checks every data page header of the section, in page order; the compressed bytes stay
// views into the file.
CadResult<std::vector<Ac18PageJob>> collect_ac18_pages(DwgReader& reader, std::string_view name,
                                                        const DwgFileHeader& header, const SectionDescriptor& section) {
  std::vector<Ac18PageJob> jobs;
  jobs.reserve(section.pages.size());
  for (const SectionPage& page : section.pages) {
    // The page map is looked up with 32-bit ids, so the id is narrowed first. A page missing from
    // the map fails the whole section.
    const std::int32_t id = static_cast<std::int32_t>(page.page_id);
    const auto entry = header.page_map.find(id);
    if (entry == header.page_map.end())
      return std::unexpected(
          CadError::parse(fmt::format("AC18 page {} not found in page records for section '{}'", id, name)));
    const std::uint64_t address = entry->second.address;
    auto stored = reader.read_at(address, kDataPageHeaderSize);
    if (!stored) return std::unexpected(stored.error());
    std::array<std::uint8_t, kDataPageHeaderSize> head{};
    std::copy(stored->begin(), stored->end(), head.begin());
    // The mask depends on the page's own file address and has to come off before a field is read.
    // It is applied to a copy because the file's bytes are a read-only view.
    mask_page_header(head, static_cast<std::uint32_t>(address));
    const std::uint32_t compressed_size = load_u32le(head.data() + 8);
    const std::uint64_t start = load_u64le(head.data() + 16);
    // A page with an unusable size gets no job, so its part of the section stays zero unless
    // another page covers it, and the remaining pages are still read.
    if (compressed_size < 1 || compressed_size > kMaxCompressedSize) {
      reader.warn(fmt::format("AC18: Invalid compressed size {} for page {} in section '{}'",
                              static_cast<std::int32_t>(compressed_size), id, name));
      continue;
    }
    // Relies on the cursor standing just past the header, where read_at left it.
    auto data = reader.read_bytes(compressed_size);
    if (!data) return std::unexpected(data.error());

    // The data checksum (at 28) covers the compressed bytes; the header checksum (at 24) continues
    // from it over the unmasked header with its own field zero.
    const std::uint32_t data_checksum = adler_checksum(0, *data);
    // A second copy is cleared so that head keeps the stored checksum for the comparison below.
    std::array<std::uint8_t, kDataPageHeaderSize> zeroed = head;
    std::fill(zeroed.begin() + 24, zeroed.begin() + 28, 0);
    const std::uint32_t header_checksum = adler_checksum(data_checksum, zeroed);
    const std::uint32_t stored_data_checksum = load_u32le(head.data() + 28);
    const std::uint32_t stored_header_checksum = load_u32le(head.data() + 24);
    // A mismatch is only a warning; the page is queued and decoded all the same.
    if (data_checksum != stored_data_checksum || header_checksum != stored_header_checksum)
      reader.warn(fmt::format("AC18: checksum mismatch in page {} of section '{}' (data 0x{:08X}/0x{:08X}, header "
                              "0x{:08X}/0x{:08X})",
                              id, name, stored_data_checksum, data_checksum, stored_header_checksum, header_checksum));
    jobs.push_back(Ac18PageJob{page.page_id, start, *data});
  }
  return jobs;
}

// The part of the output a page may fill: from its start to the end of the output, at most `page_size` bytes.
std::span<std::uint8_t> page_window(std::vector<std::uint8_t>& output, std::uint64_t start, std::uint64_t page_size) {
  // A page that starts at or past the end has no window. With 250 bytes of output and a page size
  // of 100, a page at 200 gets 50 bytes.
  if (start >= output.size()) return {};
  return std::span<std::uint8_t>(output).subspan(static_cast<std::size_t>(start),
                                                 static_cast<std::size_t>(std::min<std::uint64_t>(page_size, output.size() - start)));
}

// Works in three steps: collect the page jobs on the calling thread, decode them batch by batch
// into the output, then compare what each page gave with its window. Batches run one after
// another, so a page of a later batch also overwrites an earlier one where they meet.
CadResult<std::vector<std::uint8_t>> extract_ac18(DwgReader& reader, std::string_view name, const DwgFileHeader& header,
                                                  const SectionDescriptor& section) {
  auto jobs = collect_ac18_pages(reader, name, header, section);
  if (!jobs) return std::unexpected(jobs.error());
  const bool compressed = section.encoding == kAc18Compressed;
  if (compressed && section.max_size < 0)
    return std::unexpected(CadError::invalid_file_format(
        fmt::format("Invalid AC18 maximum page size {} in section '{}'", section.max_size, name)));
  // Plain pages have no size limit of their own: their window runs to the end of the output, and
  // the copy below stops at the bytes the page has.
  const std::uint64_t page_size = compressed ? static_cast<std::uint64_t>(section.max_size) : UINT64_MAX;

  // Zero-filled from the start, because gaps between pages and the missing tails of short pages
  // are not written later.
  std::vector<std::uint8_t> output(section_capacity(reader, name, section.data_size), 0);
  // One slot for each page, so parallel tasks write separate elements and need no lock.
  std::vector<std::size_t> decoded(jobs->size(), 0);
  const std::size_t batch = batch_size();
  for (std::size_t first = 0; first < jobs->size(); first += batch) {
    const std::size_t last = std::min(jobs->size(), first + batch);
    // Pages of a batch whose windows do not overlap decode straight into the output; otherwise each
    // decodes into its own buffer and they are copied in page order, the later page winning.
    std::vector<std::pair<std::uint64_t, std::uint64_t>> ranges;
    for (std::size_t i = first; i < last; ++i) {
      auto window = page_window(output, (*jobs)[i].start, page_size);
      if (!window.empty()) ranges.emplace_back((*jobs)[i].start, (*jobs)[i].start + window.size());
    }
    // Once sorted by start, comparing neighbours is enough to find an overlap. Windows 0-100 and
    // 100-200 only touch and decode directly; 0-100 and 60-160 overlap because 60 < 100, and the
    // batch goes through buffers.
    std::sort(ranges.begin(), ranges.end());
    bool overlap = false;
    for (std::size_t i = 1; i < ranges.size(); ++i) overlap = overlap || ranges[i].first < ranges[i - 1].second;

    std::vector<std::vector<std::uint8_t>> buffers(overlap ? last - first : 0);
    tbb::parallel_for(first, last, [&](std::size_t i) {
      const Ac18PageJob& job = (*jobs)[i];
      auto window = page_window(output, job.start, page_size);
      if (window.empty()) return;
      std::span<std::uint8_t> target = window;
      if (overlap) {
        // Sized like the window, so decoding meets the same limit as it would in the output
        // itself.
        buffers[i - first].resize(window.size());
        target = buffers[i - first];
      }
      if (compressed) {
        decoded[i] = decompress_ac18_into(job.data, target);
      } else {
        decoded[i] = std::min(target.size(), job.data.size());
        std::copy_n(job.data.begin(), decoded[i], target.begin());
      }
    });
    // Runs on one thread after the whole batch is decoded; copying in page order makes the result
    // independent of which task finished first. A page without a window has decoded 0 bytes and
    // copies nothing.
    if (overlap)
      for (std::size_t i = first; i < last; ++i) {
        auto window = page_window(output, (*jobs)[i].start, page_size);
        std::copy_n(buffers[i - first].begin(), decoded[i], window.begin());
      }
  }
  // A compressed page that decodes short leaves a hole inside the section: say so.
  if (compressed)
    for (std::size_t i = 0; i < jobs->size(); ++i) {
      // The window is already cut at the end of the section, so a last page that fills its shorter
      // window is not reported.
      const auto window = page_window(output, (*jobs)[i].start, page_size);
      if (decoded[i] < window.size())
        reader.warn(fmt::format("AC18: page {} of section '{}' decodes to {} of its {} bytes; the rest stays zero",
                                (*jobs)[i].page_id, name, decoded[i], window.size()));
    }
  return output;
}

// --- AC1021 -------------------------------------------------------------------------------------

struct Ac21PageJob {
  std::int64_t page_id = 0;
  std::int64_t uncompressed_size = 0;
  std::int64_t compressed_size = 0;
  std::uint32_t checksum = 0;
  // Taken from the page's entry and used only in the mismatch warning.
  std::uint64_t crc = 0;
  // Filled by the decoder; it stays zero for stored pages, which are not decoded.
  std::uint64_t computed_crc = 0;
  // The bytes are the page's content already, so decoding is passed over and they are appended
  // directly.
  bool stored = false;
  std::span<const std::uint8_t> bytes;
  Ac21PageLayout layout;
  // Set only in recovery mode. A job that has it is not decoded, and zeros take its place in the
  // section.
  std::optional<std::string> failure;
  // Owned by the job, since the decoded bytes must last from the parallel step to the merge.
  std::vector<std::uint8_t> result;
};

// Locates one page and takes a view of its stored bytes without decoding them. It moves the
// reader's cursor and may warn, so it is called from one thread, before the batch is decoded.
CadResult<Ac21PageJob> prepare_ac21_page(DwgReader& reader, std::string_view name, const DwgFileHeader& header,
                                         const SectionDescriptor& section, const SectionPage& page) {
  Ac21PageJob job;
  job.page_id = page.page_id;
  job.uncompressed_size = page.uncompressed_size;
  job.compressed_size = page.compressed_size;
  job.checksum = static_cast<std::uint32_t>(page.checksum);
  job.crc = page.crc;
  const std::int32_t id = static_cast<std::int32_t>(page.page_id);
  const auto entry = header.page_map.find(id);
  // Outside recovery mode the error ends the section. In recovery mode the job comes back as a
  // success carrying the failure text, and extract_ac21 fills the gap.
  auto fail = [&](CadError error) -> CadResult<Ac21PageJob> {
    if (!reader.recovery) return std::unexpected(std::move(error));
    job.failure = error.message();
    return job;
  };
  if (entry == header.page_map.end()) {
    if (!reader.recovery) return std::unexpected(CadError::parse(fmt::format("Page {} not found in page map", id)));
    job.failure = fmt::format("page {} not found in page map", id);
    return job;
  }
  // Page map addresses count from the start of the page area, not from the start of the file.
  const std::uint64_t position = entry->second.address + kAc21PagesBase;
  if (section.encoding == kAc21Stored) {
    auto bytes = reader.read_at(position, non_negative(page.uncompressed_size));
    if (!bytes) return fail(bytes.error());
    job.stored = true;
    job.bytes = *bytes;
    return job;
  }
  auto layout = ac21_page_layout(page.compressed_size, 1, kRsDataPageBlockSize);
  if (!layout) return fail(layout.error());
  job.layout = *layout;
  job.bytes = reader.tail_from(position);
  // A page cut short is not a failure: what is left of it goes to the decoder, with a warning.
  if (job.bytes.size() < layout->page_bytes) {
    reader.warn(fmt::format("AC1021: page {} of section '{}' is cut short by the end of the file ({} of {} bytes)", id,
                            name, job.bytes.size(), layout->page_bytes));
  } else {
    job.bytes = job.bytes.first(layout->page_bytes);
  }
  // Clamped so that the cursor stays within the file. In a file of 1000 bytes, a page of 400 at
  // position 900 leaves it at 1000, and so does one at position 1200, whose view is empty.
  reader.cursor = std::min<std::uint64_t>(position, reader.size()) + job.bytes.size();
  return job;
}

// Pages carry no start offset here, so their place follows from the order of appending. Each batch
// is prepared in order, decoded in parallel, and then checked and appended in order.
CadResult<std::vector<std::uint8_t>> extract_ac21(DwgReader& reader, std::string_view name, const DwgFileHeader& header,
                                                  const SectionDescriptor& section, const PerfTimer& clock) {
  // Pages are appended in order and the whole is cut to the declared size, so nothing beyond it is kept.
  const std::uint64_t capacity = section_capacity(reader, name, section.data_size);
  std::vector<std::uint8_t> output;
  output.reserve(static_cast<std::size_t>(capacity));
  auto append = [&](std::span<const std::uint8_t> bytes) {
    // Cannot wrap, because appending and zero filling both stop at the capacity. With capacity
    // 1000 and 900 bytes held, a page of 300 adds its first 100.
    const std::size_t room = static_cast<std::size_t>(capacity - output.size());
    output.insert(output.end(), bytes.begin(), bytes.begin() + std::min(room, bytes.size()));
  };
  std::size_t skipped = 0;
  const std::size_t batch = batch_size();
  for (std::size_t first = 0; first < section.pages.size(); first += batch) {
    const std::size_t last = std::min(section.pages.size(), first + batch);
    std::vector<Ac21PageJob> jobs;
    jobs.reserve(last - first);
    for (std::size_t i = first; i < last; ++i) {
      auto job = prepare_ac21_page(reader, name, header, section, section.pages[i]);
      if (!job) return std::unexpected(job.error());
      jobs.push_back(std::move(*job));
    }
    const std::uint64_t limit = capacity;
    const std::uint64_t crc_seed = header.ac21_metadata ? header.ac21_metadata->crc_seed : 0;
    // Each task touches only its own job. Warnings wait for the loop after it, which also keeps
    // them in page order.
    tbb::parallel_for(std::size_t{0}, jobs.size(), [&](std::size_t i) {
      Ac21PageJob& job = jobs[i];
      if (job.failure || job.stored) return;
      Ac21DecodedPage page = decode_ac21_page_with_crc(job.bytes, job.layout, kRsDataPageBlockSize, job.compressed_size,
                                                       job.uncompressed_size, limit, crc_seed);
      job.result = std::move(page.bytes);
      job.computed_crc = page.stored_crc;
    });
    for (Ac21PageJob& job : jobs) {
      if (job.failure) {
        reader.notifications.push(NotificationType::Error,
                                  fmt::format("Failsafe: skipped corrupt page {} in section '{}': {}",
                                              static_cast<std::int32_t>(job.page_id), name, *job.failure));
        // Zeros of the page's declared size hold its place, so the pages after it keep their
        // offsets in the section.
        const std::size_t fill = static_cast<std::size_t>(
            std::min<std::uint64_t>(non_negative(job.uncompressed_size), capacity - output.size()));
        output.resize(output.size() + fill, 0);
        ++skipped;
        continue;
      }
      const std::span<const std::uint8_t> page = job.stored ? job.bytes : std::span<const std::uint8_t>(job.result);
      // Pages whose two sizes are equal are left out of this length check; the checksum below
      // still covers them.
      if (!job.stored && job.compressed_size != job.uncompressed_size &&
          page.size() < std::min<std::uint64_t>(non_negative(job.uncompressed_size), limit))
        reader.warn(fmt::format("AC1021: page {} of section '{}' decodes to {} of its {} bytes", job.page_id, name,
                                page.size(), job.uncompressed_size));
      // The checksum of the decoded page is what shows the page intact. The CRC of the stored form is
      // reported beside it only: some writers store another CRC for plain pages, and some for pages
      // whose decoded bytes their checksum confirms.
      const std::uint32_t checksum = checksum_ac21_page(0, page);
      if (checksum != job.checksum)
        reader.warn(fmt::format("AC1021: check mismatch in page {} of section '{}' (checksum 0x{:08X}/0x{:08X}, CRC "
                                "0x{:016X}/0x{:016X})",
                                job.page_id, name, job.checksum, checksum, job.crc, job.computed_crc));
      // Appended even when the checksum differs; the warning is the only consequence.
      append(page);
    }
  }
  if (skipped > 0)
    reader.warn(fmt::format("Failsafe: {} of {} pages skipped in section '{}'", skipped, section.pages.size(), name));
  clock.line("[perf] dwg-section name={} format=ac21 time={:.1f}ms bytes={} pages={}", name, clock.elapsed_ms(),
             output.size(), section.pages.size());
  return output;
}

}  // namespace

// The order of the tests decides the layout: locator records first, then the AC1018 header, and
// the AC1021 path for what remains. A name that is not found is an error in all three.
CadResult<std::vector<std::uint8_t>> extract_section(DwgReader& reader, std::string_view name,
                                                     const DwgFileHeader& header) {
  const PerfTimer clock(perf_switch_set());
  if (!header.section_table.empty()) {
    auto bytes = locate_in_file(reader, name, header, clock);
    if (!bytes) return std::unexpected(std::move(bytes.error()));
    // The located bytes are a view into the file; the copy gives the caller a result that does not
    // depend on the reader's lifetime.
    return std::vector<std::uint8_t>(bytes->begin(), bytes->end());
  }
  if (header.ac18) {
    const SectionDescriptor* section = header.find_section(name);
    CadResult<std::vector<std::uint8_t>> result =
        section ? extract_ac18(reader, name, header, *section)
                : std::unexpected(CadError::parse(fmt::format("Section '{}' not found in AC18 file", name)));
    clock.line("[perf] dwg-section name={} format=ac18 time={:.1f}ms bytes={}", name, clock.elapsed_ms(),
               result ? result->size() : 0);
    return result;
  }
  const SectionDescriptor* section = header.find_section(name);
  if (!section) return std::unexpected(CadError::parse(fmt::format("Section '{}' not found in file", name)));
  return extract_ac21(reader, name, header, *section, clock);
}

CadResult<SectionBytes> extract_section_in_place(DwgReader& reader, std::string_view name,
                                                 const DwgFileHeader& header) {
  SectionBytes out;
  if (!header.section_table.empty()) {
    auto bytes = locate_in_file(reader, name, header, PerfTimer(perf_switch_set()));
    if (!bytes) return std::unexpected(std::move(bytes.error()));
    // Only the view is set. SectionBytes::bytes() falls back to it because assembled stays empty.
    out.in_file = *bytes;
    return out;
  }
  // The locator table is empty here, so this call takes one of the paged paths and its buffer is
  // moved, not copied.
  auto bytes = extract_section(reader, name, header);
  if (!bytes) return std::unexpected(std::move(bytes.error()));
  out.assembled = std::move(*bytes);
  return out;
}

}  // namespace zaruziru
