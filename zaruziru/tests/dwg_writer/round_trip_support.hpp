#pragma once

// Writing a document as DWG and reading it back with the library's own reader, strictly.

#include <algorithm>
#include <span>
#include <utility>

#include <fmt/format.h>
#include <cstdint>
#include <string_view>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "../support/object_map_entries.hpp"
#include "zaruziru/document/document.hpp"
#include "zaruziru/io/dwg/container/dwg_reader_state.hpp"
#include "zaruziru/io/dwg/dwg_reader.hpp"
#include "zaruziru/io/dwg/dwg_stream_readers/bit_reader.hpp"
#include "zaruziru/io/dwg/dwg_writer.hpp"
#include "zaruziru/objects/family_objects.hpp"
#include "../support/written_handles.hpp"

namespace zaruziru::test_support {

// Adds an object of a family (dynamic-block, associative) of the named kind holding the data;
// returns its handle.
template <class Family, class Data>
Handle add_family_object(Document& d, std::string_view name, Data data) {
  Family object;
  object.handle = d.allocate_handle();
  object.dxf_type_name = std::string(name);
  object.data = std::move(data);
  const Handle handle = object.handle;
  d.insert_object(std::make_shared<Family>(std::move(object)));
  return handle;
}

template <class Data>
Handle add_dynamic_block_object(Document& d, std::string_view name, Data data) {
  return add_family_object<DynamicBlockObject>(d, name, std::move(data));
}

struct RoundTrip {
  std::vector<std::uint8_t> bytes;
  DwgWriteReport report;
  Document document;
  std::vector<std::string> read_notes;
  // References in the handle streams of the written records that name no record of the file, as
  // "0x<record>: 0x<reference>" (checked from AC1015, whose records give where their handles start).
  std::vector<std::string> dangling_references;
  // Handles the file gives two records, or not below its $HANDSEED, and faults of its handle map
  // (see handle_faults).
  std::vector<std::string> handle_faults;
};

// Reads the handle stream of every record of the objects section and lists the references that
// name no record of the handle map.
inline std::vector<std::string> find_dangling_references(const DwgBuildInput& input) {
  std::vector<std::string> out;
  if (input.version < CadVersion::AC1015) return out;
  const std::span<const std::uint8_t> bytes = input.object_bytes();
  std::vector<std::pair<Handle, std::int64_t>> records(input.object_map.begin(), input.object_map.end());
  std::sort(records.begin(), records.end());
  for (const auto& [handle, offset] : records) {
    if (offset < 0 || static_cast<std::uint64_t>(offset) >= bytes.size()) continue;
    const RecordSizes sizes = record_sizes(bytes, static_cast<std::size_t>(offset), input.version);
    const std::size_t pos = sizes.body;
    const std::uint64_t size = sizes.size;
    const std::uint64_t handle_bits = sizes.handle_bits;
    BitReader r = BitReader::borrowing(bytes, pos, size, input.version);
    const std::uint64_t body_bits = size * 8;
    std::uint64_t start = 0;
    if (input.version >= CadVersion::AC1024) {
      start = body_bits - std::min(handle_bits, body_bits);
    } else {
      (void)r.read_object_type();
      start = r.read_raw_long();
    }
    r.set_position(static_cast<std::int64_t>(start));
    while (r.bits_left() >= 8 && !r.ran_over()) {
      const HandleReference ref = r.read_handle_reference(handle);
      if (r.ran_over()) break;
      if (ref.handle.value != 0 && test_support::find_entry(input.object_map, ref.handle) == input.object_map.end())
        out.push_back(fmt::format("0x{:X}: 0x{:X}", handle.value, ref.handle.value));
    }
  }
  return out;
}

// The records of a written file's objects section as the handle map places them, in section order:
// each record's handle and its bytes up to the next record. Empty when the file does not read.
inline std::vector<std::pair<Handle, std::vector<std::uint8_t>>> objects_section_records(
    std::span<const std::uint8_t> file) {
  std::vector<std::pair<Handle, std::vector<std::uint8_t>>> out;
  DwgReader reader;
  reader.data = file;
  DwgRecordDecoders decoders = installed_dwg_record_decoders();
  decoders.build_document = [&out](DwgBuildInput input, Document&) {
    const std::span<const std::uint8_t> bytes = input.object_bytes();
    std::vector<std::pair<std::int64_t, Handle>> at;
    for (const auto& [handle, offset] : input.object_map) at.emplace_back(offset, handle);
    std::sort(at.begin(), at.end());
    for (std::size_t i = 0; i < at.size(); ++i) {
      const auto begin = static_cast<std::size_t>(std::clamp<std::int64_t>(at[i].first, 0, std::ssize(bytes)));
      const auto end = i + 1 < at.size()
                           ? static_cast<std::size_t>(std::clamp<std::int64_t>(at[i + 1].first, 0, std::ssize(bytes)))
                           : bytes.size();
      out.emplace_back(at[i].second, std::vector<std::uint8_t>(bytes.begin() + begin,
                                                               bytes.begin() + std::max(begin, end)));
    }
    return DwgBuildResult{};
  };
  (void)read_dwg(reader, decoders);
  return out;
}

// The length of a record at the start of the bytes: its MS size, from AC1024 its MC handle stream
// size, the body and the 2-byte check value.
inline std::size_t record_length(std::span<const std::uint8_t> bytes, CadVersion version) {
  const RecordSizes sizes = record_sizes(bytes, 0, version);
  return static_cast<std::size_t>(std::min<std::uint64_t>(bytes.size(), sizes.body + sizes.size + 2));
}

// Where two written files differ, in words: the first record of the objects section that differs
// (by handle), or else the first byte.
inline std::string first_difference(std::span<const std::uint8_t> a, std::span<const std::uint8_t> b) {
  const auto records_a = objects_section_records(a);
  const auto records_b = objects_section_records(b);
  for (std::size_t i = 0; i < std::min(records_a.size(), records_b.size()); ++i) {
    if (records_a[i].first != records_b[i].first)
      return fmt::format("record {} of the objects section is 0x{:X}, then 0x{:X}", i, records_a[i].first.value,
                         records_b[i].first.value);
    if (records_a[i].second != records_b[i].second)
      return fmt::format("record 0x{:X} differs ({} bytes, then {})", records_a[i].first.value,
                         records_a[i].second.size(), records_b[i].second.size());
  }
  if (records_a.size() != records_b.size())
    return fmt::format("{} records, then {}", records_a.size(), records_b.size());
  const auto [at, _] = std::mismatch(a.begin(), a.end(), b.begin(), b.end());
  return fmt::format("the objects are the same; the files differ from byte {} ({} bytes, then {})",
                     at - a.begin(), a.size(), b.size());
}

// Reads a written file back strictly, with the report of its write; a failure of the read is a test
// failure.
inline RoundTrip read_written(std::vector<std::uint8_t> bytes, DwgWriteReport report = {}) {
  RoundTrip out;
  out.bytes = std::move(bytes);
  out.report = std::move(report);
  DwgReader reader;
  reader.data = out.bytes;
  DwgRecordDecoders decoders = installed_dwg_record_decoders();
  decoders.build_document = [&out, build = decoders.build_document](DwgBuildInput input, Document& document) {
    out.dangling_references = find_dangling_references(input);
    out.handle_faults = handle_faults(dwg_record_handles(input, document.header.handseed));
    return build(std::move(input), document);
  };
  auto read = read_dwg(reader, decoders);
  EXPECT_TRUE(read.has_value()) << (read ? "" : read.error().text);
  if (!read) return out;
  out.document = std::move(read->document);
  for (const Notification& n : out.document.notifications.entries()) out.read_notes.push_back(n.display());
  return out;
}

// Writes the document and reads the bytes back; a failure of either is a test failure.
inline RoundTrip write_and_read(const Document& document) {
  DwgWriteReport report;
  auto bytes = write_dwg_bytes(document, &report);
  EXPECT_TRUE(bytes.has_value()) << (bytes ? "" : bytes.error().text);
  if (!bytes) {
    RoundTrip out;
    out.report = std::move(report);
    return out;
  }
  return read_written(std::move(*bytes), std::move(report));
}

// The read notes that tell of a fault: checksum mismatches, failed records and sections. The reader
// also reports what it found in the file headers and maps; those notes are not faults.
inline std::vector<std::string> fault_notes(const RoundTrip& r) {
  // The reader's trace of how the read went (version, maps, stored check values) says nothing wrong.
  std::vector<std::string> faults;
  for (const std::string& n : r.read_notes)
    if (!n.starts_with("[Info] ")) faults.push_back(n);
  return faults;
}

// No read fault and every check value of the written file right.
inline void expect_clean_read(const RoundTrip& r, const std::vector<std::string>& checksum_faults) {
  for (const auto& n : fault_notes(r)) ADD_FAILURE() << n;
  for (const auto& fault : checksum_faults) ADD_FAILURE() << fault;
  for (const auto& reference : r.dangling_references) ADD_FAILURE() << "a reference to no record: " << reference;
}

}  // namespace zaruziru::test_support
