#pragma once

// What the DXF writer writes, caught in memory for the writer tests.

#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "../support/test_drawings.hpp"
#include "zaruziru/document/document.hpp"
#include "zaruziru/basic_types/unicode_text.hpp"
#include "zaruziru/io/dxf/reader/dxf_reader.hpp"
#include "zaruziru/io/dxf/writer/dxf_section_writer.hpp"
#include "zaruziru/io/dxf/writer/dxf_stream_writer.hpp"
#include "zaruziru/io/dxf/writer/dxf_writer.hpp"

namespace zaruziru::writer_test {

// A file in memory that the writers write to through its descriptor.
class MemoryFile {
 public:
  MemoryFile() : fd_(::memfd_create("dxf-writer-test", MFD_CLOEXEC)) {}
  ~MemoryFile() { ::close(fd_); }
  MemoryFile(const MemoryFile&) = delete;
  MemoryFile& operator=(const MemoryFile&) = delete;

  int fd() const { return fd_; }
  std::string bytes() const {
    std::string out;
    char buffer[65536];
    for (off_t at = 0;;) {
      const ssize_t n = ::pread(fd_, buffer, sizeof buffer, at);
      if (n <= 0) break;
      out.append(buffer, static_cast<std::size_t>(n));
      at += n;
    }
    return out;
  }

 private:
  int fd_;
};

// The bytes that `write` puts through a stream writer of the form (before AC1021 texts go through
// the code page when one is given).
inline std::string stream_bytes(DxfOutputForm form, const std::function<void(DxfStreamWriter&)>& write,
                                std::optional<TextEncoding> legacy = std::nullopt) {
  MemoryFile file;
  {
    OutputBuffer out(file.fd());
    DxfStreamWriter w(out, form);
    w.set_legacy_encoding(legacy);
    write(w);
    out.flush();
  }
  return file.bytes();
}

inline std::string ascii(const std::function<void(DxfStreamWriter&)>& write) {
  return stream_bytes(DxfOutputForm::Ascii, write);
}
inline std::string binary(const std::function<void(DxfStreamWriter&)>& write) {
  return stream_bytes(DxfOutputForm::Binary, write);
}

// The whole file that write_dxf gives for the document.
inline std::string file_bytes(const Document& document, bool binary_form = false) {
  MemoryFile file;
  auto report = write_dxf_to_descriptor(DxfWriter{document, binary_form}, file.fd());
  if (!report) return {};
  return file.bytes();
}

// Table entries of the name added to a document under fresh handles (a block record with those of its
// BLOCK and ENDBLK records too); the entry's handle.
inline Handle add_layer(Document& d, std::string_view name) {
  Layer layer{std::string(name)};
  layer.handle = d.allocate_handle();
  d.layers.insert(layer);
  return layer.handle;
}
inline Handle add_app_id(Document& d, std::string_view name) {
  AppId application{std::string(name)};
  application.handle = d.allocate_handle();
  d.app_ids.insert(application);
  return application.handle;
}
inline Handle add_block_record(Document& d, std::string_view name) {
  BlockRecord block{std::string(name)};
  block.handle = d.allocate_handle();
  block.block_entity_handle = d.allocate_handle();
  block.end_block_handle = d.allocate_handle();
  d.block_records.insert(block);
  return block.handle;
}

// The group codes and value texts of an ASCII DXF text, in order.
inline std::vector<std::pair<int, std::string>> ascii_pairs(const std::string& text) {
  std::vector<std::pair<int, std::string>> pairs;
  std::size_t at = 0;
  auto line = [&](std::string& out) {
    const std::size_t end = text.find('\n', at);
    if (end == std::string::npos) return false;
    out = text.substr(at, end - at);
    if (!out.empty() && out.back() == '\r') out.pop_back();
    at = end + 1;
    return true;
  };
  std::string code;
  std::string value;
  while (line(code) && line(value)) pairs.emplace_back(std::stoi(code), value);
  return pairs;
}

// The pairs from the first group 0 whose value is `record` up to the next group 0.
inline std::vector<std::pair<int, std::string>> record_pairs(const std::vector<std::pair<int, std::string>>& pairs,
                                                             std::string_view record, std::size_t occurrence = 0) {
  std::vector<std::pair<int, std::string>> out;
  for (std::size_t i = 0; i < pairs.size(); ++i) {
    if (pairs[i].first != 0 || pairs[i].second != record) continue;
    if (occurrence-- > 0) continue;
    out.push_back(pairs[i]);
    for (std::size_t j = i + 1; j < pairs.size() && pairs[j].first != 0; ++j) out.push_back(pairs[j]);
    break;
  }
  return out;
}

// The handles of the document's symbol tables, their entries, its block records and their BLOCK
// and ENDBLK records: a record that shares one of them may be written under a fresh handle.
inline std::set<Handle> table_record_handles(const Document& d) {
  std::set<Handle> out;
  auto add = [&](const auto& table) {
    out.insert(table.handle);
    for (const auto& entry : table) out.insert(entry.handle);
  };
  add(d.layers);
  add(d.linetypes);
  add(d.text_styles);
  add(d.dim_styles);
  add(d.app_ids);
  add(d.views);
  add(d.vports);
  add(d.ucss);
  add(d.block_records);
  for (const BlockRecord& r : d.block_records) {
    out.insert(r.block_entity_handle);
    out.insert(r.end_block_handle);
  }
  return out;
}

// Texts of binary files before AC1021 are written in the code page, which the binary reader does
// not decode: there every character outside ASCII is compared as one mark.
inline std::string comparable_text(std::string_view text, bool ascii_only) {
  if (!ascii_only) return std::string(text);
  std::string out;
  for (std::size_t pos = 0; pos < text.size();) {
    const char32_t c = utf8_next(text, pos);
    out += c < 0x80 ? static_cast<char>(c) : '?';
  }
  return out;
}

using Pairs = std::vector<std::pair<int, std::string>>;

// The groups of a record of that name in the written ASCII file.
inline Pairs written_record(const Document& document, std::string_view name, std::size_t occurrence = 0) {
  return record_pairs(ascii_pairs(file_bytes(document)), name, occurrence);
}

inline std::vector<int> codes_of(const Pairs& pairs) {
  std::vector<int> codes;
  for (const auto& p : pairs) codes.push_back(p.first);
  return codes;
}

// The codes after the common head (from the first subclass marker after AcDbEntity on).
inline std::vector<int> body_codes(const Pairs& pairs) {
  std::vector<int> codes = codes_of(pairs);
  auto entity = std::find_if(pairs.begin(), pairs.end(), [](const auto& p) { return p.second == "AcDbEntity"; });
  auto marker = std::find_if(entity + 1, pairs.end(), [](const auto& p) { return p.first == 100; });
  return {codes.begin() + (marker - pairs.begin()), codes.end()};
}

// The values of every group with the code, in order.
inline std::vector<std::string> values_of(const Pairs& pairs, int code) {
  std::vector<std::string> values;
  for (const auto& [c, v] : pairs)
    if (c == code) values.push_back(v);
  return values;
}

inline std::optional<std::string> value_of(const Pairs& pairs, int code) {
  for (const auto& [c, v] : pairs)
    if (c == code) return v;
  return std::nullopt;
}

inline bool has(const Pairs& pairs, int code) { return value_of(pairs, code).has_value(); }

// The notes of an ASCII write of the document.
inline std::vector<std::string> notes_of(const Document& d) {
  MemoryFile file;
  auto report = write_dxf_to_descriptor(DxfWriter{d, false}, file.fd());
  std::vector<std::string> out;
  if (report)
    for (const auto& n : report->notes.entries()) out.push_back(n.message);
  return out;
}

inline bool any_note_contains(const std::vector<std::string>& notes, std::string_view text) {
  return std::any_of(notes.begin(), notes.end(),
                     [&](const std::string& n) { return n.find(text) != std::string::npos; });
}

// One test drawing written in one form and read back.
struct RoundTrip {
  const Document& original;
  const Document& back;
  const std::string& bytes;  // the written file
  bool binary = false;
  std::string where;  // file name and form, for messages
};

// One test drawing as read, written in both forms and read back, or what went wrong.
struct TestDrawingRoundTrips {
  std::filesystem::path path;
  Document original;
  std::array<std::string, 2> bytes;  // ASCII, binary
  std::array<Document, 2> back;
  std::size_t forms_read_back = 0;  // 2, or the first form whose write or read back failed
  std::string failure;              // what failed, with where
};

struct TestDrawingsRoundTripped {
  std::size_t files = 0;
  std::vector<TestDrawingRoundTrips> read;  // the drawings that read, in path order
};

// The round trips of every DXF test drawing, made once for the whole program: several tests check
// them, each for records of its own.
inline const TestDrawingsRoundTripped& test_drawings_round_tripped() {
  static const TestDrawingsRoundTripped all = [] {
    TestDrawingsRoundTripped out;
    for (const auto& path : test_support::all_dxf_files()) {
      if (path.generic_string().find("/bench/") != std::string::npos) continue;
      ++out.files;
      auto first = read_dxf_file(path);
      if (!first) continue;
      TestDrawingRoundTrips& trips = out.read.emplace_back();
      trips.path = path;
      trips.original = std::move(first->document);
      for (const bool binary : {false, true}) {
        const std::string where = path.filename().string() + (binary ? " (binary)" : " (ASCII)");
        std::string& bytes = trips.bytes[binary];
        bytes = file_bytes(trips.original, binary);
        if (bytes.empty()) {
          trips.failure = where + ": nothing was written";
          break;
        }
        auto back = read_dxf_bytes(bytes);
        if (!back) {
          trips.failure = where + ": " + back.error().message();
          break;
        }
        trips.back[binary] = std::move(back->document);
        ++trips.forms_read_back;
      }
      if (!trips.failure.empty()) break;
    }
    return out;
  }();
  return all;
}

// Every DXF test drawing the reader reads (the big files of bench/ left out) is written as ASCII and
// as binary DXF and read back; `check` gets each round trip. Fails the test when a write or a read
// back fails, or when fewer than half of the drawings could be read at all.
template <class Check>
void round_trip_test_drawings(Check&& check) {
  const TestDrawingsRoundTripped& all = test_drawings_round_tripped();
  ASSERT_GT(all.files, 0u);
  for (const TestDrawingRoundTrips& trips : all.read) {
    for (const bool binary : {false, true}) {
      if (static_cast<std::size_t>(binary) >= trips.forms_read_back) FAIL() << trips.failure;
      const std::string where = trips.path.filename().string() + (binary ? " (binary)" : " (ASCII)");
      check(RoundTrip{trips.original, trips.back[binary], trips.bytes[binary], binary, where});
    }
  }
  EXPECT_GT(all.read.size(), all.files / 2);
}

}  // namespace zaruziru::writer_test
