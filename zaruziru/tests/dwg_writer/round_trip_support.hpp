#pragma once

// Writing a document as DWG and reading it back with the library's own reader, strictly.

#include <algorithm>
#include <cstdint>
#include <string_view>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "document/document.hpp"
#include "io/dwg/container/dwg_reader_state.hpp"
#include "io/dwg/dwg_reader.hpp"
#include "io/dwg/dwg_writer.hpp"

namespace zaruziru::test_support {

struct RoundTrip {
  std::vector<std::uint8_t> bytes;
  DwgWriteReport report;
  Document document;
  std::vector<std::string> read_notes;
};

// Writes the document and reads the bytes back; a failure of either is a test failure.
inline RoundTrip write_and_read(const Document& document) {
  RoundTrip out;
  auto bytes = write_dwg_bytes(document, &out.report);
  EXPECT_TRUE(bytes.has_value()) << (bytes ? "" : bytes.error().text);
  if (!bytes) return out;
  out.bytes = std::move(*bytes);
  DwgReader reader;
  reader.data = out.bytes;
  auto read = read_dwg(reader);
  EXPECT_TRUE(read.has_value()) << (read ? "" : read.error().text);
  if (!read) return out;
  out.document = std::move(read->document);
  for (const Notification& n : out.document.notifications.entries()) out.read_notes.push_back(n.display());
  return out;
}

// The read notes that tell of a fault: checksum mismatches, failed records and sections. The reader
// also reports what it found in the file headers and maps; those notes are not faults.
inline std::vector<std::string> fault_notes(const RoundTrip& r) {
  static constexpr std::string_view kInformational[] = {
      "[Warning] Reading DWG file version", "AC18 inner header", "AC15 file header:", "Read ",
      "AC1021 header:", "AC1021 Header CRC-64 extracted", "AC1021 CRC Seeds", "AC1021 Pages Map CRC",
      "AC1021 Sections Map CRC", "[Warning]   Section '", "AcDs: attached"};
  std::vector<std::string> faults;
  for (const std::string& n : r.read_notes) {
    const bool informational = std::any_of(std::begin(kInformational), std::end(kInformational),
                                            [&](std::string_view text) { return n.find(text) != std::string::npos; });
    if (!informational) faults.push_back(n);
  }
  return faults;
}

// No read fault and every check value of the written file right.
inline void expect_clean_read(const RoundTrip& r, const std::vector<std::string>& checksum_faults) {
  for (const auto& n : fault_notes(r)) ADD_FAILURE() << n;
  for (const auto& fault : checksum_faults) ADD_FAILURE() << fault;
}

}  // namespace zaruziru::test_support
