// Complex linestyles: the definition and its five component kinds.
#include "zaruziru/io/dwg/dwg_stream_writers/object_writer/linestyle_records.hpp"

#include "zaruziru/io/dwg/dwg_stream_writers/object_writer/kept_records.hpp"
#include "zaruziru/io/dwg/dwg_stream_writers/object_writer/object_writer.hpp"

namespace zaruziru {

namespace {

// Indexed by the position of the held type in the component's kind variant, so the names must stay
// in the order of that variant's types. Moving or adding a type there without changing this list
// gives records another kind's class name.
constexpr std::string_view kComponentClassNames[] = {"LSSYMBOLCOMPONENT", "LSCOMPOUNDCOMPONENT",
                                                     "LSSTROKEPATTERNCOMPONENT", "LSPOINTCOMPONENT",
                                                     "LSINTERNALCOMPONENT"};

// The bytes go out in stored order with no length before them.
void write_identifier(BitWriter& d, const LinestyleIdentifier& id) {
  for (std::uint8_t b : id) d.write_byte(b);
}

// Shared by the stroke pattern and internal components, so a change of order here changes both
// records.
void write_stroke_pattern(BitWriter& d, const LSStrokePattern& p) {
  d.write_bit(p.flag_290);
  d.write_bit(p.flag_291);
  d.write_bit_long(p.int_92);
  d.write_bit_double(p.real_41);
  d.write_bit_double(p.real_42);
  // The field holds two bits, so higher bits are dropped: a value of 5 goes out as 1.
  d.write_2bits(static_cast<std::uint8_t>(p.byte_281 & 0x3));
  // With no strokes, the count 0 ends the pattern.
  d.write_bit_long(static_cast<std::int32_t>(p.strokes.size()));
  for (const LSStroke& s : p.strokes) {
    for (bool f : {s.is_dash, s.flag_293, s.flag_294, s.flag_295, s.flag_296}) d.write_bit(f);
    d.write_bit_double(s.length);
    d.write_bit_double(s.real_44);
    d.write_bit_double(s.real_45);
    d.write_bit_long(s.int_94);
    d.write_bit_long(s.int_95);
  }
}

// Values go to the record's data and the reference to its separate handle stream, so order matters
// only within each stream.
void write_definition(DwgObjectWriter& w, const LSDefinition& def, Handle owner) {
  BitWriter& d = w.record().data;
  w.write_text(def.text, owner);
  d.write_bit_long(def.int_90);
  d.write_bit_long(def.int_91);
  write_identifier(d, def.identifier);
  d.write_bit(def.flag_290);
  d.write_bit_double(def.real_40);
  d.write_bit_double(def.real_41);
  d.write_bit_long(def.int_92);
  for (bool f : {def.flag_291, def.flag_292, def.flag_293, def.flag_294}) d.write_bit(f);
  w.record().handles.write_handle(5, def.handle_340);
}

// Writes the part common to all kinds, then the fields of the kind held. The type number goes
// ahead of the fields whose layout depends on it.
void write_component(DwgObjectWriter& w, const LSComponent& c, Handle owner) {
  BitWriter& d = w.record().data;
  BitWriter& h = w.record().handles;
  w.write_text(c.text, owner);
  d.write_bit_long(c.int_90);
  d.write_bit_long(ls_component_type_number(c.kind));
  write_identifier(d, c.identifier);
  d.write_bit_double(c.real_40);
  d.write_byte(c.byte_280);
  // The chain has no final else: a kind without a branch would compile and write nothing past the
  // common part.
  std::visit(
      [&](const auto& kind) {
        using T = std::decay_t<decltype(kind)>;
        if constexpr (std::is_same_v<T, LSSymbolComponent>) {
          d.write_bit_double(kind.real_41);
          d.write_bit_double(kind.real_42);
          d.write_bit(kind.flag_290);
          d.write_bit(kind.flag_291);
          h.write_handle(5, kind.handle_340);
        } else if constexpr (std::is_same_v<T, LSCompoundComponent>) {
          // All the members' doubles, then all their handles in the same order.
          d.write_bit_long(static_cast<std::int32_t>(kind.entries.size()));
          for (const LSCompoundEntry& e : kind.entries) d.write_bit_double(e.real_41);
          for (const LSCompoundEntry& e : kind.entries) h.write_handle(5, e.handle_340);
        } else if constexpr (std::is_same_v<T, LSStrokePatternComponent>) {
          write_stroke_pattern(d, kind.pattern);
        } else if constexpr (std::is_same_v<T, LSPointComponent>) {
          d.write_bit_long(static_cast<std::int32_t>(kind.entries.size()));
          for (const LSPointEntry& e : kind.entries) {
            for (bool f : {e.flag_290, e.flag_291, e.flag_292, e.flag_293, e.flag_294, e.flag_295}) d.write_bit(f);
            d.write_bit_long(e.int_92);
            d.write_bit_long(e.int_94);
            d.write_bit_long(e.int_95);
            d.write_bit_double(e.real_41);
            d.write_bit_double(e.real_42);
            d.write_bit_double(e.real_43);
            d.write_bit_long(e.int_96);
          }
          // The component's own handle comes before those of its points: two points give
          // handle_340, then the first and the second handle_341. The point handles follow entry
          // order, which is all that ties them to their data.
          h.write_handle(5, kind.handle_340);
          for (const LSPointEntry& e : kind.entries) h.write_handle(5, e.handle_341);
        } else if constexpr (std::is_same_v<T, LSInternalComponent>) {
          // The same pattern layout as a stroke pattern component, followed by four fields of its
          // own.
          write_stroke_pattern(d, kind.pattern);
          d.write_bit_long(kind.int_96);
          d.write_bit_long(kind.int_97);
          d.write_bit(kind.flag_297);
          d.write_bit_long(kind.int_98);
        }
      },
      c.kind);
}

}  // namespace

std::string_view linestyle_record_class_name(const LineStyleObject& object) {
  // Raw data is tested first, as in write_linestyle_body, so the class name and the body come from
  // the same source.
  if (object.raw_data) return object.class_name;
  if (const auto* component = std::get_if<LSComponent>(&object.data)) return kComponentClassNames[component->kind.index()];
  return "LSDEFINITION";
}

// Raw data wins over the parsed variant. Otherwise the variant must hold a definition or a
// component, since std::get throws for anything else.
void write_linestyle_body(DwgObjectWriter& w, const LineStyleObject& object) {
  if (object.raw_data) return write_raw_object_data(w, *object.raw_data, object.raw_texts, object.object_references);
  if (const auto* definition = std::get_if<LSDefinition>(&object.data)) write_definition(w, *definition, object.handle);
  else write_component(w, std::get<LSComponent>(object.data), object.handle);
}

}  // namespace zaruziru
