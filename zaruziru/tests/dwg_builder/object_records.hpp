#pragma once

// Non-graphical records built for tests and run through the object half of the record decoding on
// their own: the common object data, then the body the test writes.

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "../support/dwg_record_builder.hpp"
#include "zaruziru/io/dwg/dwg_document_builder/object_record_conversion.hpp"

namespace zaruziru::builder_test {

inline constexpr CadVersion kR2004 = CadVersion::AC1018;

using testing_support::BitPacker;
using testing_support::DwgRecordParts;

// The common object data of a record: its handle, no extended data, the reactors, the owner (a soft
// pointer) and, when given, the extension dictionary. Before AC1015 the object size sits after the
// extended data.
inline DwgRecordParts object_parts(CadVersion version, std::uint16_t type, std::uint64_t handle,
                                   std::uint64_t owner = 0x0C, const std::vector<std::uint64_t>& reactors = {},
                                   std::optional<std::uint64_t> xdictionary = std::nullopt) {
  DwgRecordParts p;
  p.version = version;
  p.type = type;
  p.data.handle(0, handle).bs(0);
  if (version <= CadVersion::AC1014) {
    p.object_size_at = p.data.count;
    p.data.le(0, 4);
  }
  p.data.bl(static_cast<std::int32_t>(reactors.size()));
  if (version >= CadVersion::AC1018) p.data.bit(!xdictionary.has_value());
  if (version >= CadVersion::AC1027) p.data.bit(false);
  p.handles.handle(4, owner);
  for (std::uint64_t r : reactors) p.handles.handle(4, r);
  if (version <= CadVersion::AC1015) p.handles.handle(3, xdictionary.value_or(0));
  else if (xdictionary) p.handles.handle(3, *xdictionary);
  return p;
}

// Decodes one record with the classes and names the test sets up, into `batch`.
struct ObjectRecordRun {
  CadVersion version = CadVersion::AC1018;
  TableNameMaps names;
  DxfClassList class_list;
  ClassMaps classes;
  RecordDecodeBatch batch;

  // A class of the drawing: number, DXF name, implementing class name.
  void add_class(std::uint16_t number, std::string dxf_name, std::string impl_name = "") {
    DxfClass c(std::move(dxf_name), std::move(impl_name));
    c.class_number = static_cast<std::int16_t>(number);
    class_list.push(std::move(c));
    classes = ClassMaps(class_list);
  }

  // The object the record gave under catalog handle `handle` (null when it gave none). `kind`
  // defaults to the type code.
  ObjectPtr convert(const DwgRecordParts& parts, std::uint64_t handle, std::optional<dwg::ObjectKind> kind = std::nullopt) {
    const std::vector<std::uint8_t> record = testing_support::build_dwg_record(parts);
    ObjectsSection section = testing_support::objects_section_of(parts.version, {record});
    auto frame = DwgObjectReader::read_record_frame(section, 0);
    EXPECT_TRUE(frame.has_value());
    if (!frame) return nullptr;
    const RecordDecodeContext context{section, version_family(parts.version), parts.version, names, classes,
                                      Handle{0x1F}, Handle{0x58}};
    batch.version = parts.version;
    const CatalogEntry entry{Handle{handle}, 0, parts.type, kind.value_or(parts.type), Handle{}};
    const std::size_t before = batch.objects.size();
    convert_object_record(context, entry, frame->reader, batch);
    last = batch.objects.size() > before ? batch.objects.back().second : nullptr;
    return last;
  }

  template <class T>
  const T* convert_as(const DwgRecordParts& parts, std::uint64_t handle,
                      std::optional<dwg::ObjectKind> kind = std::nullopt) {
    convert(parts, handle, kind);
    const T* out = last ? last->get_if<T>() : nullptr;
    EXPECT_TRUE(out != nullptr) << (last ? object_kind_name(last->kind()) : "nothing");
    return out;
  }

  ObjectPtr last;
};

}  // namespace zaruziru::builder_test
