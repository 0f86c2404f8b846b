// Fuzzes the decoders of the associative, dynamic-block and solid-history class objects.
// Byte 0: the class name, from the table below. Byte 1: bits 0-2 the version. Bytes 2-3: the
// handle-stream size in bits (little-endian; used from AC1024). The rest: one record from its type
// code on; its size prefix is put in front of it, then it is framed, its common object data read and
// its body decoded by the families in the order the document builder tries them.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "../tests/support/dwg_record_builder.hpp"
#include "dwg_fuzz_input.hpp"
#include "zaruziru/io/dwg/dwg_stream_readers/object_reader/objects/associative_objects.hpp"
#include "zaruziru/io/dwg/dwg_stream_readers/object_reader/objects/dynamic_block_objects.hpp"
#include "zaruziru/io/dwg/dwg_stream_readers/object_reader/objects/solid_history_objects.hpp"

namespace {

using namespace zaruziru;

// The names as classes sections spell them, a few in other letter cases, and one of no family.
constexpr std::string_view kAssocClassNames[] = {
    "ACDBASSOCACTION", "ACDBASSOCNETWORK", "ACDBASSOCVARIABLE", "ACDBASSOC2DCONSTRAINTGROUP",
    "ACDBASSOCDEPENDENCY", "ACDBASSOCVALUEDEPENDENCY", "ACDBASSOCGEOMDEPENDENCY", "ACDBASSOCDIMDEPENDENCYBODY",
    "ACDBDIMASSOC", "DIMASSOC", "ACDBASSOCPERSSUBENTMANAGER", "ACDBPERSSUBENTMANAGER",
    "ACDBASSOCRESTOREENTITYSTATEACTIONBODY", "ACDBASSOCMLEADERACTIONBODY", "ACDBASSOCALIGNEDDIMACTIONBODY",
    "ACDBASSOC3POINTANGULARDIMACTIONBODY", "ACDBASSOCORDINATEDIMACTIONBODY", "ACDBASSOCROTATEDDIMACTIONBODY",
    "ACDBASSOCARRAYACTIONBODY", "ACDBASSOCARRAYMODIFYACTIONBODY", "ACDBASSOCARRAYPATHPARAMETERS",
    "ACDBASSOCARRAYPOLARPARAMETERS", "ACDBASSOCARRAYRECTANGULARPARAMETERS", "ACDBASSOCARRAYMODIFYPARAMETERS",
    "ACDBASSOCVIEWREPACTIONBODY", "ACDBASSOCPLANESURFACEACTIONBODY", "ACDBASSOCEXTENDSURFACEACTIONBODY",
    "ACDBASSOCEXTRUDEDSURFACEACTIONBODY", "ACDBASSOCLOFTEDSURFACEACTIONBODY", "ACDBASSOCNETWORKSURFACEACTIONBODY",
    "ACDBASSOCOFFSETSURFACEACTIONBODY", "ACDBASSOCREVOLVEDSURFACEACTIONBODY", "ACDBASSOCTRIMSURFACEACTIONBODY",
    "ACDBASSOCBLENDSURFACEACTIONBODY", "ACDBASSOCPATCHSURFACEACTIONBODY", "ACDBASSOCFILLETSURFACEACTIONBODY",
    "ACDBASSOCSWEPTSURFACEACTIONBODY", "ACDBASSOCEDGECHAMFERACTIONBODY", "ACDBASSOCEDGEFILLETACTIONBODY",
    "ACDBASSOCACTIONPARAM", "ACDBASSOCCOMPOUNDACTIONPARAM", "ACDBASSOCPOINTREFACTIONPARAM",
    "ACDBASSOCOSNAPPOINTREFACTIONPARAM", "ACDBASSOCPATHACTIONPARAM", "ACDBASSOCEDGEACTIONPARAM",
    "ACDBASSOCFACEACTIONPARAM", "ACDBASSOCOBJECTACTIONPARAM", "ACDBASSOCVERTEXACTIONPARAM",
    "ACDBASSOCASMBODYACTIONPARAM", "ACDBASSOCVIEWBORDERACTIONPARAM", "ACDBASSOCVIEWREPACTIONPARAM",
    "ACDBASSOCVIEWSYMBOLACTIONPARAM", "ACDBASSOCVIEWSTYLEACTIONPARAM", "ACDBASSOCVIEWREPHATCHACTIONPARAM",
    "ACDBASSOCVIEWLABELACTIONPARAM", "ACDBASSOCVIEWREPHATCHMANAGER",
    "BLOCKREPRESENTATION", "ACDB_BLOCKREPRESENTATION_DATA", "DYNAMICBLOCKPURGEPREVENTER",
    "ACDB_DYNAMICBLOCKPURGEPREVENTER_VERSION", "DYNAMICBLOCKPROXYNODE", "ACDB_DYNAMICBLOCKPROXYNODE",
    "BLOCKGRIPLOCATIONCOMPONENT", "BLOCKALIGNMENTGRIP", "BLOCKFLIPGRIP", "BLOCKLINEARGRIP", "BLOCKLOOKUPGRIP",
    "BLOCKPOLARGRIP", "BLOCKROTATIONGRIP", "BLOCKVISIBILITYGRIP", "BLOCKXYGRIP", "BLOCKPROPERTIESTABLEGRIP",
    "BLOCKALIGNMENTPARAMETER", "BLOCKBASEPOINTPARAMETER", "BLOCKFLIPPARAMETER", "BLOCKLINEARPARAMETER",
    "BLOCKLOOKUPPARAMETER", "BLOCKPOINTPARAMETER", "BLOCKPOLARPARAMETER", "BLOCKROTATIONPARAMETER",
    "BLOCKUSERPARAMETER", "BLOCKXYPARAMETER", "BLOCKANGULARCONSTRAINTPARAMETER",
    "BLOCKDIAMETRICCONSTRAINTPARAMETER", "BLOCKRADIALCONSTRAINTPARAMETER", "BLOCKALIGNEDCONSTRAINTPARAMETER",
    "BLOCKLINEARCONSTRAINTPARAMETER", "BLOCKHORIZONTALCONSTRAINTPARAMETER", "BLOCKVERTICALCONSTRAINTPARAMETER",
    "BLOCKANGULARCONSTRAINTPARAMETERENTITY", "BLOCKPARAMDEPENDENCYBODY", "ACDBBLOCKPARAMDEPENDENCYBODY",
    "BLOCKMOVEACTION", "BLOCKFLIPACTION", "BLOCKROTATEACTION", "BLOCKSCALEACTION", "BLOCKARRAYACTION",
    "BLOCKLOOKUPACTION", "BLOCKSTRETCHACTION", "BLOCKPOLARSTRETCHACTION", "BLOCKPROPERTIESTABLE",
    "ACAD_EVALUATION_GRAPH", "EVALUATION_GRAPH",
    "ACSH_BOX_CLASS", "ACSH_WEDGE_CLASS", "ACSH_SPHERE_CLASS", "ACSH_CYLINDER_CLASS", "ACSH_CONE_CLASS",
    "ACSH_PYRAMID_CLASS", "ACSH_TORUS_CLASS", "ACSH_BOOLEAN_CLASS", "ACSH_BREP_CLASS", "ACSH_FILLET_CLASS",
    "ACSH_CHAMFER_CLASS", "ACSH_SWEEP_CLASS", "ACSH_EXTRUSION_CLASS", "ACSH_LOFT_CLASS", "ACSH_REVOLVE_CLASS",
    "ACSH_HISTORY_CLASS",
    "AcDbAssocNetwork", "acsh_loft_class", "blockstretchaction", "ASSOCALIGNEDIMACTIONBODY", "LAYER_INDEX",
};

using fuzzing::check;

// Each item a decoder returns should have cost at least one bit of the record, so a total above
// record_bits means a claimed count was believed without the bits to back it. Of the associative
// kinds only the three tested here are bounded; get_if gives null for the others and they pass
// with no check.
void check_bounded(const AssocObject& object, std::size_t record_bits) {
  if (const auto* g = std::get_if<Assoc2dConstraintGroup>(&object.data)) {
    // Nodes, owned handles and the integers inside each node are added up before the test, so they
    // share one budget. A one-byte record has 8 bits: 3 nodes, 2 handles and 3 node integers just
    // pass, and one more item fails.
    std::size_t items = g->nodes.size() + g->owned_handles.size();
    for (const auto& node : g->nodes) items += node.node_ints.size();
    check(items <= record_bits);
  } else if (const auto* d = std::get_if<DimAssoc>(&object.data)) {
    // The limit here is fixed and does not grow with the record: at most 6 point references over
    // all slots together, however they are spread.
    std::size_t refs = 0;
    for (const auto& slot : d->point_refs) refs += slot.size();
    check(refs <= 6);
  } else if (const auto* m = std::get_if<AssocPersSubentManager>(&object.data)) {
    // The two value lists are summed, so neither can use up the whole bit budget while the other
    // holds items as well.
    check(m->values_1.size() + m->values_2.size() <= record_bits);
  }
}

// Overload for what the dynamic-block reader returns; the argument type picks it. Only evaluation
// graphs and lookup actions are bounded, and other kinds pass unchecked.
void check_bounded(const EvalGraphObject& object, std::size_t record_bits) {
  if (const auto* g = std::get_if<dwg::EvaluationGraph>(&object.data)) {
    // Nodes and edges come out of the same record, so their sum is held to its bits.
    check(g->nodes.size() + g->edges.size() <= record_bits);
  } else if (const auto* l = std::get_if<dwg::BlockLookupAction>(&object.data)) {
    // Unlike the graph's lists, texts and entries are each compared with the full bit count, not
    // with a shared one.
    check(l->texts.size() <= record_bits && l->entries.size() <= record_bits);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // Four selector bytes and at least one byte of record are needed; this also keeps size - 4 below
  // from wrapping round.
  if (size < 5) return 0;
  // The modulo keeps any byte inside the table: 0 gives ACDBASSOCACTION, and values past the end
  // wrap to the front. Position and table length are thus part of the input format, and inserting
  // a name changes which class stored inputs select.
  const std::string_view class_name = kAssocClassNames[data[0] % std::size(kAssocClassNames)];
  // The mask yields 0 to 7, so kVersions must have an entry for each of these; the upper five bits
  // of the byte have no effect.
  const CadVersion version = fuzzing::kVersions[data[1] & 7];
  // Low byte first: bytes 0x10 and 0x01 give 0x0110, which is 272 bits. The value is not tied to
  // the record's length, so the framing also meets handle streams longer than the record.
  const std::size_t handle_bits = data[2] | (data[3] << 8);
  std::vector<std::uint8_t> objects;
  // The prefix counts the record bytes alone. The handle-stream size written after it, from AC1024
  // on, is not included, so the order of these writes and the count must stay as they are.
  testing_support::put_modular_short(objects, size - 4);
  if (version >= CadVersion::AC1024) testing_support::put_modular_char(objects, handle_bits);
  objects.insert(objects.end(), data + 4, data + size);
  // The buffer is moved into the section, so objects must not be read after this. The section
  // holds the bytes through a shared pointer.
  ObjectsSection section{
      std::make_shared<const std::vector<std::uint8_t>>(fuzzing::with_record_check(std::move(objects), version)), {},
                         TextEncoding::Windows1252, version};
  auto frame = DwgObjectReader::read_record_frame(section, 0);
  // A record that cannot be framed is a normal outcome for arbitrary bytes and ends the run
  // without a trap.
  if (!frame) return 0;
  // r refers into frame, so frame has to stay alive for as long as r is used.
  DwgObjectReader& r = frame->reader;
  // This must come before the body decoders: they go on with the same reader from where the common
  // data ends.
  r.read_common_object_data(section, frame->type_code);
  const std::uint8_t family = r.family();
  const std::size_t record_bits = (size - 4) * 8;
  // The families are tried in turn, and an empty result passes the record to the next one. The
  // name goes to the first two readers in the letter case the table has.
  if (auto object = read_associative_object(r, class_name, family, version)) {
    check_bounded(*object, record_bits);
  } else if (auto block = read_dynamic_block_object(r, class_name)) {
    check_bounded(*block, record_bits);
  } else {
    // The solid-history reader is given an upper-case name, so acsh_loft_class arrives as
    // ACSH_LOFT_CLASS. The table's views are constant, hence the copy; only ASCII letters change,
    // digits and underscores stay.
    std::string upper(class_name);
    for (char& c : upper)
      if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    (void)read_solid_history_object(r, upper, family, version);
  }
  (void)r.ran_over();
  return 0;
}
