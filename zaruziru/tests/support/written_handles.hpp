#pragma once

// The handles a written file gives its records, read from the file's own bytes (not through the
// document readers): every record's own handle, and the $HANDSEED of its header. Header-only: this
// folder holds no test program of its own.

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "zaruziru/document/document.hpp"
#include "zaruziru/io/dwg/dwg_reader.hpp"
#include "zaruziru/io/dwg/dwg_stream_readers/bit_reader.hpp"

namespace zaruziru::test_support {

struct WrittenHandles {
  // Each record with its handle, in file order: the DXF record name, or "type <code>" for a DWG
  // record.
  std::vector<std::pair<std::string, Handle>> records;
  Handle seed;
  bool seed_found = false;
  // What the file's layout itself got wrong (a record the handle map lists twice, a handle map
  // entry whose record gives another handle, bytes between records that no entry names).
  std::vector<std::string> layout_faults;
};

// Handles given twice, and handles not below the seed, one line each (none for a sound file).
inline std::vector<std::string> handle_faults(const WrittenHandles& written) {
  std::vector<std::string> out = written.layout_faults;
  if (!written.seed_found) out.push_back("no $HANDSEED");
  std::map<Handle, std::vector<std::string>> by_handle;
  for (const auto& [name, handle] : written.records) by_handle[handle].push_back(name);
  for (const auto& [handle, names] : by_handle) {
    if (handle.is_null()) out.push_back(fmt::format("{} records without a handle ({})", names.size(), names.front()));
    if (names.size() > 1) out.push_back(fmt::format("0x{:X} given to {} records: {}", handle.value, names.size(),
                                                    fmt::join(names, ", ")));
    if (written.seed_found && handle >= written.seed)
      out.push_back(fmt::format("0x{:X} ({}) is not below $HANDSEED 0x{:X}", handle.value, names.front(),
                                written.seed.value));
  }
  return out;
}

// An ASCII DXF file: the first group 5 after each group 0 (105 for a DIMSTYLE) is its record's
// handle; the value after "$HANDSEED" in the header is the seed.
inline WrittenHandles dxf_written_handles(std::string_view text) {
  WrittenHandles out;
  std::vector<std::string_view> lines;
  for (std::size_t at = 0; at < text.size();) {
    std::size_t end = text.find('\n', at);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(at, end - at);
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.remove_suffix(1);
    while (!line.empty() && line.front() == ' ') line.remove_prefix(1);
    lines.push_back(line);
    at = end + 1;
  }
  const auto hex = [](std::string_view s) {
    std::uint64_t v = 0;
    std::from_chars(s.data(), s.data() + s.size(), v, 16);
    return Handle{v};
  };
  std::string record;
  bool handle_taken = true;
  for (std::size_t i = 0; i + 1 < lines.size(); i += 2) {
    const std::string_view code = lines[i];
    const std::string_view value = lines[i + 1];
    if (code == "9" && value == "$HANDSEED" && i + 3 < lines.size()) {
      out.seed = hex(lines[i + 3]);
      out.seed_found = true;
    }
    if (code == "0") {
      record = std::string(value);
      handle_taken = record == "SECTION" || record == "ENDSEC" || record == "EOF" || record == "CLASS";
      continue;
    }
    if (!handle_taken && (code == "5" || (code == "105" && record == "DIMSTYLE"))) {
      out.records.emplace_back(record, hex(value));
      handle_taken = true;
    }
  }
  return out;
}

// The frame of a record of a DWG objects section at `pos`: where its body starts, the body's size in
// bytes (MS) and, from AC1024, the size of its handle stream in bits (MC).
struct RecordSizes {
  std::size_t body = 0;
  std::uint64_t size = 0;
  std::uint64_t handle_bits = 0;
};

inline RecordSizes record_sizes(std::span<const std::uint8_t> bytes, std::size_t pos, CadVersion version) {
  RecordSizes out;
  for (int shift = 0; pos + 1 < bytes.size(); shift += 15) {
    const unsigned word = bytes[pos] | (bytes[pos + 1] << 8);
    pos += 2;
    out.size |= static_cast<std::uint64_t>(word & 0x7FFF) << shift;
    if ((word & 0x8000) == 0) break;
  }
  if (version >= CadVersion::AC1024) {
    for (int shift = 0; pos < bytes.size(); shift += 7) {
      const std::uint8_t b = bytes[pos++];
      out.handle_bits |= static_cast<std::uint64_t>(b & 0x7F) << shift;
      if ((b & 0x80) == 0) break;
    }
  }
  out.body = pos;
  return out;
}

// The records of a DWG file's objects section as the handle map places them, each read from its own
// bits (the handle after its type code): the records must follow each other without gaps, and the
// map may list a handle once only. `stored_seed` is the header's $HANDSEED as the file stores it.
inline WrittenHandles dwg_record_handles(const DwgBuildInput& input, Handle stored_seed) {
  WrittenHandles out;
  out.seed = stored_seed;
  out.seed_found = true;
  for (const auto& [handle, offset] : input.repeated_handles)
    out.layout_faults.push_back(fmt::format("the handle map lists 0x{:X} twice", handle.value));
  const std::span<const std::uint8_t> bytes = input.object_bytes();
  std::vector<std::pair<std::int64_t, Handle>> at;
  for (const auto& [handle, offset] : input.object_map) at.emplace_back(offset, handle);
  std::sort(at.begin(), at.end());
  const CadVersion version = input.version;
  for (std::size_t i = 0; i < at.size(); ++i) {
    const auto [offset, listed] = at[i];
    if (offset < 0 || static_cast<std::uint64_t>(offset) + 2 > bytes.size()) {
      out.layout_faults.push_back(fmt::format("0x{:X} lies outside the objects", listed.value));
      continue;
    }
    const RecordSizes sizes = record_sizes(bytes, static_cast<std::size_t>(offset), version);
    const std::size_t pos = sizes.body;
    const std::uint64_t size = sizes.size;
    if (pos + size + 2 > bytes.size()) {
      out.layout_faults.push_back(fmt::format("0x{:X} runs past the objects", listed.value));
      continue;
    }
    BitReader r = BitReader::borrowing(bytes, pos, size, version);
    const std::uint16_t type = r.read_object_type();
    if (version >= CadVersion::AC1015 && version < CadVersion::AC1024) (void)r.read_raw_long();
    const Handle own = r.read_handle_reference().handle;
    out.records.emplace_back(fmt::format("type {}", type), own);
    if (own != listed)
      out.layout_faults.push_back(fmt::format("the map's 0x{:X} is a record of handle 0x{:X}", listed.value, own.value));
    const std::uint64_t next = pos + size + 2;
    if (i + 1 < at.size() && static_cast<std::uint64_t>(at[i + 1].first) != next)
      out.layout_faults.push_back(fmt::format("{} bytes after 0x{:X} that no map entry names",
                                              static_cast<std::int64_t>(at[i + 1].first) - static_cast<std::int64_t>(next),
                                              listed.value));
  }
  return out;
}

// The same for a whole DWG file, read through the file container alone.
inline WrittenHandles dwg_written_handles(std::span<const std::uint8_t> file) {
  WrittenHandles out;
  DwgReader reader;
  reader.data = file;
  DwgRecordDecoders decoders = installed_dwg_record_decoders();
  decoders.build_document = [&out](DwgBuildInput input, Document& document) {
    out = dwg_record_handles(input, document.header.handseed);
    return DwgBuildResult{};
  };
  if (auto read = read_dwg(reader, decoders); !read) out.layout_faults.push_back("not read: " + read.error().text);
  return out;
}

}  // namespace zaruziru::test_support
