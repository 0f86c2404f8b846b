/*
 * Counts records in a drawing file by walking its pairs of group code and value, where code 0
 * starts a new record. The entity count takes its pairs from DxfStreamReader and reports a failed
 * open or read through ok. The annotation and style scans split the text into lines themselves and
 * take them two by two, so a file they cannot open gives an empty map. The functions share no
 * mutable state and can be called in any order.
 */
#include "file_scans.hpp"

#include <cstdio>
#include <fstream>
#include <sstream>
#include <vector>

#include "zaruziru/io/dxf/reader/dxf_pair.hpp"
#include "zaruziru/io/dxf/reader/dxf_reader.hpp"
#include "zaruziru/io/file_bytes.hpp"

namespace zaruziru::drawing_tests {

namespace fs = std::filesystem;

RecordCount count_entity_records(const fs::path& path) {
  RecordCount out;
  auto bytes = FileBytes::open(path);
  if (!bytes) return {0, false};
  auto reader = DxfReader::open((*bytes)->view());
  if (!reader) return {0, false};
  DxfStreamReader& stream = *reader->stream;
  enum class Where { Outside, Blocks, InBlock, Entities } where = Where::Outside;
  bool expect_section_name = false;
  bool in_insert = false;
  bool attributes_follow = false;
  bool in_attribute_sequence = false;
  std::size_t pending_block = 0;
  for (;;) {
    auto next = stream.read_pair();
    if (!next) return {out.records, false};
    if (!*next) break;
    const DxfPair& pair = **next;
    // The pair right after SECTION names the section. Names other than these two leave the state
    // as it was, so records of a header or table section are passed over.
    if (expect_section_name) {
      expect_section_name = false;
      if (pair.raw_code == 2 && pair.value_text() == "BLOCKS") where = Where::Blocks;
      if (pair.raw_code == 2 && pair.value_text() == "ENTITIES") where = Where::Entities;
      continue;
    }
    // Code 66 counts only while the current record is an INSERT. The flag is acted on at the next
    // code 0, once the INSERT's own pairs are over.
    if (pair.raw_code == 66 && in_insert) attributes_follow = pair.value.as_i64() == 1;
    if (pair.raw_code != 0) continue;
    const std::string_view name = pair.value_text();
    const bool was_insert = in_insert;
    in_insert = false;
    // Inside a block or the ENTITIES section a record called SECTION is not taken as a new
    // section; it goes on to be counted like other records.
    if (name == "SECTION" && where != Where::InBlock && where != Where::Entities) {
      expect_section_name = true;
      continue;
    }
    if (name == "ENDSEC" && where != Where::InBlock) {
      where = Where::Outside;
      continue;
    }
    if (where == Where::Outside) continue;
    if (where == Where::Blocks) {
      if (name == "BLOCK") {
        where = Where::InBlock;
        pending_block = 0;
      }
      continue;
    }
    if (name == "ENDBLK" && where == Where::InBlock) {
      // A block's records join the total only at its ENDBLK, so a block that the file breaks off
      // adds nothing.
      out.records += pending_block;
      where = Where::Blocks;
      continue;
    }
    // INSERT with 66 = 1, then ATTRIB, ATTRIB, SEQEND and LINE, counts 2: the INSERT and the LINE.
    // Without the flag, an ATTRIB is counted as a record of its own.
    if (was_insert && attributes_follow) in_attribute_sequence = true;
    if (in_attribute_sequence) {
      if (name == "ATTRIB") continue;
      in_attribute_sequence = false;
      // A SEQEND is used up here; another record ends the sequence too, but falls through to be
      // counted.
      if (name == "SEQEND") continue;
    }
    if (name == "VERTEX" || name == "SEQEND") continue;
    if (name == "INSERT" || name == "ACDBVIEWREPBLOCKREFERENCE") {
      in_insert = true;
      attributes_follow = false;
    }
    if (where == Where::InBlock)
      ++pending_block;
    else
      ++out.records;
  }
  return out;
}

std::map<std::string, std::size_t> annotation_records_in(const fs::path& file) {
  static const std::map<std::string, std::string> kinds = {
      {"HATCH", "Hatch"},         {"MPOLYGON", "Hatch"},         {"MULTILEADER", "MultiLeader"},
      {"MLEADER", "MultiLeader"}, {"LEADER", "Leader"},          {"TOLERANCE", "Tolerance"},
      {"ACAD_TABLE", "TableEntity"}, {"TABLE", "TableEntity"}, {"IMAGE", "RasterImage"},   {"WIPEOUT", "Wipeout"},
      {"PDFUNDERLAY", "Underlay"}, {"DWFUNDERLAY", "Underlay"},  {"DGNUNDERLAY", "Underlay"},
      {"OLE2FRAME", "Ole2Frame"},
  };
  std::ifstream in(file, std::ios::binary);
  std::stringstream buffer;
  buffer << in.rdbuf();
  const std::string text = buffer.str();
  std::map<std::string, std::size_t> counts;
  std::string section;
  std::string previous_value;
  bool previous_was_section = false;
  std::size_t pos = 0;
  auto next_line = [&](std::string& line) {
    if (pos >= text.size()) return false;
    std::size_t end = text.find('\n', pos);
    if (end == std::string::npos) end = text.size();
    line.assign(text, pos, end - pos);
    pos = end + 1;
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
    line.erase(0, line.find_first_not_of(' '));
    return true;
  };
  std::string code;
  std::string value;
  while (next_line(code) && next_line(value)) {
    // Code 2 is common inside records, so it names a section only directly after the pair
    // 0/SECTION.
    if (code == "2" && previous_was_section) section = value;
    previous_was_section = code == "0" && value == "SECTION";
    if (code != "0") continue;
    if (value == "ENDSEC") section.clear();
    // The filter matters for TABLE, which also opens each symbol table in the TABLES section.
    if (section != "ENTITIES" && section != "BLOCKS") continue;
    if (auto it = kinds.find(value); it != kinds.end()) ++counts[it->second];
  }
  return counts;
}

// For example, "ACDB_LEADEROBJECTCONTEXTDATA_CLASS" gives "CONTEXT", while the names in the set
// are their own labels.
std::optional<std::string> style_label_of_record(std::string_view name) {
  static const std::set<std::string_view> names = {"MLINESTYLE", "MLEADERSTYLE", "TABLESTYLE",   "TABLECONTENT",
                                                   "MATERIAL",   "CELLSTYLEMAP", "TABLEGEOMETRY"};
  if (names.contains(name)) return std::string(name);
  if (name.starts_with("ACDB_") && name.ends_with("CONTEXTDATA_CLASS")) return "CONTEXT";
  return std::nullopt;
}

std::map<std::string, std::set<Handle>> style_records_in(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  std::vector<std::string> lines;
  std::string line;
  while (std::getline(text, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  std::map<std::string, std::set<Handle>> records;
  bool in_objects = false;
  std::optional<std::string> current;
  bool handle_taken = false;
  // Steps over whole pairs; an odd last line has no partner and is dropped.
  for (std::size_t i = 0; i + 1 < lines.size(); i += 2) {
    const std::string_view code = trim_dxf_text(lines[i]);
    const std::string_view value = trim_dxf_text(lines[i + 1]);
    if (code == "2" && value == "OBJECTS") in_objects = true;
    if (code != "0" && code != "5") continue;
    if (code == "0") {
      if (value == "ENDSEC") in_objects = false;
      // Records without a label clear current, so their handles are passed over.
      current = in_objects ? style_label_of_record(value) : std::nullopt;
      handle_taken = false;
    } else if (current && !handle_taken) {
      // Only the first code 5 after the record's start is its handle; later ones are ignored. The
      // set folds repeated handles into one.
      records[*current].insert(parse_handle_text(value));
      handle_taken = true;
    }
  }
  return records;
}

bool has_objects_section(const fs::path& file) {
  std::FILE* f = std::fopen(file.c_str(), "rb");
  if (!f) return false;
  std::string bytes;
  char buffer[65536];
  // Collects the whole file before searching, so a name split across two reads is still found.
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, f)) > 0;) bytes.append(buffer, n);
  std::fclose(f);
  return bytes.find("OBJECTS") != std::string::npos;
}

}  // namespace zaruziru::drawing_tests
