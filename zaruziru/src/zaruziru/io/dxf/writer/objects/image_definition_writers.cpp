// IMAGEDEF, IMAGEDEF_REACTOR, the underlay definitions, RASTERVARIABLES and WIPEOUTVARIABLES records.
#include "zaruziru/io/dxf/writer/dxf_section_writer.hpp"
#include "zaruziru/io/dxf/writer/objects/object_writer.hpp"

namespace zaruziru {

void write_object_record(ObjectSection& o, const ImageDefinition& def) {
  DxfStreamWriter& w = o.w;
  o.head("IMAGEDEF", def, ObjectHead::HeldLinks);
  w.write_string(100, "AcDbRasterImageDef");
  w.write_i32(90, def.class_version);
  w.write_string(1, def.file_name);
  w.write_double(10, static_cast<double>(def.size_pixels[0]));
  w.write_double(20, static_cast<double>(def.size_pixels[1]));
  w.write_double(11, def.pixel_size.x);
  w.write_double(21, def.pixel_size.y);
  w.write_byte(280, def.image_loaded ? 1 : 0);
  w.write_byte(281, def.resolution_unit);
}

void write_object_record(ObjectSection& o, const ImageDefinitionReactor& reactor) {
  DxfStreamWriter& w = o.w;
  o.head("IMAGEDEF_REACTOR", reactor, ObjectHead::HeldLinks);
  w.write_string(100, "AcDbRasterImageDefReactor");
  w.write_i32(90, reactor.class_version);
  // The image. A reactor read from DXF (whose reader takes the last group 330 for the owner) or from
  // DWG holds its image as its owner and no image handle of its own.
  const Handle image = reactor.image_handle.is_null() ? reactor.owner_handle : reactor.image_handle;
  if (!image.is_null()) w.write_handle(330, image);
}

void write_object_record(ObjectSection& o, const UnderlayDefinition& def) {
  DxfStreamWriter& w = o.w;
  o.head(def.dxf_name(), def, ObjectHead::HeldLinks);
  w.write_string(100, "AcDbUnderlayDefinition");
  w.write_string(1, def.file_path);
  w.write_string(2, def.name);
}

void write_object_record(ObjectSection& o, const RasterVariables& v) {
  DxfStreamWriter& w = o.w;
  o.head("RASTERVARIABLES", v, ObjectHead::HeldLinks);
  w.write_string(100, "AcDbRasterVariables");
  w.write_i32(90, v.class_version);
  w.write_i16(70, v.display_frame);
  w.write_i16(71, v.display_quality);
  w.write_i16(72, v.units);
}

void write_object_record(ObjectSection& o, const WipeoutVariables& v) {
  o.head("WIPEOUTVARIABLES", v, ObjectHead::HeldLinks);
  o.w.write_string(100, "AcDbWipeoutVariables");
  o.w.write_i16(70, v.display_frame);
}

}  // namespace zaruziru
