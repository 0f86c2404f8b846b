// ATTRIB and ATTDEF records, with the embedded multi-line text that may close them.
#include "zaruziru/io/dxf/reader/entities/core_entity_readers.hpp"
#include "zaruziru/io/dxf/reader/entities/entity_dispatch.hpp"

namespace zaruziru::entity_reading {

namespace {

// The text values, flags and justifications that ATTRIB and ATTDEF records share, with the rules of
// the attribute record: angles to radians, out-of-range justifications 0, the multi-line kind of
// group 71 only after the subclass marker "AcDbAttribute", lock position from the second 280 on.
template <class Attribute>
struct AttributeFields {
  PointAccumulator insertion;
  PointAccumulator alignment;
  PointAccumulator normal;
  bool attribute_marker = false;
  int lock_pairs = 0;

  bool take(Attribute& a, const DxfPair& pair) {
    switch (pair.raw_code) {
      case 7: a.style = pair.value_text(); return true;
      case 10: case 20: case 30: feed_point(insertion, pair); return true;
      case 11: case 21: case 31: feed_point(alignment, pair); return true;
      case 210: case 220: case 230: feed_point(normal, pair); return true;
      case 40: set_real(a.height, pair); return true;
      case 41: set_real(a.width_factor, pair); return true;
      case 50: set_angle(a.rotation, pair); return true;
      case 51: set_angle(a.oblique_angle, pair); return true;
      case 70:
        if (auto v = int16_of(pair)) {
          a.invisible = (*v & 1) != 0;
          a.constant = (*v & 2) != 0;
          a.verify = (*v & 4) != 0;
          a.preset = (*v & 8) != 0;
          a.flag_16 = (*v & 16) != 0;
          a.flag_128 = (*v & 128) != 0;
        }
        return true;
      case 71:
        if (auto v = int16_of(pair)) {
          if (!attribute_marker)
            a.generation_flags = *v;
          else if (*v == 2 || *v == 4)
            a.multiline_kind = static_cast<std::uint8_t>(*v);
          else
            a.multiline_kind.reset();
        }
        return true;
      case 72:
        if (auto v = int16_of(pair)) a.horizontal_alignment = (*v >= 0 && *v <= 5) ? static_cast<std::uint8_t>(*v) : 0;
        return true;
      case 74:
        if (auto v = int16_of(pair)) a.vertical_alignment = (*v >= 0 && *v <= 3) ? static_cast<std::uint8_t>(*v) : 0;
        return true;
      case 100:
        if (pair.value_text() == "AcDbAttribute") attribute_marker = true;
        return true;
      case 280:
        // The first 280 of the record is the attribute's version.
        if (lock_pairs++ > 0)
          if (auto v = int16_of(pair)) a.lock_position = *v != 0;
        return true;
      default: return false;
    }
  }

  void finish(Attribute& a) {
    set_point(a.insertion_point, insertion);
    set_point(a.alignment_point, alignment);
    set_point(a.normal, normal);
  }
};

// The value of an attribute in its single-line form: the writers put each line break of it as
// "\P", and the attribute is drawn with a line break there; a DWG file keeps the break itself.
std::string attribute_value_of(const DxfPair& pair, const DxfStreamReader& stream) {
  std::string value = single_line_text_of(pair, stream);
  for (std::size_t at = value.find("\\P"); at != std::string::npos; at = value.find("\\P", at + 1))
    value.replace(at, 2, "\n");
  return value;
}

}  // namespace

CadResult<std::string> read_embedded_text(DxfStreamReader& stream) {
  std::string text;
  for (;;) {
    auto next = stream.read_pair();
    if (!next) return std::unexpected(std::move(next.error()));
    if (!*next) return text;
    DxfPair& pair = **next;
    if (pair.raw_code == 0 || pair.raw_code >= 1000) {
      stream.push_back(std::move(pair));
      return text;
    }
    if (pair.raw_code == 1 || pair.raw_code == 3) text += pair.value_text();
  }
}

CadResult<AttributeEntity> read_attrib(DxfSectionReader& section) {
  AttributeEntity e;
  AttributeFields<AttributeEntity> fields;
  auto done = read_record(section, e.common, [&](const DxfPair& pair) -> CadResult<bool> {
    if (take_layer_color_weight(pair, e.common)) return true;
    switch (pair.raw_code) {
      case 1: e.value = attribute_value_of(pair, section.stream); return true;
      case 2: e.tag = pair.value_text(); return true;
      case 101: {
        auto text = read_embedded_text(section.stream);
        if (!text) return std::unexpected(std::move(text.error()));
        if (!text->empty()) e.value = std::move(*text);
        return true;
      }
      default: return fields.take(e, pair);
    }
  });
  if (!done) return std::unexpected(std::move(done.error()));
  fields.finish(e);
  return e;
}

// Reads the values an ATTRIB has as well (style, alignment, width, oblique angle, flags,
// justifications, line weight), so that a definition shows, or hides, as it was drawn.
CadResult<AttributeDefinition> read_attdef(DxfSectionReader& section) {
  AttributeDefinition e;
  e.height = 0.0;
  KeptLayerColor kept;
  AttributeFields<AttributeDefinition> fields;
  auto done = read_record(section, e.common, [&](const DxfPair& pair) -> CadResult<bool> {
    if (kept.take(pair)) return true;
    switch (pair.raw_code) {
      case 1: e.default_value = attribute_value_of(pair, section.stream); return true;
      case 2: e.tag = pair.value_text(); return true;
      case 3: e.prompt = pair.value_text(); return true;
      case 101: {
        auto text = read_embedded_text(section.stream);
        if (!text) return std::unexpected(std::move(text.error()));
        if (!text->empty()) e.default_value = std::move(*text);
        return true;
      }
      default: return fields.take(e, pair);
    }
  });
  if (!done) return std::unexpected(std::move(done.error()));
  fields.finish(e);
  kept.apply(e.common);
  return e;
}

CadResult<EntityPtr> read_attrib_record(EntityReadContext& c) { return share_result(read_attrib(c.section)); }
CadResult<EntityPtr> read_attdef_record(EntityReadContext& c) { return share_result(read_attdef(c.section)); }

}  // namespace zaruziru::entity_reading
