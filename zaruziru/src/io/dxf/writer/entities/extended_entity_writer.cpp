// Entities of the classes that have no kind of their own (ExtendedEntity): each goes out under its
// class name with the subclass data of its class; a FORMAT entity that kept its pairs as those
// pairs; a registered class that only this library reads back as such inside an
// ACAD_PROXY_ENTITY that carries the whole record.
#include <algorithm>
#include <array>
#include <limits>
#include <optional>
#include <span>
#include <variant>
#include <vector>

#include "embedded/proxy_payload/chunked_data.hpp"
#include "embedded/proxy_payload/registered_class_payload.hpp"
#include "io/dxf/reader/entities/entity_dispatch.hpp"
#include "io/dxf/writer/entities/entity_dispatch.hpp"
#include "io/dxf/writer/entities/entity_writer.hpp"
#include "io/dxf/writer/entities/point_cloud_writer.hpp"
#include "io/dxf/writer/objects/families/dynamic_block/element_bases.hpp"
#include "io/dxf/writer/records/group_values.hpp"

namespace zaruziru {

namespace {

// Groups 90 and 91 of the proxy that write_proxy_form builds around a registered class. A proxy
// kept from a file writes the ids it was read with instead.
constexpr std::int32_t kProxyEntityClassId = 498;
constexpr std::int32_t kProxyApplicationClassId = 499;

// The subclass markers of the dynamic-block entities by kind; the generic kind has none.
constexpr std::array<std::string_view, 15> kDynamicBlockSubclasses = {
    "AcDbBlockAlignmentParameterEntity", "AcDbBlockBasepointParameterEntity", "AcDbBlockFlipParameterEntity",
    "AcDbBlockLinearParameterEntity",    "AcDbBlockPointParameterEntity",     "AcDbBlockRotationParameterEntity",
    "AcDbBlockVisibilityParameterEntity", "AcDbBlockXYParameterEntity",
    "AcDbBlockAngularConstraintParameterEntity", "AcDbBlockFlipGripEntity", "AcDbBlockLinearGripEntity",
    "AcDbBlockPolarGripEntity", "AcDbBlockRotationGripEntity", "AcDbBlockVisibilityGripEntity",
    "AcDbBlockXYGripEntity",
};

// The enumerator's value is the index into the table, so the table must keep the order of
// DynamicBlockKind: value 8 gives the angular constraint marker, value 14 the last one. A value of
// 15 or more gives no marker, and the caller then leaves group 100 out.
std::optional<std::string_view> dynamic_block_entity_subclass(DynamicBlockKind kind) {
  const auto i = static_cast<std::size_t>(kind);
  if (i < kDynamicBlockSubclasses.size()) return kDynamicBlockSubclasses[i];
  return std::nullopt;
}

// Clamps before narrowing, so that a count above 2147483647 goes out as that limit and not as a
// negative number.
std::int32_t length_of(std::size_t n) {
  return static_cast<std::int32_t>(std::min<std::size_t>(n, std::numeric_limits<std::int32_t>::max()));
}

// The product is formed in 64 bits and clamped afterwards. 300 bytes give 2400; 268435456 bytes
// would give 2147483648, one past the range, and are written as 2147483647.
std::int32_t bits_of(std::size_t bytes) {
  return static_cast<std::int32_t>(
      std::min<std::uint64_t>(std::uint64_t{bytes} * 8, std::numeric_limits<std::int32_t>::max()));
}

// True while the entity goes into the ENTITIES section (model space or the main paper space).
bool in_entities_section(const DxfSectionWriter& s, Handle owner) {
  // A document may lack either block: its position is then kNoPosition and must be skipped before
  // block_record_handle is asked for a handle. An owner that is neither of the two block records,
  // such as an ordinary block definition, gives false.
  for (const std::size_t position : {s.model_space_position(), s.paper_space_position()})
    if (position != DxfSectionWriter::kNoPosition && s.block_record_handle(position) == owner) return true;
  return false;
}

// Writes one entity and lives only for that call: it holds references to the section writer, its
// stream and the entity, so it must not outlive them. The write_class overloads add only the
// subclass data, since write() has already put out the record start.
class ExtendedEntityWriter {
 public:
  ExtendedEntityWriter(DxfSectionWriter& s, const ExtendedEntity& e, Handle owner)
      : s_(s), w_(s.writer), e_(e), owner_(owner) {}

  // Picks one of three forms. The kept-pairs and proxy forms write their own group 0, so both have
  // to return before write_record_start, or the record would start twice.
  void write() {
    if (const auto* format = std::get_if<FormatData>(&e_.data); format && !format->pairs.empty()) {
      write_kept_pairs(*format);
      return;
    }
    if (const auto* registered = std::get_if<RegisteredClassData>(&e_.data);
        registered && !reads_back_by_class_name(*registered)) {
      write_proxy_form(*registered);
      return;
    }
    // The common start goes first, then the overload for the alternative held. std::visit needs a
    // write_class that accepts each alternative of the variant, so a new data type does not
    // compile until it has one.
    write_record_start(s_, e_.class_name(), e_, owner_);
    std::visit([this](const auto& data) { write_class(data); }, e_.data);
  }

 private:
  // A registered class goes out under its own name where the reader takes that name back as this
  // class (the foreign classes of the ENTITIES section) and nothing else has to travel with it (raw
  // data, or extended data, which the reader would take for the class's values); any other goes out
  // inside a proxy, which the reader turns back into the class wherever it stands.
  bool reads_back_by_class_name(const RegisteredClassData& data) const {
    return data.payload.data.total_bit_count == 0 && e_.common.extra().extended_data.records.empty() &&
           entity_reading::is_foreign_class_name(data.payload.first_name) && in_entities_section(s_, owner_);
  }

  // Group 0 and the pairs as read. The reader hands the pairs from the first 1001 on to the
  // extended data, which follows from the entity loop, and the contents of 102 groups to the common
  // data: those are written from the common data, so that every group that opens is closed.
  void write_kept_pairs(const FormatData& format) {
    // The xdictionary and reactor handles come from here and not from the pairs; the pairs only
    // decide where in the record the two groups stand.
    const CommonEntityExtras& extra = e_.common.extra();
    w_.write_string(0, "Format");
    for (const FormatPair& p : format.pairs) {
      if (p.code == 1001) break;
      // The kept text of the handle is not copied: the handle comes from record_handle, the same
      // call the proxy form makes for its head.
      if (p.code == 5) {
        w_.write_handle(5, s_.record_handle(&e_, e_.handle()));
      } else if (p.code == 102) {
        // Other 102 pairs, a closing brace among them, write nothing here. For the pairs
        // "{ACAD_REACTORS" and "}", the first puts out the held reactors and the second is
        // dropped, so the group is not closed twice.
        if (p.value == "{ACAD_XDICTIONARY") {
          s_.write_held_xdictionary(extra.xdictionary_handle);
        } else if (p.value == "{ACAD_REACTORS") {
          s_.write_held_reactors(extra.reactors);
        }
      } else {
        w_.write_string(p.code, p.value);
      }
    }
  }

  void write_proxy_form(const RegisteredClassData& data) {
    const RegisteredClassPayload& payload = data.payload;
    // Both names, the entries and the raw data are packed into one run of bytes, which becomes the
    // proxy's entity data. The object ids are not part of it and follow as a handle list at the
    // end of the record.
    const std::vector<std::uint8_t> bytes = join_binary_chunks(
        encode_registered_class_payload(payload.first_name, payload.second_name, payload.entries, payload.data));
    w_.write_string(0, "ACAD_PROXY_ENTITY");
    const Handle handle = s_.record_handle(&e_, e_.handle());
    if (e_.common.extra().proxy_graphics) {
      s_.write_entity_head(e_.common, handle, owner_);
    } else {
      // A proxy says how long its graphics are, also when it has none.
      CommonEntityData common = e_.common;
      // The empty graphics are set on a copy of the common data, because the entity is const and
      // must not seem to have graphics after a save. The copy is made only on this branch.
      common.extra_mut().proxy_graphics.emplace();
      s_.write_entity_head(common, handle, owner_);
    }
    w_.write_string(100, "AcDbProxyEntity");
    w_.write_i32(90, kProxyEntityClassId);
    if (!s_.at_least(CadVersion::AC1032)) w_.write_i32(91, kProxyApplicationClassId);
    w_.write_i32(95, 0);
    w_.write_i16(70, 0);
    // The length counts bits, not bytes, and comes before the chunks it measures: a payload of 100
    // bytes writes 800.
    w_.write_i32(93, bits_of(bytes.size()));
    w_.write_binary_chunks(310, bytes);
    write_typed_handle_list(w_, data.object_ids);
  }

  void write_class(const CameraData& d) {
    w_.write_string(100, "AcDbCamera");
    w_.write_handle(340, d.view_handle);
  }

  void write_class(const SectionObjectData& d) {
    w_.write_string(100, "AcDbSection");
    w_.write_i32(90, d.state);
    w_.write_i32(91, d.flags);
    w_.write_string(1, d.name);
    w_.write_point3(10, d.vertical_direction);
    w_.write_double(40, d.top_height);
    w_.write_double(41, d.bottom_height);
    w_.write_i16(70, d.indicator_transparency);
    w_.write_color(62, d.indicator_color);
    // Each count stands directly before its points, and the two lists have point codes of their
    // own. Two vertices and no back line give 92 with 2, two points under 11, then 93 with 0 and
    // no point under 12.
    w_.write_i32(92, length_of(d.vertices.size()));
    for (const Vector3& v : d.vertices) w_.write_point3(11, v);
    w_.write_i32(93, length_of(d.back_line_vertices.size()));
    for (const Vector3& v : d.back_line_vertices) w_.write_point3(12, v);
    w_.write_handle(360, d.geometry_settings_handle);
  }

  void write_class(const ArcAlignedTextData& d) {
    w_.write_string(100, "AcDbArcAlignedText");
    w_.write_string(1, d.text);
    w_.write_string(2, d.font_name);
    w_.write_string(3, d.big_font_name);
    w_.write_string(7, d.style_name);
    w_.write_point3(10, d.center);
    w_.write_double(40, d.arc_radius);
    w_.write_double(41, d.width_factor);
    w_.write_double(42, d.text_height);
    w_.write_double(43, d.character_spacing);
    w_.write_double(44, d.offset_from_arc);
    w_.write_double(45, d.right_offset);
    w_.write_double(46, d.left_offset);
    w_.write_double(50, d.start_angle);
    w_.write_double(51, d.end_angle);
    // The flags held as bool go out as 0 or 1 in 16-bit groups; the wizard flag further down uses
    // a byte group.
    w_.write_i16(70, d.reversed_character_order ? 1 : 0);
    w_.write_i16(71, d.direction);
    w_.write_i16(72, d.alignment);
    w_.write_i16(73, d.side);
    w_.write_i16(74, d.bold ? 1 : 0);
    w_.write_i16(75, d.italic ? 1 : 0);
    w_.write_i16(76, d.underline ? 1 : 0);
    w_.write_i16(77, d.character_set);
    w_.write_i16(78, d.pitch_and_family);
    w_.write_i16(79, d.shx_font ? 1 : 0);
    w_.write_i32(90, d.color_value);
    w_.write_point3(210, d.normal);
    w_.write_byte(280, d.wizard_flag ? 1 : 0);
    w_.write_handle(330, d.arc_handle);
  }

  void write_class(const RTextData& d) {
    w_.write_string(100, "AcDbRText");
    w_.write_point3(10, d.insertion_point);
    w_.write_point3(210, d.normal);
    w_.write_double(50, d.rotation);
    w_.write_double(40, d.text_height);
    w_.write_string(7, d.style_name);
    w_.write_i16(70, d.type_flags);
    w_.write_string(1, d.contents);
  }

  // Codes 40 and 290 each occur twice in this part, so only their order tells the values apart:
  // the first 40 is the scale and the second the landing gap. Moving a line would swap values
  // without any error.
  void write_class(const PositionMarkerData& d) {
    w_.write_string(100, "AcDbGeoPositionMarker");
    w_.write_i32(90, d.type);
    w_.write_point3(10, d.position);
    w_.write_double(40, d.scale);
    w_.write_string(1, d.notes);
    w_.write_double(40, d.landing_gap);
    w_.write_bool(290, d.first_flag);
    w_.write_byte(280, d.text_alignment);
    w_.write_bool(290, d.second_flag);
    if (!d.label) return;
    const MText& label = *d.label;
    // The label reuses codes 10, 40 and 1 of the marker above, so this second subclass marker has
    // to come before them. Without a label the record ends at the second 290.
    w_.write_string(100, "AcDbMTextObjectEmbedded");
    w_.write_point3(10, label.insertion_point);
    w_.write_point3(210, label.normal);
    w_.write_double(40, label.height);
    w_.write_double(41, label.rectangle_width);
    w_.write_string(1, label.value);
    w_.write_string(7, label.style.view());
  }

  // The transform and the unit factor share code 40, so the factor is known only by coming last:
  // after twelve transform values it would be the thirteenth 40.
  void write_class(const CoordinationModelData& d) {
    w_.write_string(100, "AcDbNavisworksModel");
    w_.write_i16(70, d.flags);
    w_.write_handle(340, d.definition_handle);
    for (double v : d.transform) w_.write_double(40, v);
    w_.write_double(40, d.unit_factor);
  }

  void write_class(const PointCloudData& d) { write_point_cloud(s_, e_, d); }
  void write_class(const PointCloudExData& d) { write_point_cloud_ex(w_, d); }

  // A proxy entity kept from a file, written back with its graphics, data and references.
  void write_class(const ProxyEntityData& d) {
    w_.write_string(100, "AcDbProxyEntity");
    w_.write_i32(90, static_cast<std::int32_t>(d.class_id));
    // From AC1032 on the two versions have groups of their own and the application class id is
    // left out. Before that, group 95 packs them, the format version in the low 16 bits and the
    // maintenance version above: 33 and 2 give 33 + 2 * 65536 = 131105. The mask keeps a large
    // format version out of the upper half.
    if (s_.at_least(CadVersion::AC1032)) {
      w_.write_i16(71, static_cast<std::int16_t>(d.format_version));
      w_.write_i32(97, static_cast<std::int32_t>(d.maintenance_version));
    } else {
      w_.write_i32(91, static_cast<std::int32_t>(d.application_class_id));
      w_.write_i32(95, static_cast<std::int32_t>((d.format_version & 0xFFFFu) | (d.maintenance_version << 16)));
    }
    w_.write_i16(70, d.data_in_dxf_form ? 1 : 0);
    const std::vector<std::uint8_t> graphics = join_binary_chunks(d.graphics);
    // Graphics and data both use 310 chunks, so each length must directly precede its own chunks.
    // The graphics length is in bytes. The data length is the bit count held, not the byte count
    // times 8, because the last byte may be partly used: 13 bits fill two bytes but write 13.
    w_.write_i32(92, length_of(graphics.size()));
    w_.write_binary_chunks(310, graphics);
    const std::vector<std::uint8_t> data = join_binary_chunks(d.entity_data);
    w_.write_i32(93, static_cast<std::int32_t>(d.entity_data.total_bit_count));
    w_.write_binary_chunks(310, data);
    write_typed_handle_list(w_, d.object_ids);
  }

  void write_class(const OleFrameData& d) {
    w_.write_string(100, "AcDbOleFrame");
    w_.write_i16(70, d.ole_version);
    w_.write_i16(71, d.value_71);
    // The total in bytes, ahead of the chunks the data is split into.
    w_.write_i32(90, length_of(d.ole_data.bytes.size()));
    w_.write_binary_chunks(310, d.ole_data.bytes);
  }

  void write_class(const LayoutPrintConfigData& d) {
    w_.write_string(100, "CAcLayoutPrintConfig");
    w_.write_i32(93, d.value_93);
  }

  // Only a FORMAT entity without kept pairs comes here.
  void write_class(const FormatData&) { w_.write_string(100, "mcsDbObjectFormat"); }

  // The step is itself a variant, and only these three kinds carry values. Any other step ends
  // with the record start, and none writes a subclass marker.
  void write_class(const SequenceStep& step) {
    if (const auto* end = std::get_if<EndRepeatStep>(&step)) {
      w_.write_i16(70, end->value_70);
      w_.write_i16(71, end->value_71);
      w_.write_double(40, end->value_40);
      w_.write_double(41, end->value_41);
    } else if (const auto* load = std::get_if<LoadStep>(&step)) {
      w_.write_string(1, load->text);
    } else if (const auto* jump = std::get_if<JumpStep>(&step)) {
      w_.write_i32(90, jump->target);
    }
  }

  void write_class(const DynamicBlockEntityData& d) {
    // The angular constraint is the one kind with values to write; the others have at most their
    // marker. If its data is absent, a default-made one stands in, so the record still has its
    // full set of groups.
    if (d.kind == DynamicBlockKind::AngularConstraintParameter) {
      write_angular_constraint(d.angular_constraint ? *d.angular_constraint : AngularConstraintParameterData{});
      return;
    }
    if (auto subclass = dynamic_block_entity_subclass(d.kind)) w_.write_string(100, *subclass);
  }

  // The constraint parameter part comes before this class's own marker, and the values follow it.
  // The marker is dereferenced unchecked, which relies on this kind having an entry in
  // kDynamicBlockSubclasses.
  void write_angular_constraint(const AngularConstraintParameterData& d) {
    write_block_constraint_parameter(w_, constraint_parameter_part(d));
    w_.write_string(100, *dynamic_block_entity_subclass(DynamicBlockKind::AngularConstraintParameter));
    // The three texts of the array part ways here: the third is the description of the value set,
    // while the first two go out as 305 and 306. The 128 values are minimum, maximum and
    // increment, in that order. Designated initialisers must follow the order in which the members
    // are declared.
    const BlockParamValueSetPart values{.description = d.texts_305[2],
                                        .flags = d.value_96,
                                        .minimum = d.values_128[0],
                                        .maximum = d.values_128[1],
                                        .increment = d.values_128[2],
                                        .values = d.values_131};
    write_block_angular_constraint_values(w_, {.point_1011 = d.point_1011,
                                               .point_1012 = d.point_1012,
                                               .text_305 = d.texts_305[0],
                                               .text_306 = d.texts_305[1],
                                               .value_140 = d.value_140,
                                               .flag_280 = d.flag_280,
                                               .value_set = values});
  }

  // Reached only when reads_back_by_class_name holds, so there is no raw data to write. If that
  // test were loosened, raw data would be lost here without notice.
  void write_class(const RegisteredClassData& d) {
    write_group_value_list(w_, d.payload.entries);
    write_typed_handle_list(w_, d.object_ids);
  }

  DxfSectionWriter& s_;
  DxfStreamWriter& w_;
  const ExtendedEntity& e_;
  Handle owner_;
};

}  // namespace

void write_entity_record(DxfSectionWriter& s, const ExtendedEntity& e, Handle owner) {
  ExtendedEntityWriter(s, e, owner).write();
}

}  // namespace zaruziru
