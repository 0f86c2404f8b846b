// Fuzzes the dynamic-block, solid-history and linestyle object readers on one record of ASCII DXF
// pairs. Input: a name selector byte, then the record's pairs (after its group 0 pair). The
// embedded entities of the solid-history kinds must never claim more bits than the bytes they were
// given, and no list may outgrow the pairs of the input.
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <variant>

#include "zaruziru/io/dxf/reader/dxf_text_reader.hpp"
#include "zaruziru/io/dxf/reader/objects/families/dynamic_block/dynamic_block_reader.hpp"
#include "zaruziru/io/dxf/reader/objects/families/linestyle/linestyle_reader.hpp"

namespace {

using namespace zaruziru;

// The selector byte modulo the 24 names picks one, and the "LS" prefix later decides which family
// reader gets the record, so a linestyle name added here must keep that prefix.
constexpr std::string_view kNames[] = {
    "ACSH_SWEEP_CLASS", "ACSH_EXTRUSION_CLASS", "ACSH_LOFT_CLASS", "ACSH_REVOLVE_CLASS", "ACSH_BREP_CLASS",
    "ACSH_BOX_CLASS", "ACSH_FILLET_CLASS", "ACSH_HISTORY_CLASS", "BLOCKLOOKUPACTION", "BLOCKSTRETCHACTION",
    "BLOCKPOLARSTRETCHACTION", "BLOCKVISIBILITYPARAMETER", "BLOCKUSERPARAMETER", "BLOCKXYPARAMETER",
    "BLOCKROTATEACTION", "ACAD_EVALUATION_GRAPH", "BLOCKFLIPGRIP", "BLOCKLINEARCONSTRAINTPARAMETER",
    "LSSTROKEPATTERNCOMPONENT", "LSINTERNALCOMPONENT", "LSPOINTCOMPONENT", "LSCOMPOUNDCOMPONENT", "LSDEFINITION",
    "LSSYMBOLCOMPONENT",
};

void check_entity(const ShEmbeddedEntity& e, std::size_t input_size) {
  // Both sides of the bit comparison are 64 bits wide, so multiplying the input size by 8 cannot
  // wrap where size_t has 32 bits.
  if (e.bytes.size() > input_size || std::uint64_t{e.bit_count} > std::uint64_t{input_size} * 8) __builtin_trap();
  // An entity left undecoded must keep exactly the bytes its bits fill, the last one perhaps in
  // part: 13 bits need (13 + 7) / 8 = 2 bytes. Widening first keeps the + 7 from wrapping at the
  // top of a 32-bit count.
  if (!e.entity && e.bytes.size() != (std::uint64_t{e.bit_count} + 7) / 8) __builtin_trap();
}

void check_entity(const std::optional<ShEmbeddedEntity>& e, std::size_t input_size) {
  if (e) check_entity(*e, input_size);
}

// Tests only the alternatives that carry embedded entities or a list worth bounding; any other
// alternative passes, and for those the target shows only that reading them does not crash.
void check(const DynamicBlockData& data, std::size_t input_size) {
  if (const auto* s = std::get_if<ShSweep>(&data)) {
    check_entity(s->base.entity_92, input_size);
    check_entity(s->base.entity_93, input_size);
  } else if (const auto* x = std::get_if<ShExtrusion>(&data)) {
    check_entity(x->base.entity_92, input_size);
    check_entity(x->base.entity_93, input_size);
  } else if (const auto* l = std::get_if<ShLoft>(&data)) {
    // A loft holds lists of entities, and each element must meet the bounds on its own; their sum
    // is not tested.
    for (const auto& e : l->entities_93) check_entity(e, input_size);
    for (const auto& e : l->entities_96) check_entity(e, input_size);
  } else if (const auto* r = std::get_if<ShRevolve>(&data)) {
    check_entity(r->revolve_entity, input_size);
  } else if (const auto* a = std::get_if<BlockLookupAction>(&data)) {
    if (a->entries.size() > input_size) __builtin_trap();
  }
}

void check(const LinestyleData& data, std::size_t input_size) {
  // Linestyle data of another alternative, such as a definition, has no list tested here.
  const auto* c = std::get_if<LSComponent>(&data);
  if (!c) return;
  if (const auto* s = std::get_if<LSStrokePatternComponent>(&c->kind); s && s->pattern.strokes.size() > input_size)
    __builtin_trap();
  if (const auto* p = std::get_if<LSPointComponent>(&c->kind); p && p->entries.size() > input_size) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  const std::string_view name = kNames[data[0] % std::size(kNames)];
  // Bit 7 chooses the version but also takes part in the modulo above: 0x80 gives 128 % 24 = 8,
  // BLOCKLOOKUPACTION read as AC1018, while byte 8 gives the same name with an unknown version.
  const CadVersion version = (data[0] & 0x80) ? CadVersion::AC1018 : CadVersion::Unknown;
  DxfTextReader reader(std::string_view(reinterpret_cast<const char*>(data + 1), size - 1));
  if (name.starts_with("LS")) {
    auto object = object_reading::read_linestyle_object_family(reader, name);
    if (object) check(object->data, size);
  } else {
    auto object = object_reading::read_dynamic_block_object_family(reader, name, version);
    if (object) check(object->data, size);
  }
  return 0;
}
