// Entities of the classes that have no kind of their own (ExtendedEntity): each goes out under its
// class name with the subclass data of its class; a FORMAT entity that kept its pairs as those
// pairs; a registered class that only this library reads back as such inside an
// ACAD_PROXY_ENTITY that carries the whole record. Here: the dispatch, and the camera, layout print
// configuration, format, sequence step and dynamic-block entity classes.
#include "zaruziru/io/dxf/writer/entities/extended_entity_writer.hpp"

#include <array>
#include <variant>

#include "zaruziru/io/dxf/reader/entities/entity_dispatch.hpp"
#include "zaruziru/io/dxf/writer/dxf_section_writer.hpp"
#include "zaruziru/io/dxf/writer/entities/entity_dispatch.hpp"
#include "zaruziru/io/dxf/writer/entities/entity_writer.hpp"

namespace zaruziru {

namespace {

// The subclass markers of the dynamic-block entities by kind; the generic kind has none.
constexpr std::array<std::string_view, 15> kDynamicBlockSubclasses = {
    "AcDbBlockAlignmentParameterEntity", "AcDbBlockBasepointParameterEntity", "AcDbBlockFlipParameterEntity",
    "AcDbBlockLinearParameterEntity",    "AcDbBlockPointParameterEntity",     "AcDbBlockRotationParameterEntity",
    "AcDbBlockVisibilityParameterEntity", "AcDbBlockXYParameterEntity",
    "AcDbBlockAngularConstraintParameterEntity", "AcDbBlockFlipGripEntity", "AcDbBlockLinearGripEntity",
    "AcDbBlockPolarGripEntity", "AcDbBlockRotationGripEntity", "AcDbBlockVisibilityGripEntity",
    "AcDbBlockXYGripEntity",
};

// True while the entity goes into the ENTITIES section (model space or the main paper space).
bool in_entities_section(const DxfSectionWriter& s, Handle owner) {
  for (const std::size_t position : {s.model_space_position(), s.paper_space_position()})
    if (position != DxfSectionWriter::kNoPosition && s.block_record_handle(position) == owner) return true;
  return false;
}

// A registered class goes out under its own name where the reader takes that name back as this
// class (the foreign classes of the ENTITIES section) and nothing else has to travel with it (raw
// data, or extended data, which the reader would take for the class's values); any other goes out
// inside a proxy, which the reader turns back into the class wherever it stands.
bool reads_back_by_class_name(const ExtendedClassWriter& x, const RegisteredClassData& data) {
  return data.payload.data.total_bit_count == 0 && x.e.common.extra().extended_data.records.empty() &&
         entity_reading::is_foreign_class_name(data.payload.first_name) && in_entities_section(x.s, x.owner);
}

// Group 0 and the pairs as read. The reader hands the pairs from the first 1001 on to the
// extended data, which follows from the entity loop, and the contents of 102 groups to the common
// data: those are written from the common data, so that every group that opens is closed.
void write_kept_pairs(const ExtendedClassWriter& x, const FormatData& format) {
  const CommonEntityExtras& extra = x.e.common.extra();
  x.w.write_string(0, "Format");
  for (const FormatPair& p : format.pairs) {
    if (p.code == 1001) break;
    if (p.code == 5) {
      x.w.write_handle(5, x.s.record_handle(&x.e, x.e.handle()));
    } else if (p.code == 102) {
      if (p.value == "{ACAD_XDICTIONARY") {
        x.s.write_held_xdictionary(extra.xdictionary_handle);
      } else if (p.value == "{ACAD_REACTORS") {
        x.s.write_held_reactors(extra.reactors);
      }
    } else {
      x.w.write_string(p.code, p.value);
    }
  }
}

}  // namespace

std::optional<std::string_view> dynamic_block_entity_subclass(DynamicBlockKind kind) {
  const auto i = static_cast<std::size_t>(kind);
  if (i < kDynamicBlockSubclasses.size()) return kDynamicBlockSubclasses[i];
  return std::nullopt;
}

void write_extended_class(const ExtendedClassWriter& x, const CameraData& d) {
  x.w.write_string(100, "AcDbCamera");
  x.w.write_handle(340, d.view_handle);
}

void write_extended_class(const ExtendedClassWriter& x, const LayoutPrintConfigData& d) {
  x.w.write_string(100, "CAcLayoutPrintConfig");
  x.w.write_i32(93, d.value_93);
}

// Only a FORMAT entity without kept pairs comes here.
void write_extended_class(const ExtendedClassWriter& x, const FormatData&) { x.w.write_string(100, "mcsDbObjectFormat"); }

void write_extended_class(const ExtendedClassWriter& x, const SequenceStep& step) {
  if (const auto* end = std::get_if<EndRepeatStep>(&step)) {
    x.w.write_i16(70, end->value_70);
    x.w.write_i16(71, end->value_71);
    x.w.write_double(40, end->value_40);
    x.w.write_double(41, end->value_41);
  } else if (const auto* load = std::get_if<LoadStep>(&step)) {
    x.w.write_string(1, load->text);
  } else if (const auto* jump = std::get_if<JumpStep>(&step)) {
    x.w.write_i32(90, jump->target);
  }
}

void write_extended_class(const ExtendedClassWriter& x, const DynamicBlockEntityData& d) {
  if (d.kind == DynamicBlockKind::AngularConstraintParameter) {
    write_angular_constraint_parameter(x,
                                      d.angular_constraint ? *d.angular_constraint : AngularConstraintParameterData{});
    return;
  }
  if (auto subclass = dynamic_block_entity_subclass(d.kind)) x.w.write_string(100, *subclass);
}

void write_entity_record(DxfSectionWriter& s, const ExtendedEntity& e, Handle owner) {
  const ExtendedClassWriter x{s, s.writer, e, owner};
  if (const auto* format = std::get_if<FormatData>(&e.data); format && !format->pairs.empty()) {
    write_kept_pairs(x, *format);
    return;
  }
  if (const auto* registered = std::get_if<RegisteredClassData>(&e.data);
      registered && !reads_back_by_class_name(x, *registered)) {
    write_registered_class_proxy(x, *registered);
    return;
  }
  write_record_start(s, e.class_name(), e, owner);
  std::visit([&x](const auto& data) { write_extended_class(x, data); }, e.data);
}

}  // namespace zaruziru
