// Fuzzes the entity record decoders of tables, multileaders, modeler geometry, surfaces, meshes,
// point clouds, section objects, position markers, lights, coordination models and proxies.
// Byte 0: bits 0-2 the version, bits 3-7 the decoder. Bytes 1-2: the handle-stream size in bits
// (little-endian; used from AC1024). The rest: one record from its type code on; its size prefix is
// put in front of it, then it is framed, its common data read and its body decoded.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "../tests/support/dwg_record_builder.hpp"
#include "dwg_fuzz_input.hpp"
#include "zaruziru/io/dwg/dwg_stream_readers/object_reader/entities/mesh_entity.hpp"
#include "zaruziru/io/dwg/dwg_stream_readers/object_reader/entities/modeler_geometry.hpp"
#include "zaruziru/io/dwg/dwg_stream_readers/object_reader/entities/multileader.hpp"
#include "zaruziru/io/dwg/dwg_stream_readers/object_reader/entities/point_cloud_entities.hpp"
#include "zaruziru/io/dwg/dwg_stream_readers/object_reader/entities/proxy_entity.hpp"
#include "zaruziru/io/dwg/dwg_stream_readers/object_reader/entities/section_geo_light_entities.hpp"
#include "zaruziru/io/dwg/dwg_stream_readers/object_reader/entities/surface_entities.hpp"
#include "zaruziru/io/dwg/dwg_stream_readers/object_reader/entities/table_content.hpp"
#include "zaruziru/io/dwg/dwg_stream_readers/object_reader/entities/table_entity.hpp"
#include "zaruziru/io/dwg/dwg_stream_readers/object_reader/object_kind.hpp"

namespace {

using namespace zaruziru;
namespace kinds = dwg::object_kind;

// The value is bits 3-7 of byte 0, so the order fixes what stored inputs mean. Surface to
// NurbsSurface must stay together and in order because decode() subtracts Surface to get the
// surface kind, and Count must stay last as the modulus.
enum class Decoder : std::uint8_t {
  TableContent, CellStyle, CellValue, CellValueGeneral, MultiLeader, StandaloneContext, TableEntity,
  Modeler, ModelerWithDataStorage, Surface, PlaneSurface, ExtrudedSurface, LoftedSurface, RevolvedSurface,
  SweptSurface, NurbsSurface, Mesh, PointCloud, PointCloudEx, SectionObject, GeoPositionMarker, Light,
  PhotometricLight, CoordinationModel, Proxy, Count
};

// The record kind the common data is read for: objects for what stands alone, else the entity's.
dwg::ObjectKind kind_of(Decoder d) {
  // Kinds without a case of their own, such as the surfaces, point clouds, lights and coordination
  // models, fall to default and are read as kSurface.
  switch (d) {
    // These share kTableContent, the value the entry point compares with to read common object
    // data in place of common entity data.
    case Decoder::TableContent: case Decoder::CellStyle: case Decoder::CellValue: case Decoder::CellValueGeneral:
    case Decoder::StandaloneContext:
      return kinds::kTableContent;
    case Decoder::MultiLeader: return kinds::kMultiLeader;
    case Decoder::TableEntity: return kinds::kAcadTable;
    case Decoder::Modeler: case Decoder::ModelerWithDataStorage: return kinds::k3dSolid;
    case Decoder::Mesh: return kinds::kMesh;
    case Decoder::Proxy: return kinds::kProxyEntity;
    default: return kinds::kSurface;
  }
}

using fuzzing::check;

// Runs one decoder on a reader already past the common data, and checks that lists hold no more
// items than the record has bits. Of common, only the data-storage flag for surfaces and the
// graphics and handle for proxies are used; it is default-built for the object kinds.
void decode(DwgObjectReader& r, Decoder d, const DwgEntityCommon& common, std::size_t record_bits) {
  const std::uint8_t family = r.family();
  const CadVersion v = r.version;
  switch (d) {
    case Decoder::TableContent: {
      auto t = read_table_content(r, family);
      // Columns, rows and merged ranges are summed because they draw on the same bits.
      check(t.columns.size() + t.rows.size() + t.merged_ranges.size() <= record_bits);
      break;
    }
    case Decoder::CellStyle: (void)read_content_cell_style(r); break;
    case Decoder::CellValue: (void)read_cell_value(r, family, false); break;
    case Decoder::CellValueGeneral: (void)read_cell_value(r, family, true); break;
    case Decoder::MultiLeader: {
      auto m = read_multileader(r, family, v);
      check(m.context.roots.size() + m.block_labels.size() + m.arrowheads.size() <= record_bits);
      break;
    }
    case Decoder::StandaloneContext: (void)read_mleader_context(r, family, true); break;
    case Decoder::TableEntity: {
      auto t = read_table_entity(r, family, v);
      // Cells are counted over all rows, since many short rows could pass one by one. A grid of 3
      // rows by 4 has 12 cells, so it needs a record of at least 2 bytes.
      std::size_t cells = 0;
      for (const auto& row : t.cells) cells += row.size();
      check(cells <= record_bits);
      break;
    }
    case Decoder::Modeler: case Decoder::ModelerWithDataStorage: {
      // The data-storage argument follows from the chosen decoder and not from the common data, so
      // both settings can be reached whatever the record says.
      auto m = read_modeler_geometry(r, family, v, d == Decoder::ModelerWithDataStorage, false, false);
      // sab_bytes counts whole bytes and is held to record_bits / 8, while silhouettes are items
      // of at least one bit each.
      check(m.sab_bytes.size() <= record_bits / 8 && m.silhouettes.size() <= record_bits);
      break;
    }
    case Decoder::Surface: case Decoder::PlaneSurface: case Decoder::ExtrudedSurface: case Decoder::LoftedSurface:
    case Decoder::RevolvedSurface: case Decoder::SweptSurface: case Decoder::NurbsSurface: {
      // Distance from Surface in the enum: Surface gives 0, LoftedSurface 12 - 9 = 3 and
      // NurbsSurface 6.
      const auto kind = static_cast<std::uint8_t>(static_cast<int>(d) - static_cast<int>(Decoder::Surface));
      (void)read_surface(r, family, v, common.has_ds_data, kind);
      break;
    }
    case Decoder::Mesh: {
      auto m = read_mesh(r);
      // All four mesh lists share one bit budget.
      check(m.vertices.size() + m.faces.size() + m.edges.size() + m.creases.size() <= record_bits);
      break;
    }
    case Decoder::PointCloud: (void)read_point_cloud(r, v); break;
    case Decoder::PointCloudEx: (void)read_point_cloud_ex(r); break;
    case Decoder::SectionObject: (void)read_section_object(r); break;
    case Decoder::GeoPositionMarker: (void)read_geo_position_marker(r, v); break;
    // Both decoders read the light alike now; the second keeps the numbering of the inputs.
    case Decoder::Light: case Decoder::PhotometricLight: (void)read_light(r); break;
    case Decoder::CoordinationModel: (void)read_coordination_model(r); break;
    // A record without graphics hands over an empty vector, so the proxy reader is called either
    // way.
    case Decoder::Proxy:
      (void)read_proxy_entity(r, v, common.graphics.value_or(std::vector<std::uint8_t>{}), common.handle);
      break;
    default: break;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // Three selector bytes and at least one record byte; size - 3 below depends on it.
  if (size < 4) return 0;
  const CadVersion version = fuzzing::kVersions[data[0] & 7];
  // The shift leaves 0 to 31, and the modulo by 25 wraps 25 to 31 onto the first seven decoders.
  // Byte 0x4A gives version index 2 and decoder 9, which is Surface.
  const auto decoder = static_cast<Decoder>((data[0] >> 3) % static_cast<unsigned>(Decoder::Count));
  // Low byte first. The two bytes are skipped in older versions too, so the record starts at byte
  // 3 in every version.
  const std::size_t handle_bits = data[1] | (data[2] << 8);
  std::vector<std::uint8_t> objects;
  // The size counts only the record bytes, not the handle-stream size that follows it from AC1024
  // on.
  testing_support::put_modular_short(objects, size - 3);
  if (version >= CadVersion::AC1024) testing_support::put_modular_char(objects, handle_bits);
  objects.insert(objects.end(), data + 3, data + size);
  // objects is moved from here and must not be used again.
  ObjectsSection section{
      std::make_shared<const std::vector<std::uint8_t>>(fuzzing::with_record_check(std::move(objects), version)), {},
                         TextEncoding::Windows1252, version};
  auto frame = DwgObjectReader::read_record_frame(section, 0);
  if (!frame) return 0;
  DwgObjectReader& r = frame->reader;
  // The kind comes from the decoder and not from the record's type code, so the common data is
  // read in the form the chosen body expects.
  const dwg::ObjectKind kind = kind_of(decoder);
  DwgEntityCommon common;
  // The object path leaves common at its defaults. In both paths the common data must be read
  // before decode(), which goes on from that position.
  if (kind == kinds::kTableContent) r.read_common_object_data(section, kind);
  else common = r.read_common_entity_data(section, kind);
  // The bit budget covers the record bytes only, without the three selector bytes or the prefix
  // built above: a 4-byte input gives 8 bits.
  decode(r, decoder, common, (size - 3) * 8);
  (void)r.ran_over();
  return 0;
}
