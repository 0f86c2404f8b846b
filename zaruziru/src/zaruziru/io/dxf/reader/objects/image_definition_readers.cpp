// IMAGEDEF, IMAGEDEF_REACTOR, RASTERVARIABLES, WIPEOUTVARIABLES and the underlay definitions.
#include <cmath>

#include "zaruziru/io/dxf/reader/objects/object_reader.hpp"

namespace zaruziru::object_reading {

namespace {

// A pixel count: the fraction dropped, negative values and NaN give 0, large ones saturate.
std::uint32_t pixel_count(double v) {
  // Written as a negated comparison so that NaN, for which every ordering test is false, also ends
  // here; v <= 0.0 would let it through.
  if (!(v > 0.0)) return 0;
  // Must come before the cast, since converting a double beyond the range of the integer type is
  // undefined behaviour in C++.
  if (v >= 4294967295.0) return 4294967295u;
  return static_cast<std::uint32_t>(v);
}

// The pair loop every definition reader shares: handle, owner (the last one wins) and the kind's
// own codes.
template <class T, class Take>
CadResult<T> read_definition(DxfStreamReader& stream, T object, Take&& take) {
  // The object comes in by value with its start values already set, so fields without a pair in
  // the file keep them. Codes 5 and 330 return early and never reach take; a kind's callback
  // therefore cannot give them another meaning.
  auto read = read_object_pairs(stream, object.reactors, [&](const DxfPair& pair) {
    if (pair.raw_code == 5) return set_handle(object.handle, pair);
    if (pair.raw_code == 330) return set_handle(object.owner_handle, pair);
    take(object, pair);
  });
  if (!read) return std::unexpected(std::move(read.error()));
  return object;
}

}  // namespace

// Codes 10 and 20 hold the image size in pixels and are cut to whole numbers, so 640.7 becomes
// 640. Codes 11 and 21 hold the size of one pixel and stay real.
CadResult<ImageDefinition> read_image_definition(DxfStreamReader& stream) {
  return read_definition(stream, ImageDefinition{}, [](ImageDefinition& def, const DxfPair& pair) {
    switch (pair.raw_code) {
      case 1: def.file_name = pair.value_text(); break;
      case 90: set_int32(def.class_version, pair); break;
      case 10:
        // A value that is not a double leaves the size as it was.
        if (pair.value.is_double()) def.size_pixels[0] = pixel_count(pair.value.real);
        break;
      case 20:
        if (pair.value.is_double()) def.size_pixels[1] = pixel_count(pair.value.real);
        break;
      case 11: set_real(def.pixel_size.x, pair); break;
      case 21: set_real(def.pixel_size.y, pair); break;
      case 280: set_flag16(def.image_loaded, pair); break;
      default: break;
    }
  });
}

CadResult<ImageDefinitionReactor> read_image_definition_reactor(DxfStreamReader& stream) {
  return read_definition(stream, ImageDefinitionReactor{}, [](ImageDefinitionReactor& reactor, const DxfPair& pair) {
    if (pair.raw_code == 90) set_int32(reactor.class_version, pair);
  });
}

CadResult<RasterVariables> read_raster_variables(DxfStreamReader& stream) {
  RasterVariables start;
  // These two settings are 1 when the file has no 70 or 71 pair; units and class_version keep the
  // defaults of the type.
  start.display_frame = 1;
  start.display_quality = 1;
  return read_definition(stream, std::move(start), [](RasterVariables& v, const DxfPair& pair) {
    switch (pair.raw_code) {
      case 70: set_int16(v.display_frame, pair); break;
      case 71: set_int16(v.display_quality, pair); break;
      case 72: set_int16(v.units, pair); break;
      case 90: set_int32(v.class_version, pair); break;
      default: break;
    }
  });
}

CadResult<WipeoutVariables> read_wipeout_variables(DxfStreamReader& stream) {
  return read_definition(stream, WipeoutVariables{}, [](WipeoutVariables& v, const DxfPair& pair) {
    if (pair.raw_code == 70) set_int16(v.display_frame, pair);
  });
}

CadResult<UnderlayDefinition> read_underlay_definition(DxfStreamReader& stream, UnderlayKind kind) {
  UnderlayDefinition start;
  // The kind is not among the pairs read here, so the caller has to supply it before reading
  // starts.
  start.underlay_kind = kind;
  return read_definition(stream, std::move(start), [](UnderlayDefinition& def, const DxfPair& pair) {
    if (pair.raw_code == 1) def.file_path = pair.value_text();
    if (pair.raw_code == 2) def.name = pair.value_text();
  });
}

CadResult<ObjectPtr> read_image_definition_record(ObjectReadContext& context) {
  return share_result(read_image_definition(context.stream()));
}

CadResult<ObjectPtr> read_image_definition_reactor_record(ObjectReadContext& context) {
  return share_result(read_image_definition_reactor(context.stream()));
}

CadResult<ObjectPtr> read_raster_variables_record(ObjectReadContext& context) {
  return share_result(read_raster_variables(context.stream()));
}

CadResult<ObjectPtr> read_wipeout_variables_record(ObjectReadContext& context) {
  return share_result(read_wipeout_variables(context.stream()));
}

CadResult<ObjectPtr> read_underlay_definition_record(ObjectReadContext& context) {
  // The record name selects the kind. Any name other than the two tested below is read as Pdf, so
  // a new underlay record needs its own test here.
  UnderlayKind kind = UnderlayKind::Pdf;
  if (context.name == "DWFDEFINITION") kind = UnderlayKind::Dwf;
  if (context.name == "DGNDEFINITION") kind = UnderlayKind::Dgn;
  return share_result(read_underlay_definition(context.stream(), kind));
}

}  // namespace zaruziru::object_reading
