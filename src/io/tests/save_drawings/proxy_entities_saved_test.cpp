// The proxy entities of an add-on (walls, windows, stairs) survive a DXF save in every version: read
// back they are proxies again with the graphics, data, texts and references they had, and ezdxf
// finds every entity of the saved drawing. The drawing's DXF twin gives the same proxies as its DWG.
#include <fmt/format.h>
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "../../../../zaruziru/tests/dxf_writer/ezdxf_runner.hpp"
#include "zaruziru/embedded/proxy_payload/chunked_data.hpp"
#include "zaruziru/entities/records.hpp"
#include "io/drawing_read.hpp"
#include "zaruziru/io/dxf/reader/dxf_reader.hpp"
#include "io/save/safe_save.hpp"
#include "scene/convert/proxy_graphics.hpp"
#include "../../../../zaruziru/tests/support/test_drawings.hpp"

namespace vorn::io {
namespace {

namespace writer_test = zaruziru::writer_test;
using zaruziru::CadVersion;

struct ProxyParts {
  std::vector<std::uint8_t> graphics;
  std::vector<std::uint8_t> data;
  std::uint32_t data_bits = 0;
  std::vector<std::uint8_t> texts;
  std::uint32_t text_bits = 0;
  std::vector<std::pair<std::uint64_t, std::uint8_t>> references;
  std::uint32_t class_id = 0;

  bool operator==(const ProxyParts&) const = default;
};

// What a proxy entity holds; an entity of an unknown class read from a DWG file, which a DXF save
// writes as a proxy, holds its graphics and the class's own data, texts and references.
std::optional<ProxyParts> proxy_parts(const zaruziru::AnyEntity& e) {
  ProxyParts parts;
  if (const auto* unknown = e.get_if<zaruziru::UnknownEntity>()) {
    if (unknown->raw_pairs || unknown->raw_record.empty()) return std::nullopt;
    if (const auto& graphics = e.common.extra().proxy_graphics) parts.graphics = *graphics;
    parts.data = zaruziru::join_binary_chunks(unknown->class_data);
    parts.data_bits = unknown->class_data.total_bit_count;
    parts.texts = zaruziru::join_binary_chunks(unknown->class_texts);
    parts.text_bits = unknown->class_texts.total_bit_count;
    for (const auto& r : unknown->class_references) parts.references.emplace_back(r.handle.value, r.kind);
    parts.class_id = 498;
    return parts;
  }
  const auto* extended = e.get_if<zaruziru::ExtendedEntity>();
  const auto* proxy = extended ? std::get_if<zaruziru::ProxyEntityData>(&extended->data) : nullptr;
  if (!proxy) return std::nullopt;
  parts.graphics = zaruziru::join_binary_chunks(proxy->graphics);
  parts.data = zaruziru::join_binary_chunks(proxy->entity_data);
  parts.data_bits = proxy->entity_data.total_bit_count;
  parts.texts = zaruziru::join_binary_chunks(proxy->further_data);
  parts.text_bits = proxy->further_data.total_bit_count;
  for (const auto& r : proxy->object_ids) parts.references.emplace_back(r.handle.value, r.kind);
  parts.class_id = proxy->class_id;
  return parts;
}

// The bits of a bit string; the padding after the last bit is left out (programs leave what they like there).
std::vector<bool> bits_of(const std::vector<std::uint8_t>& bytes, std::uint32_t bit_count) {
  std::vector<bool> bits;
  for (std::uint32_t i = 0; i < bit_count && i / 8 < bytes.size(); ++i) bits.push_back((bytes[i / 8] >> (7 - i % 8)) & 1);
  return bits;
}

std::map<std::uint64_t, ProxyParts> proxies_of(const zaruziru::Document& d) {
  std::map<std::uint64_t, ProxyParts> out;
  for (const auto& e : d.iter_entities())
    if (auto parts = proxy_parts(*e)) out.emplace(e->handle().value, std::move(*parts));
  return out;
}

// The DXF name of each proxy's class, by the proxy's handle in hexadecimal: what the written proxy's
// class number must name in the written CLASSES section.
std::map<std::string, std::string> proxy_class_names(const zaruziru::Document& d) {
  std::map<std::string, std::string> out;
  for (const auto& e : d.iter_entities()) {
    const std::string handle = fmt::format("{:X}", e->handle().value);
    if (const auto* unknown = e->get_if<zaruziru::UnknownEntity>(); unknown && !unknown->raw_record.empty()) {
      out[handle] = unknown->dxf_name;
      continue;
    }
    const auto* extended = e->get_if<zaruziru::ExtendedEntity>();
    const auto* proxy = extended ? std::get_if<zaruziru::ProxyEntityData>(&extended->data) : nullptr;
    if (!proxy) continue;
    for (const zaruziru::DxfClass& c : d.classes)
      if (static_cast<std::uint32_t>(c.class_number) == proxy->application_class_id) out[handle] = c.dxf_name;
  }
  return out;
}

std::size_t entity_count(const zaruziru::Document& d) {
  std::size_t n = 0;
  for (const auto& e : d.iter_entities()) {
    if (e->kind() == zaruziru::EntityKind::Block || e->kind() == zaruziru::EntityKind::BlockEnd) continue;
    ++n;
  }
  return n;
}

// The wires and texts the graphics draw, as text: points, colours, strings, places and sizes.
std::vector<std::string> picture_of(const std::vector<std::uint8_t>& graphics) {
  const vorn::convert::ProxyGraphics picture = vorn::convert::proxy_graphics_primitives(graphics);
  std::vector<std::string> out;
  for (const auto& wire : picture.wires) {
    std::string line = "wire " + std::to_string(wire.color);
    for (const auto& p : wire.points) line += fmt::format(" {},{},{}", p.x, p.y, p.z);
    out.push_back(std::move(line));
  }
  for (const auto& text : picture.texts)
    out.push_back(fmt::format("text {},{},{} {} {} {}", text.position.x, text.position.y, text.position.z,
                              text.height, text.rotation, text.color));
  return out;
}

class ProxyEntitiesSaved : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (std::filesystem::temp_directory_path() / "vorn-saved-proxies-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  std::filesystem::path dir_;
};

const std::filesystem::path kDrawing = "peer-a/2013/gh109_1";

TEST_F(ProxyEntitiesSaved, TheDxfTwinReadsTheProxiesOfTheDwg) {
  auto dwg = load_drawing_file(zaruziru::test_support::testdata() / kDrawing.string().append(".dwg"), {});
  auto dxf = load_drawing_file(zaruziru::test_support::testdata() / kDrawing.string().append(".dxf"), {});
  ASSERT_TRUE(dwg.has_value()) << dwg.error().reason.english();
  ASSERT_TRUE(dxf.has_value()) << dxf.error().reason.english();
  const auto from_dwg = proxies_of(dwg->document);
  const auto from_dxf = proxies_of(dxf->document);
  ASSERT_EQ(from_dwg.size(), 25u);
  ASSERT_EQ(from_dxf.size(), 25u);
  std::size_t same_bytes = 0;
  std::size_t drawn = 0;
  for (const auto& [handle, parts] : from_dwg) {
    SCOPED_TRACE(handle);
    const auto twin = from_dxf.find(handle);
    ASSERT_NE(twin, from_dxf.end());
    // The program that wrote the two files left different padding bytes and font file names in
    // some of the graphics, and wrote some texts in other words; the lines and the places, sizes and
    // colours of the texts are the same.
    EXPECT_FALSE(parts.graphics.empty());
    EXPECT_EQ(picture_of(twin->second.graphics), picture_of(parts.graphics));
    same_bytes += twin->second.graphics == parts.graphics;
    drawn += !picture_of(parts.graphics).empty();
    // The DWG record's own data, texts and references are those the DXF twin's proxy carries.
    EXPECT_GT(twin->second.data_bits, 0u);
    EXPECT_GT(twin->second.text_bits, 0u);
    EXPECT_FALSE(twin->second.references.empty());
    EXPECT_EQ(parts.data_bits, twin->second.data_bits);
    EXPECT_EQ(bits_of(parts.data, parts.data_bits), bits_of(twin->second.data, twin->second.data_bits));
    EXPECT_EQ(parts.text_bits, twin->second.text_bits);
    EXPECT_EQ(bits_of(parts.texts, parts.text_bits), bits_of(twin->second.texts, twin->second.text_bits));
    EXPECT_EQ(parts.references, twin->second.references);
  }
  EXPECT_EQ(same_bytes, 17u);
  EXPECT_EQ(drawn, 23u);
}

// The versions of the two forms, and the first versions of the split texts and of the 64-bit size.
constexpr CadVersion kVersions[] = {CadVersion::AC1015, CadVersion::AC1018, CadVersion::AC1021,
                                    CadVersion::AC1024, CadVersion::AC1027, CadVersion::AC1032};

struct ProxyDrawing {
  const char* file;
  std::size_t proxies;
};

// The DWG drawing, its AC1027 DXF twin and an R14 DXF drawing with the older form.
constexpr ProxyDrawing kProxyDrawings[] = {
    {"peer-a/2013/gh109_1.dwg", 25},
    {"peer-a/2013/gh109_1.dxf", 25},
    {"peer-a/r14/Leader.dxf", 1},
};

TEST_F(ProxyEntitiesSaved, EveryVersionKeepsTheProxiesWhole) {
  for (const ProxyDrawing& drawing : kProxyDrawings) {
    const std::string extension = std::filesystem::path(drawing.file).extension().string();
    auto read = load_drawing_file(zaruziru::test_support::testdata() / drawing.file, {});
    ASSERT_TRUE(read.has_value()) << read.error().reason.english();
    const auto expected = proxies_of(read->document);
    const std::size_t entities = entity_count(read->document);
    ASSERT_EQ(expected.size(), drawing.proxies) << drawing.file;
    const auto class_names = proxy_class_names(read->document);
    ASSERT_EQ(class_names.size(), drawing.proxies) << drawing.file;
    {
      std::ofstream names(dir_ / "classes.txt");
      for (const auto& [handle, name] : class_names) names << handle << '\t' << name << '\n';
    }
    std::ofstream list(dir_ / "saved.txt");
    for (const CadVersion version : kVersions) {
      const auto target = dir_ / (std::filesystem::path(drawing.file).stem().string() + "-" +
                                  std::to_string(static_cast<int>(version)) + extension + ".dxf");
      SCOPED_TRACE(target.filename().string());
      ASSERT_TRUE(safe_save(SaveRequest{read->document, target, version, false, std::nullopt}));
      auto back = zaruziru::read_dxf_file(target);
      ASSERT_TRUE(back.has_value()) << back.error().message();
      EXPECT_EQ(proxies_of(back->document), expected);
      list << target.string() << '\t' << entities << '\t' << expected.size() << '\n';
    }
    list.close();

    const auto python = writer_test::python_with_ezdxf(dir_);
    if (!python) GTEST_SKIP() << "python3 with ezdxf is not installed";
    // ezdxf counts every entity of every layout and block (block markers left out) and the proxies,
    // and finds each proxy's class (group 91, before AC1032) at its place in the CLASSES section.
    const std::string script = R"(
import sys, ezdxf
names = dict(line.rstrip('\n').split('\t') for line in open(sys.argv[2]))
bad = 0
for line in open(sys.argv[1]):
    path, entities, proxies = line.rstrip('\n').split('\t')
    doc = ezdxf.readfile(path)
    found = [e for block in doc.blocks for e in block]
    kinds = [e.dxftype() for e in found]
    if len(found) != int(entities) or kinds.count('ACAD_PROXY_ENTITY') != int(proxies):
        print(path, len(found), 'entities', kinds.count('ACAD_PROXY_ENTITY'), 'proxies; wanted', entities, proxies)
        bad += 1
    classes = list(doc.classes)
    for e in found:
        if e.dxftype() != 'ACAD_PROXY_ENTITY':
            continue
        number = [t.value for t in e.acdb_proxy_entity if t.code == 91]
        if not number or e.dxf.handle not in names:
            continue
        place = number[0] - 500
        got = classes[place].dxf.name if 0 <= place < len(classes) else None
        if got != names[e.dxf.handle]:
            print(path, e.dxf.handle, 'names class', got, 'wanted', names[e.dxf.handle])
            bad += 1
sys.exit(1 if bad else 0)
)";
    const int status = writer_test::run(
        {*python, "-c", script, (dir_ / "saved.txt").string(), (dir_ / "classes.txt").string()}, dir_ / "ezdxf.txt");
    EXPECT_EQ(status, 0) << drawing.file << ": " << writer_test::read_text(dir_ / "ezdxf.txt");
  }
}

}  // namespace
}  // namespace vorn::io
