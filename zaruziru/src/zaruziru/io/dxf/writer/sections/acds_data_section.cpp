// The ACDSDATA section: the binary modeler data of the solids written from AC1027 on.
#include "zaruziru/io/dxf/writer/dxf_section_writer.hpp"

namespace zaruziru {

namespace {

// Group 95 names the schema the properties belong to. The 90 values 2 to 5 match the numbers that
// write_acds_attribute_schemas gives the schemas of the same attributes, so both lists must keep
// the same order.
void write_acds_schema_properties(DxfStreamWriter& w, std::int32_t index) {
  static constexpr std::string_view kIndexed[] = {"AcDbDs::TreatedAsObjectData", "AcDbDs::Legacy"};
  for (std::int32_t i = 0; i < 2; ++i) {
    w.write_string(101, "ACDSRECORD");
    w.write_i32(95, index);
    w.write_i32(90, 2 + i);
    w.write_string(2, kIndexed[i]);
    w.write_byte(280, 1);
    w.write_bool(291, true);
  }
  w.write_string(101, "ACDSRECORD");
  w.write_string(1, "AcDbDs::ID");
  w.write_i32(90, 4);
  w.write_string(2, "AcDs:Indexable");
  w.write_byte(280, 1);
  w.write_bool(291, true);
  w.write_string(101, "ACDSRECORD");
  w.write_string(1, "AcDbDs::ID");
  w.write_i32(90, 5);
  w.write_string(2, "AcDbDs::HandleAttribute");
  w.write_byte(280, 7);
  w.write_i16(282, 1);
}

// Declares two columns, the ID with 280 10 and the item with 280 15. The records in
// write_acds_data repeat these names and numbers.
void write_data_schema(DxfStreamWriter& w, std::int32_t index, std::string_view name, std::string_view item) {
  w.write_string(0, "ACDSSCHEMA");
  w.write_i32(90, index);
  w.write_string(1, name);
  w.write_string(2, "AcDbDs::ID");
  w.write_byte(280, 10);
  w.write_i32(91, 8);
  w.write_string(2, item);
  w.write_byte(280, 15);
  w.write_i32(91, 0);
  write_acds_schema_properties(w, index);
}

// The index 1 is the one each solid's record gives in its group 90.
void write_asm_data_schema(DxfStreamWriter& w) { write_data_schema(w, 1, "AcDb3DSolid_ASM_Data", "ASM_Data"); }

void write_acds_attribute_schemas(DxfStreamWriter& w) {
  struct Schema {
    std::string_view name;
    std::string_view attribute;
    std::uint8_t kind;
  };
  static constexpr Schema kSchemas[] = {
      {"AcDbDs::TreatedAsObjectDataSchema", "AcDbDs::TreatedAsObjectData", 1},
      {"AcDbDs::LegacySchema", "AcDbDs::Legacy", 1},
      {"AcDbDs::IndexedPropertySchema", "AcDs:Indexable", 1},
      {"AcDbDs::HandleAttributeSchema", "AcDbDs::HandleAttribute", 7},
  };
  // Numbering starts at 2 because 0 and 1 are taken by the thumbnail and ASM data schemas.
  for (std::int32_t i = 0; i < 4; ++i) {
    const Schema& s = kSchemas[i];
    w.write_string(0, "ACDSSCHEMA");
    w.write_i32(90, 2 + i);
    w.write_string(1, s.name);
    w.write_string(2, s.attribute);
    w.write_byte(280, s.kind);
    // Only the last schema, the handle attribute, has 91 1 and the 284 group after it.
    w.write_i32(91, i == 3 ? 1 : 0);
    if (i == 3) w.write_i16(284, 1);
  }
}

}  // namespace

CadResult<void> DxfSectionWriter::write_acds_data() {
  // Without solids the whole section is left out, schemas included.
  if (acds_solids.empty()) return status();
  DxfStreamWriter& w = writer;
  w.write_string(0, "SECTION");
  w.write_string(2, "ACDSDATA");
  w.write_i16(70, 2);
  w.write_i16(71, 2);
  write_data_schema(w, 0, "AcDb_Thumbnail_Schema", "Thumbnail_Data");
  write_asm_data_schema(w);
  write_acds_attribute_schemas(w);
  for (const auto& [handle, bytes] : acds_solids) {
    w.write_string(0, "ACDSRECORD");
    w.write_i32(90, 1);
    w.write_string(2, "AcDbDs::ID");
    w.write_byte(280, 10);
    w.write_handle(320, handle);
    w.write_string(2, "ASM_Data");
    w.write_byte(280, 15);
    // The total byte count comes first, since the data after it is split over several 310 groups.
    w.write_i32(94, static_cast<std::int32_t>(static_cast<std::uint32_t>(bytes.size())));
    w.write_binary_chunks(310, bytes);
    // A failed stream ends the loop after the current record, and ENDSEC is not attempted.
    if (!w.ok()) return status();
  }
  w.write_string(0, "ENDSEC");
  return status();
}

}  // namespace zaruziru
