// The decoders over the sections of the test drawings. Drawings of AC1012 to AC1015 give their
// sections directly; later versions need the file container to get at them, and then go through the
// same checks (`check_sections`).

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <type_traits>

#include "../support/dwg_sections.hpp"
#include "zaruziru/io/dwg/dwg_stream_readers/classes_reader.hpp"
#include "zaruziru/io/dwg/dwg_stream_readers/handle_reader.hpp"
#include "zaruziru/io/dwg/dwg_stream_readers/header_reader.hpp"
#include "zaruziru/io/dwg/dwg_stream_readers/object_reader/object_reader.hpp"
#include "zaruziru/entities/extended_data_items.hpp"
#include "zaruziru/io/dxf/reader/dxf_reader.hpp"

namespace zaruziru {
namespace {

using test_support::DwgSections;

bool is_entity_type(std::uint16_t type, const DxfClassList& classes) {
  if (type >= dwg::object_kind::kFirstClassNumber) {
    for (const auto& c : classes)
      if (static_cast<std::uint16_t>(c.class_number) == type) return c.is_an_entity;
    return false;
  }
  return (type >= 1 && type <= 41) || (type >= 43 && type <= 47) || type == 74 || type == 77 || type == 78 ||
         type == 498;
}

// Header, classes and object map decode, and every record of the map frames and reads its common
// data back to its own handle without running over; its extended data decodes.
void check_sections(const DwgSections& s, const std::string& name, int& eed_blocks) {
  auto header = read_header_section(s.header, s.version, s.maintenance_version, s.encoding());
  ASSERT_TRUE(header.has_value()) << name << ": " << header.error().message();
  EXPECT_GT(header->handseed.value, 0u) << name;
  EXPECT_FALSE(header->model_space_block_handle.is_null()) << name;
  EXPECT_FALSE(header->named_objects_dictionary_handle.is_null()) << name;

  auto classes = read_classes_section(s.classes, s.version, s.maintenance_version, s.encoding());
  ASSERT_TRUE(classes.has_value()) << name << ": " << classes.error().message();
  for (const auto& c : *classes) {
    EXPECT_GE(c.class_number, 500) << name;
    EXPECT_FALSE(c.dxf_name.empty()) << name;
  }

  ObjectsSection section{s.objects, read_object_map(s.handles), s.encoding(), s.version};
  ASSERT_FALSE(section.object_map.empty()) << name;
  for (const auto& [handle, offset] : section.object_map) {
    EXPECT_LT(handle.value, header->handseed.value) << name;
    auto frame = DwgObjectReader::read_record_frame(section, offset);
    ASSERT_TRUE(frame.has_value()) << name << " " << handle.to_hex() << ": " << frame.error().message();
    auto type = peek_record_type(section, offset);
    ASSERT_TRUE(type.has_value()) << name;
    EXPECT_EQ(*type, frame->type_code) << name << " " << handle.to_hex();
    DwgObjectReader& r = frame->reader;
    Handle read;
    std::vector<EedBlock> extended_data;
    if (is_entity_type(frame->type_code, *classes)) {
      auto common = r.read_common_entity_data(section, frame->type_code);
      read = common.handle;
      extended_data = std::move(common.extended_data);
    } else {
      auto common = r.read_common_object_data(section, frame->type_code);
      read = common.handle;
      extended_data = std::move(common.extended_data);
    }
    EXPECT_EQ(read, handle) << name << " type " << frame->type_code;
    for (const EedBlock& block : extended_data) {
      auto values = read_extended_data_item(block.bytes, s.version >= CadVersion::AC1021, {});
      ASSERT_TRUE(values.has_value()) << name << " " << handle.to_hex() << " application " << block.application.to_hex();
      for (const auto& value : *values)
        if (const Handle* h = value.as_handle()) { EXPECT_LT(h->value, header->handseed.value) << name; }
      ++eed_blocks;
    }
    EXPECT_FALSE(r.ran_over()) << name << " " << handle.to_hex() << " type " << frame->type_code;
  }
}

TEST(TestDrawings, SectionsOfEveryLegacyDrawingDecode) {
  int checked = 0;
  int eed_blocks = 0;
  for (const auto& path : test_support::all_dwg_files()) {
    auto sections = test_support::legacy_dwg_sections(path);
    if (!sections) continue;
    check_sections(*sections, path.string(), eed_blocks);
    ++checked;
  }
  EXPECT_GE(checked, 20);
  EXPECT_GT(eed_blocks, 100);
}

// Values of both kinds compare equal, doubles to a relative 1e-6 (some writers keep them as floats).
template <class T>
bool same_value(const T& a, const T& b) {
  if constexpr (std::is_same_v<T, double>) {
    return a == b || std::abs(a - b) <= 1e-6 * std::max(std::abs(a), std::abs(b));
  } else if constexpr (std::is_same_v<T, Vector3>) {
    return same_value(a.x, b.x) && same_value(a.y, b.y) && same_value(a.z, b.z);
  } else if constexpr (std::is_same_v<T, Vector2>) {
    return same_value(a.x, b.x) && same_value(a.y, b.y);
  } else {
    return a == b;
  }
}

// The DXF twin of a drawing holds the same header variables, except handles (the DXF reader keeps
// its own table handles), dates (written in another time zone), extents (recomputed by the writer)
// and a few variables the DXF file does not carry.
TEST(TestDrawings, HeaderMatchesTheDxfTwin) {
  int compared = 0;
  for (const auto& path : test_support::all_dwg_files()) {
    auto sections = test_support::legacy_dwg_sections(path);
    auto twin = path;
    twin.replace_extension(".dxf");
    if (!sections || !std::filesystem::exists(twin)) continue;
    auto dwg = read_header_section(sections->header, sections->version, sections->maintenance_version,
                                   sections->encoding());
    auto dxf = read_dxf_file(twin);
    ASSERT_TRUE(dwg.has_value() && dxf.has_value()) << path;
    const HeaderVariables& d = dxf->document.header;
    for (const HeaderStep& step : header_variable_layout()) {
      if (sections->version < step.first || sections->version > step.last) continue;
      if (step.code == HeaderCode::HandleRef || step.code == HeaderCode::DataHandle || step.code == HeaderCode::Date)
        continue;
      if (step.step == 24 || step.step == 109 || step.step == 110) continue;  // $ATTDIA, $EXTMIN, $EXTMAX
      std::visit(
          [&](auto member) {
            if constexpr (!std::is_same_v<decltype(member), std::monostate>) {
              EXPECT_TRUE(same_value(*dwg.*member, d.*member)) << path << " step " << step.step;
            }
          },
          step.field);
    }
    ++compared;
  }
  EXPECT_GE(compared, 8);
}

}  // namespace
}  // namespace zaruziru
