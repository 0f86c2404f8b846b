// Fuzzes the decoders of class objects chosen by class name: framing, the common object data, and
// the class-family dispatch with every family behind it.
// Byte 0: bits 0-2 the version. Byte 1: the class name, from the table below. The rest: the objects
// data, with the record at offset 0.
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <memory>
#include <string_view>
#include <vector>

#include "dwg_fuzz_input.hpp"
#include "zaruziru/io/dwg/dwg_stream_readers/object_reader/objects/class_family_dispatch.hpp"

namespace {

// Byte 1 indexes this table modulo its length, so the order of names is part of the input format:
// moving or inserting one changes the class that stored inputs select. One byte can reach no more
// than 256 entries.
constexpr std::string_view kClassNames[] = {
    // miscellaneous
    "BREAKPOINTREF", "BREAKDATA", "CELLSTYLEMAP", "ACDSRECORD", "ACDSSCHEMA", "IDBUFFER", "INDEX", "LAYER_INDEX",
    "LONG_TRANSACTION", "PARTIAL_VIEWING_FILTER", "TABLEGEOMETRY",
    // linestyles
    "LSDEFINITION", "LSSYMBOLCOMPONENT", "LSCOMPOUNDCOMPONENT", "LSSTROKEPATTERNCOMPONENT", "LSPOINTCOMPONENT",
    "LSINTERNALCOMPONENT",
    // named class objects
    "SPATIAL_INDEX", "LAYERFILTER", "PARTIAL_VIEWING_INDEX", "VBA_PROJECT", "SECTION_MANAGER", "SECTION_SETTINGS",
    "LIGHTLIST", "SUN", "RENDERSETTINGS", "MENTALRAYRENDERSETTINGS", "RAPIDRTRENDERSETTINGS", "GRADIENT_BACKGROUND",
    "GROUND_PLANE_BACKGROUND", "RAPIDRTRENDERENVIRONMENT", "IBL_BACKGROUND", "IMAGE_BACKGROUND",
    "SKYLIGHT_BACKGROUND", "SOLID_BACKGROUND", "RENDERENTRY", "RENDERENVIRONMENT", "RENDERGLOBAL", "ACDBMOTIONPATH",
    "ACDBCURVEPATH", "ACDBPOINTPATH", "TVDEVICEPROPERTIES", "ACDBPOINTCLOUDDEF", "ACDBPOINTCLOUDDEFEX",
    "ACDBPOINTCLOUDDEF_REACTOR", "ACDBPOINTCLOUDDEF_REACTOR_EX", "ACDBPOINTCLOUDCOLORMAP", "NAVISWORKSMODELDEF",
    "CONTEXTDATAMANAGER", "SUNSTUDY", "DATATABLE", "DATALINK", "ACDBPERSSUBENTMANAGER", "GEOMAPIMAGE",
    "ACDBDETAILVIEWSTYLE", "ACDBSECTIONVIEWSTYLE", "ACMECOMMANDHISTORY", "ACMESCOPE", "ACMESTATEMGR",
    "CSACDOCUMENTOPTIONS", "ACDBVIEWREPSOURCEMGR", "ACDBVIEWREPSTANDARD", "ACDBVIEWREPORIENTATIONDEF",
    "ACDBVIEWREPORIENTATION", "ACDBVIEWREPSECTIONDEFINITION", "ACDBSYMODELSPACEVIEWSELSET", "ACDBVIEWREP",
    "ACDBVIEWREPMODELSPACESOURCE",
    // annotation context data
    "ACDB_ANNOTSCALEOBJECTCONTEXTDATA_CLASS", "ACDB_FCFOBJECTCONTEXTDATA_CLASS", "ACDB_TEXTOBJECTCONTEXTDATA_CLASS",
    "ACDB_MTEXTOBJECTCONTEXTDATA_CLASS", "ACDB_BLKREFOBJECTCONTEXTDATA_CLASS", "ACDB_LEADEROBJECTCONTEXTDATA_CLASS",
    "ACDB_ALDIMOBJECTCONTEXTDATA_CLASS", "ACDB_ANGDIMOBJECTCONTEXTDATA_CLASS", "ACDB_DMDIMOBJECTCONTEXTDATA_CLASS",
    "ACDB_RADIMOBJECTCONTEXTDATA_CLASS", "ACDB_RADIMLGOBJECTCONTEXTDATA_CLASS", "ACDB_ORDDIMOBJECTCONTEXTDATA_CLASS",
    "ACDB_MLEADEROBJECTCONTEXTDATA_CLASS", "ACDB_MTEXTATTRIBUTEOBJECTCONTEXTDATA_CLASS",
    "ACDB_HATCHSCALECONTEXTDATA_CLASS", "ACDB_HATCHVIEWCONTEXTDATA_CLASS", "ACDB_OTHEROBJECTCONTEXTDATA_CLASS",
    // names no family takes
    "NPOCOLLECTION", "ACAD_EVALUATION_GRAPH", "ACSH_BOX_CLASS", "ACDBASSOCNETWORK",
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace zaruziru;
  // One version byte, one class byte and at least one byte of objects data.
  if (size < 3) return 0;
  // The three low bits give 0 to 7, and the other bits of the byte are ignored.
  const CadVersion version = fuzzing::kVersions[data[0] & 7];
  // Byte 0 selects BREAKPOINTREF and 1 selects BREAKDATA; a byte at or above the table's length
  // wraps round to the start.
  const std::string_view class_name = kClassNames[data[1] % std::size(kClassNames)];
  // The record's size prefix is taken from the input itself, not built here, so false sizes reach
  // the framing code too.
  ObjectsSection section{std::make_shared<const std::vector<std::uint8_t>>(
                             fuzzing::with_record_check(std::vector<std::uint8_t>(data + 2, data + size), version)),
                         {},
                         TextEncoding::Windows1252, version};
  auto frame = DwgObjectReader::read_record_frame(section, 0);
  // A prefix or header that does not frame ends the run quietly, since most arbitrary bytes are
  // expected to fail here.
  if (!frame) return 0;
  // A reference into frame, which must outlive every use of it.
  DwgObjectReader& r = frame->reader;
  // The class body follows the common object data in the same reader, so this call has to precede
  // the dispatch.
  r.read_common_object_data(section, frame->type_code);
  // The class name comes from the table and not from the record, so any type code can be paired
  // with any family's decoder.
  ClassFamilyObject object = decode_class_family_object(r, class_name, version_family(version), version);
  // raw is null when the result is another alternative, and the short circuit then skips the size
  // test. The limit is the whole input, selector bytes included: from a 10-byte input, 8 of them
  // objects data, up to 10 raw bytes are accepted.
  if (const auto* raw = std::get_if<RawRecordBytes>(&object); raw && raw->bytes.size() > size) __builtin_trap();
  (void)r.ran_over();
  return 0;
}
