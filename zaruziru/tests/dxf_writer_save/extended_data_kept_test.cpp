// The extended data of tables, table entries, blocks and objects survives a DXF read and a save as
// DXF and as DWG; a value a record models itself (a layer's transparency, a style's annotative
// flag) goes out as the record now holds it, beside the blocks kept as read.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "../dxf_writer/ezdxf_runner.hpp"
#include "../dxf_writer/writer_test_support.hpp"
#include "../support/test_drawings.hpp"
#include "zaruziru/io/dwg/dwg_reader.hpp"
#include "zaruziru/io/dwg/dwg_writer.hpp"

namespace zaruziru {
namespace {

std::vector<std::string> application_names(const std::vector<ExtendedDataRecord>& records) {
  std::vector<std::string> names;
  for (const ExtendedDataRecord& r : records) names.push_back(r.application_name);
  return names;
}

const std::vector<ExtendedDataRecord>* kept(const Document& d, Handle h) {
  const auto it = d.extended_data_by_handle.find(h);
  return it == d.extended_data_by_handle.end() ? nullptr : &it->second;
}

struct Case {
  const char* what;
  std::uint64_t handle;
  std::vector<std::string> applications;
};

// Records of Constraints.dxf that carry extended data: the VPORT table, a VPORT, a DIMSTYLE with
// three applications, a dictionary, a MATERIAL and a MLEADERSTYLE.
const Case kConstraints[] = {
    {"VPORT table", 0x8, {"ACAD"}},
    {"VPORT *Active", 0x94, {"ACAD_NAV_VCDISPLAY"}},
    {"DIMSTYLE", 0xE1, {"AcadAnnotative", "ACAD_DSTYLE_DIMJAG", "ACAD_DSTYLE_DIMTALN"}},
    {"DICTIONARY", 0x6A1, {"ACAD"}},
    {"MATERIAL", 0x98, {"ACAD"}},
    {"MLEADERSTYLE", 0xE5, {"ACAD_MLEADERVER"}},
};

std::vector<std::string> applications_of(const Document& d, Handle h) {
  if (const CadObject* object = d.get_object(h)) return application_names(object->extended_data.records);
  const auto* records = kept(d, h);
  return records ? application_names(*records) : std::vector<std::string>{};
}

TEST(ExtendedDataKept, TablesEntriesAndObjectsKeepTheirsThroughADxfSave) {
  auto read = read_dxf_file(test_support::testdata() / "peer-a/2000/Constraints.dxf");
  ASSERT_TRUE(read.has_value()) << read.error().message();
  for (const Case& c : kConstraints)
    EXPECT_EQ(applications_of(read->document, Handle{c.handle}), c.applications) << c.what;
  const auto* dimjag = kept(read->document, Handle{0xE1});
  ASSERT_NE(dimjag, nullptr);
  ASSERT_EQ((*dimjag)[1].values.size(), 2u);
  EXPECT_EQ((*dimjag)[1].values[0], ExtendedDataValue::int16(388));
  EXPECT_EQ((*dimjag)[1].values[1], ExtendedDataValue::real(ExtendedDataKind::Real, 1.5));
  EXPECT_TRUE(read->document.dim_styles.get("Annotative")->annotative);

  for (bool binary : {false, true}) {
    SCOPED_TRACE(binary ? "binary" : "ASCII");
    auto back = read_dxf_bytes(writer_test::file_bytes(read->document, binary));
    ASSERT_TRUE(back.has_value()) << back.error().message();
    for (const Case& c : kConstraints) {
      EXPECT_EQ(applications_of(back->document, Handle{c.handle}), c.applications) << c.what;
      const CadObject* object = read->document.get_object(Handle{c.handle});
      if (object)
        EXPECT_EQ(back->document.get_object(Handle{c.handle})->extended_data, object->extended_data) << c.what;
      else
        EXPECT_EQ(*kept(back->document, Handle{c.handle}), *kept(read->document, Handle{c.handle})) << c.what;
    }
  }
}

TEST(ExtendedDataKept, TableEntriesAndObjectsKeepTheirsThroughADwgSave) {
  auto read = read_dxf_file(test_support::testdata() / "peer-a/2000/Constraints.dxf");
  ASSERT_TRUE(read.has_value()) << read.error().message();
  const Document& source = read->document;
  auto bytes = write_dwg_bytes(source);
  ASSERT_TRUE(bytes.has_value()) << bytes.error().message();
  std::string pattern = (std::filesystem::temp_directory_path() / "zaruziru-extended-data-XXXXXX").string();
  ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
  const std::filesystem::path dir = pattern;
  const auto path = dir / "saved.dwg";
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes->data()),
                                             static_cast<std::streamsize>(bytes->size()));
  auto back = read_dwg_file(path);
  std::filesystem::remove_all(dir);
  ASSERT_TRUE(back.has_value()) << back.error().message();
  // A DWG read keeps the blocks as the file holds them, by application handle.
  for (const Case& c : kConstraints) {
    if (std::string_view(c.what) == "MATERIAL") continue;  // AC1015 files hold no materials
    const auto it = back->document.object_eed.find(Handle{c.handle});
    ASSERT_NE(it, back->document.object_eed.end()) << c.what;
    std::vector<std::string> names;
    for (const RawExtendedDataBlock& block : it->second)
      for (const AppId& app : back->document.app_ids)
        if (app.handle == block.application) names.push_back(app.name);
    EXPECT_EQ(names, c.applications) << c.what;
  }
}

// TS1.dxf's layer 230 keeps an application of its own; the layer made see-through after the read
// goes out with its new transparency after the kept block, and an opaque one without any.
TEST(ExtendedDataKept, ALayerWritesItsOwnTransparencyBesideTheKeptBlocks) {
  auto read = read_dxf_file(test_support::testdata() / "peer-a/2000/TS1.dxf");
  ASSERT_TRUE(read.has_value()) << read.error().message();
  Document& d = read->document;
  Layer* layer = nullptr;
  for (Layer& l : d.layers.entries_mut())
    if (l.handle == Handle{0x230}) layer = &l;
  ASSERT_NE(layer, nullptr);
  ASSERT_NE(kept(d, layer->handle), nullptr);
  EXPECT_EQ(application_names(*kept(d, layer->handle)), std::vector<std::string>{"AcAecLayerStandard"});
  const std::string name = layer->name;

  for (std::uint8_t transparency : {std::uint8_t{0}, std::uint8_t{128}}) {
    layer->transparency = transparency;
    auto back = read_dxf_bytes(writer_test::file_bytes(d));
    ASSERT_TRUE(back.has_value()) << back.error().message();
    const Layer* again = back->document.layers.get(name);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->transparency, transparency);
    std::vector<std::string> wanted{"AcAecLayerStandard"};
    if (transparency != 0) wanted.push_back("AcCmTransparency");
    EXPECT_EQ(application_names(*kept(back->document, again->handle)), wanted);
  }
}

}  // namespace
}  // namespace zaruziru
