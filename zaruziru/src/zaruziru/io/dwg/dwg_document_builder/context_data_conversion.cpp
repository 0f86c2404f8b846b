// Annotation context data records as document context objects. The payload fields follow the DXF
// group codes the document's context kinds are named by, so that both readers fill them alike;
// angles the DXF form keeps in degrees are turned from the record's radians into degrees.
#include <numbers>

#include "zaruziru/io/dwg/dwg_document_builder/annotation_entity_conversion.hpp"
#include "zaruziru/io/dwg/dwg_document_builder/object_conversions.hpp"

namespace zaruziru {

namespace {

// A rotation of pi / 2 becomes 90. Only text and block reference rotations are scaled; hatch line
// angles, the hatch view angle and the rotation of an attribute context are copied as the record
// holds them.
constexpr double kDegreesPerRadian = 180.0 / std::numbers::pi;

struct ContextKindName {
  std::string_view name;
  ContextDataKind kind;
};

// Names are compared exactly and in upper case, so a caller has to raise the class name to upper
// case before the lookup.
constexpr ContextKindName kContextKinds[] = {
    {"ACDB_FCFOBJECTCONTEXTDATA_CLASS", ContextDataKind::Fcf},
    {"ACDB_HATCHVIEWCONTEXTDATA_CLASS", ContextDataKind::HatchView},
    {"ACDB_TEXTOBJECTCONTEXTDATA_CLASS", ContextDataKind::Text},
    {"ACDB_HATCHSCALECONTEXTDATA_CLASS", ContextDataKind::HatchScale},
    {"ACDB_MTEXTOBJECTCONTEXTDATA_CLASS", ContextDataKind::MText},
    {"ACDB_ALDIMOBJECTCONTEXTDATA_CLASS", ContextDataKind::AlignedDimension},
    {"ACDB_DMDIMOBJECTCONTEXTDATA_CLASS", ContextDataKind::DiametricDimension},
    {"ACDB_RADIMOBJECTCONTEXTDATA_CLASS", ContextDataKind::RadialDimension},
    {"ACDB_BLKREFOBJECTCONTEXTDATA_CLASS", ContextDataKind::BlockReference},
    {"ACDB_LEADEROBJECTCONTEXTDATA_CLASS", ContextDataKind::Leader},
    {"ACDB_ANGDIMOBJECTCONTEXTDATA_CLASS", ContextDataKind::AngularDimension},
    {"ACDB_ORDDIMOBJECTCONTEXTDATA_CLASS", ContextDataKind::OrdinateDimension},
    {"ACDB_MLEADEROBJECTCONTEXTDATA_CLASS", ContextDataKind::MLeader},
    {"ACDB_RADIMLGOBJECTCONTEXTDATA_CLASS", ContextDataKind::RadialDimensionLarge},
    {"ACDB_ANNOTSCALEOBJECTCONTEXTDATA_CLASS", ContextDataKind::AnnotScale},
    {"ACDB_MTEXTATTRIBUTEOBJECTCONTEXTDATA_CLASS", ContextDataKind::MTextAttribute},
    {"ACDB_OBJECTCONTEXTDATA_CLASS", ContextDataKind::Generic},
};

ContextDataKind context_kind_of(std::string_view upper_name) {
  for (const ContextKindName& row : kContextKinds)
    if (row.name == upper_name) return row.kind;
  // An unknown name is not an error: it gets the same kind as the plain object context class, and
  // the payload is still converted by its own type.
  return ContextDataKind::Generic;
}

// The DXF form's 10 and 11 of a multi-line text context: the insertion point, then the x direction.
MTextContextData convert_mtext(const DwgContextMText& in) {
  MTextContextData out;
  out.attachment = in.attachment;
  out.location = in.insertion_point;
  out.direction = in.x_direction;
  out.defined_width = in.defined_width;
  out.defined_height = in.defined_height;
  out.extents_width = in.extents_width;
  out.extents_height = in.extents_height;
  // A text without columns leaves the output's column data at its default. This function serves
  // both stand-alone texts and the text embedded in an attribute context, so a change here reaches
  // both.
  if (in.columns) {
    const DwgContextColumns& c = *in.columns;
    out.columns = ContextTextColumns{c.type, c.count, c.width, c.gutter, c.auto_height, c.flow_reversed, c.heights};
  }
  return out;
}

DimensionContextKind dimension_kind(DwgContextDimensionKind kind) {
  switch (kind) {
    case DwgContextDimensionKind::Angular: return DimensionContextKind::Angular;
    case DwgContextDimensionKind::Diametric: return DimensionContextKind::Diametric;
    case DwgContextDimensionKind::Radial: return DimensionContextKind::Radial;
    case DwgContextDimensionKind::RadialLarge: return DimensionContextKind::RadialLarge;
    case DwgContextDimensionKind::Ordinate: return DimensionContextKind::Ordinate;
    // Aligned has no case of its own and arrives here, as does a kind that is not listed above.
    default: return DimensionContextKind::Aligned;
  }
}

// The record keeps the dimension values in the order 10, 294, 140, 293, 298, 291, 70, 292, 71,
// 280, 295, 296, 297 of the DXF form, and the dimension's block after the scale.
DimensionContextData convert_dimension(const DwgContextDimension& in) {
  DimensionContextData out;
  // The record's second handle is the dimension's block; the first one is not used for it.
  out.block = in.second_handle;
  out.text_location = in.text_location;
  out.flag_294 = in.first_flag;
  out.real_140 = in.value;
  // The six entries follow the record order, not the numeric order of the group codes: index 3 is
  // group 70 and sits between 291 and 292. Reordering these lines is harmless, but changing an
  // index moves a value to another group.
  out.flag_293 = in.flags[0];
  out.flag_298 = in.flags[1];
  out.flag_291 = in.flags[2];
  out.flag_70 = in.flags[3];
  out.flag_292 = in.flags[4];
  out.flag_71 = in.flags[5];
  out.byte_280 = in.byte;
  out.flag_295 = in.last_flags[0];
  out.flag_296 = in.last_flags[1];
  out.flag_297 = in.last_flags[2];
  out.sub_kind = dimension_kind(in.kind);
  out.first_point = in.first_point;
  // Not every record has a second point; without one the output keeps its default.
  if (in.second_point) out.second_point = *in.second_point;
  return out;
}

MTextAttributeContextData convert_mtext_attribute(const DwgContextMTextAttribute& in) {
  MTextAttributeContextData out;
  out.horizontal_mode = in.horizontal_mode;
  out.rotation = in.rotation;
  out.insertion_point = in.insertion_point;
  out.alignment_point = in.alignment_point;
  // The flag mirrors whether the record holds an embedded text, so it and `mtext` have to change
  // together.
  out.has_mtext = in.embedded.has_value();
  if (in.embedded) {
    // The embedded text is a context of its own: version, default flag, frame, and its owner,
    // reactors, extension dictionary and scale in the handle stream.
    EmbeddedMTextContext m;
    m.class_version = in.embedded->value;
    m.is_default = in.embedded->third_flag;
    m.owner_handle = in.embedded->first_handle;
    m.reactors = in.embedded->handles;
    m.xdictionary_handle = in.embedded->optional_handle;
    m.scale_handle = in.embedded->last_handle;
    // The embedded record's flags have positional names: the second is the data storage flag, the
    // third the default flag set above.
    m.data_storage_flag = in.embedded->second_flag;
    m.text = convert_mtext(in.embedded->frame);
    out.mtext = std::move(m);
  }
  return out;
}

// Used for hatch scale records and for the hatch part of hatch view records, so both get the same
// pattern lines and values.
HatchContextData convert_hatch(const DwgContextHatchScale& in) {
  HatchContextData out;
  out.pattern_lines.reserve(in.pattern_lines.size());
  for (const DwgContextPatternLine& line : in.pattern_lines) {
    HatchPatternLine l;
    l.angle = line.angle;
    l.base_point = line.base_point;
    l.offset = line.offset;
    l.dash_lengths = line.dashes;
    out.pattern_lines.push_back(std::move(l));
  }
  // One array holds the number and the point: values 2, 10, 20, 0 give number_40 = 2 and point_10
  // = (10, 20, 0).
  out.number_40 = in.values[0];
  out.point_10 = Vector3{in.values[1], in.values[2], in.values[3]};
  out.integers_90 = in.integers;
  out.flag_290 = in.flag;
  return out;
}

// The type held in the variant selects the conversion; `kind` matters only for the annotation
// scale payload. The payload is taken by non-const reference because leader vertices and
// multileader data are moved out of it, so it must not be read afterwards.
ContextData convert_payload(ContextDataPayload& payload, ContextDataKind kind) {
  return std::visit(
      [kind](auto& in) -> ContextData {
        using T = std::decay_t<decltype(in)>;
        // This payload has no fields to copy and occurs with more than one kind. A Generic
        // context, which includes unknown class names, becomes OtherContextData, and other kinds
        // become AnnotScaleContextData.
        if constexpr (std::is_same_v<T, DwgContextAnnotScale>) {
          if (kind == ContextDataKind::Generic) return OtherContextData{};
          return AnnotScaleContextData{};
        } else if constexpr (std::is_same_v<T, DwgContextTolerance>) {
          return FcfContextData{in.location, in.horizontal_direction};
        } else if constexpr (std::is_same_v<T, DwgContextText>) {
          return TextContextData{in.horizontal_mode, in.rotation * kDegreesPerRadian, in.insertion_point,
                                 in.alignment_point};
        } else if constexpr (std::is_same_v<T, DwgContextMText>) {
          return convert_mtext(in);
        } else if constexpr (std::is_same_v<T, DwgContextBlockReference>) {
          return BlockReferenceContextData{in.rotation * kDegreesPerRadian, in.insertion_point, in.scale};
        } else if constexpr (std::is_same_v<T, DwgContextLeader>) {
          // The arguments fill the result by position, so their order has to match the order of
          // its fields.
          return LeaderContextData{std::move(in.vertices), in.x_direction, in.flag, in.first_offset, in.second_offset};
        } else if constexpr (std::is_same_v<T, DwgContextDimension>) {
          return convert_dimension(in);
        } else if constexpr (std::is_same_v<T, DwgMLeaderContext>) {
          return convert_mleader_context(std::move(in));
        } else if constexpr (std::is_same_v<T, DwgContextMTextAttribute>) {
          return convert_mtext_attribute(in);
        } else if constexpr (std::is_same_v<T, DwgContextHatchScale>) {
          return convert_hatch(in);
        } else {
          // A payload type added to the variant without a branch above stops the build here
          // instead of being read as a hatch view.
          static_assert(std::is_same_v<T, DwgContextHatchView>);
          HatchViewContextData out;
          out.hatch = convert_hatch(in.hatch);
          out.view_handle = in.second_handle;
          // The first three view values are the point and the fourth is the angle: 1, 2, 3, 0.5
          // give the point (1, 2, 3) and the angle 0.5.
          out.view_point = Vector3{in.view_values[0], in.view_values[1], in.view_values[2]};
          out.angle = in.view_values[3];
          // This is the view's own flag; the hatch part carries a separate flag_290 filled by
          // convert_hatch.
          out.flag_290 = in.view_flag;
          return out;
        }
      },
      payload);
}

}  // namespace

// The record is taken by value, so moving data out of its payload affects only this copy. The kind
// must be set before the payload is converted, as convert_payload reads it. Kind and payload type
// are not compared: the name decides the first and the record the second.
ObjectContextData convert_context_data(DwgObjectContextData in, std::string_view upper_name) {
  ObjectContextData out;
  out.context_kind = context_kind_of(upper_name);
  out.class_version = in.class_version;
  out.is_default = in.is_default;
  out.scale_handle = in.scale;
  out.data = convert_payload(in.payload, out.context_kind);
  return out;
}

}  // namespace zaruziru
