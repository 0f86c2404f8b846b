#pragma once

// Associative objects for the writer tests: one written and read back, and its record's groups.

#include <string>
#include <vector>

#include "object_test_support.hpp"
#include "zaruziru/objects/object_names.hpp"

namespace zaruziru::assoc_writer_test {

inline AssociativeObject assoc_object(std::string name, AssocData data) {
  AssociativeObject object;
  object.class_name = std::string(assoc_class_name(name).value_or("AcDbObject"));
  object.dxf_type_name = std::move(name);
  object.data = std::move(data);
  return object;
}

// The object, owned by the root dictionary, in a drawing of the version; its handle is set.
inline Document assoc_drawing(AssociativeObject& object, CadVersion version) {
  Document d = Document::with_version(version);
  object.handle = d.allocate_handle();
  if (object.owner_handle.is_null()) object.owner_handle = objects_test::kRoot;
  d.insert_object(object);
  return d;
}

// The object as our reader reads it back from the file written in the version and form; nullptr
// (with a test failure) when it does not come back as an associative object.
inline std::shared_ptr<const AssociativeObject> assoc_read_back(AssociativeObject object, CadVersion version,
                                                                 bool binary, const std::string& where) {
  const Document d = assoc_drawing(object, version);
  auto back = read_dxf_bytes(writer_test::file_bytes(d, binary));
  if (!back) {
    ADD_FAILURE() << where << ": " << back.error().message();
    return nullptr;
  }
  const auto* got = back->document.get_object_as<AssociativeObject>(object.handle);
  if (!got) {
    ADD_FAILURE() << where << ": the object did not come back";
    return nullptr;
  }
  return std::make_shared<AssociativeObject>(*got);
}

// The record's trimmed ASCII pairs, written in the version.
inline objects_test::Pairs assoc_record(AssociativeObject object, CadVersion version = CadVersion::AC1032) {
  const Document d = assoc_drawing(object, version);
  return objects_test::trimmed(objects_test::record_with_handle(objects_test::written_objects(d), object.handle.to_hex()));
}

}  // namespace zaruziru::assoc_writer_test
