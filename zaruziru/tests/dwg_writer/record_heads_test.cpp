// The common heads of the records of a drawing read from DXF and saved as DWG, compared with the
// same drawing saved as DWG by another program: the reactors of dictionaries, scales, styles,
// groups and fields (the DXF file lists them in its "{ACAD_REACTORS" groups), and, before AC1021,
// the 64-flag of the LAYER, STYLE, LTYPE and APPID entries and of the block records.
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <unistd.h>

#include "../support/object_map_entries.hpp"
#include "zaruziru/io/dwg/dwg_stream_readers/object_reader/object_reader.hpp"
#include "zaruziru/io/dwg/dwg_stream_readers/object_reader/tables/entry_head.hpp"
#include "checksum_verifier.hpp"
#include "round_trip_support.hpp"
#include "../support/dwg_drawing_sections.hpp"
#include "../support/read_drawing.hpp"
#include "../support/test_drawings.hpp"

namespace zaruziru {
namespace {

namespace fs = std::filesystem;

// Record type codes of the table entries whose head holds the 64-flag.
const std::set<std::uint16_t> kEntryTypes = {0x31 /* BLOCK_HEADER */, 0x33 /* LAYER */, 0x35 /* STYLE */,
                                             0x39 /* LTYPE */, 0x43 /* APPID */};

struct RecordHead {
  std::vector<Handle> reactors;
  std::optional<bool> flag64;  // table entries before AC1021
  bool operator==(const RecordHead&) const = default;
};

struct FileHeads {
  std::map<Handle, RecordHead> heads;
  std::set<Handle> records;  // every handle of the file's object map
};

// The heads of the records of `handles` in a file (those it holds), as its bytes hold them.
FileHeads record_heads(const fs::path& path, const std::set<Handle>& handles) {
  FileHeads file;
  auto& out = file.heads;
  const auto s = test_support::drawing_sections(path);
  EXPECT_TRUE(s.has_value()) << path;
  if (!s) return file;
  const ObjectsSection section{s->objects, DwgObjectReader::read_object_map(s->handles), s->encoding(), s->version};
  for (const auto& [h, offset] : section.object_map) file.records.insert(h);
  for (Handle h : handles) {
    const auto at = test_support::find_entry(section.object_map, h);
    if (at == section.object_map.end()) continue;
    auto frame = DwgObjectReader::read_record_frame(section, at->second);
    EXPECT_TRUE(frame.has_value()) << path << " 0x" << std::hex << h.value;
    if (!frame) continue;
    DwgObjectReader& r = frame->reader;
    RecordHead head;
    head.reactors = r.read_common_object_data(section, frame->type_code).reactors;
    if (kEntryTypes.contains(frame->type_code) && r.family() <= 2)
      head.flag64 = read_entry_head(r, r.family()).referenced;
    out[h] = std::move(head);
  }
  return file;
}

// The reactors that name a record of the file: the writer leaves out those that name nothing.
std::vector<Handle> naming_records(const std::vector<Handle>& reactors, const std::set<Handle>& records) {
  std::vector<Handle> kept;
  for (Handle h : reactors)
    if (records.contains(h)) kept.push_back(h);
  return kept;
}

// The object kinds whose DXF readers keep no application groups of their own.
const std::set<std::string> kKinds = {"DICTIONARY", "ACDBDICTIONARYWDFLT", "DICTIONARYVAR", "SCALE",
                                      "MLINESTYLE", "MLEADERSTYLE", "TABLESTYLE", "GROUP",
                                      "ACDBPLACEHOLDER", "FIELD", "FIELDLIST", "IMAGEDEF", "RASTERVARIABLES"};

TEST(RecordHeads, AsTheOtherProgramsFileOfTheSameDrawingHoldsThem) {
  struct Twin {
    const char* dxf;
    const char* dwg;
  };
  for (const Twin twin : {Twin{"peer-a/2000/TS1.dxf", "peer-a/2000/TS1.dwg"},
                          Twin{"peer-a/2000/Leader.dxf", "peer-a/2000/Leader.dwg"},
                          Twin{"peer-a/2004/Surface.dxf", "peer-a/2004/Surface.dwg"},
                          Twin{"peer-a/2018/Leader.dxf", "peer-a/2018/Leader.dwg"},
                          Twin{"peer-a/example_2018.dxf", "peer-a/example_2018.dwg"}}) {
    SCOPED_TRACE(twin.dxf);
    const fs::path real_path = test_support::testdata() / twin.dwg;
    const auto real = read_dwg_file(real_path);
    ASSERT_TRUE(real.has_value());
    auto source = test_support::read_drawing(test_support::testdata() / twin.dxf);
    ASSERT_TRUE(source.has_value());
    source->version = real->document.version;

    std::set<Handle> handles;
    std::size_t with_reactors = 0;
    // The drawing keeps the reactors of these kinds by handle, as it does those of a DWG file.
    for (const auto& [h, object] : source->objects)
      if (kKinds.contains(std::string(object->dxf_name())) && real->document.get_object(h)) {
        handles.insert(h);
        EXPECT_TRUE(object->reactors.empty()) << std::hex << h.value;
        with_reactors += source->reactors_by_handle.contains(h);
      }
    std::size_t entries = 0;
    auto add_entries = [&](const auto& table) {
      for (const auto& entry : table) {
        handles.insert(entry.handle);
        ++entries;
      }
    };
    add_entries(source->layers);
    add_entries(source->text_styles);
    add_entries(source->linetypes);
    add_entries(source->app_ids);
    add_entries(source->block_records);
    EXPECT_GT(with_reactors, 5u);

    const auto r = test_support::write_and_read(*source);
    test_support::expect_clean_read(r, test_support::verify_checksums(r.bytes));
    const fs::path written = fs::temp_directory_path() / (std::to_string(getpid()) + "-record-heads.dwg");
    {
      std::ofstream out(written, std::ios::binary);
      out.write(reinterpret_cast<const char*>(r.bytes.data()), static_cast<std::streamsize>(r.bytes.size()));
    }
    const FileHeads ours = record_heads(written, handles);
    const FileHeads theirs = record_heads(real_path, handles);
    fs::remove(written);

    // The reactors come back with the drawing read from the written file.
    for (Handle h : handles)
      if (const auto read = source->reactors_by_handle.find(h); read != source->reactors_by_handle.end()) {
        const auto back = r.document.reactors_by_handle.find(h);
        ASSERT_NE(back, r.document.reactors_by_handle.end()) << std::hex << h.value;
        EXPECT_EQ(back->second, naming_records(read->second, ours.records)) << std::hex << h.value;
      }
    std::size_t compared = 0;
    std::size_t flags = 0;
    for (const auto& [h, head] : theirs.heads) {
      const auto mine = ours.heads.find(h);
      if (mine == ours.heads.end()) continue;
      ++compared;
      flags += head.flag64.has_value();
      EXPECT_EQ(mine->second.reactors, naming_records(head.reactors, ours.records)) << std::hex << h.value;
      EXPECT_EQ(mine->second.flag64, head.flag64) << std::hex << h.value;
    }
    EXPECT_GT(compared, with_reactors);
    if (real->document.version < CadVersion::AC1021) {
      EXPECT_GE(flags, entries / 2);
    }
  }
}

}  // namespace
}  // namespace zaruziru
