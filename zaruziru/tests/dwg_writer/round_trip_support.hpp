#pragma once

// Writing a document as DWG and reading it back with the library's own reader, strictly.

#include <cstdint>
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

// The read notes that tell of a fault: checksum mismatches, failed records and sections.
inline std::vector<std::string> fault_notes(const RoundTrip& r) {
  std::vector<std::string> faults;
  for (const std::string& n : r.read_notes) {
    if (n.find("[Warning] Reading DWG file version") == 0 || n.find("AC18 inner header") != std::string::npos || n.find("AC15 file header:") != std::string::npos ||
        n.find("Read ") != std::string::npos)
      continue;
    faults.push_back(n);
  }
  return faults;
}

}  // namespace zaruziru::test_support
