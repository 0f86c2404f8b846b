// Records the document carries as data (proxies, registered classes, records kept as read) written
// as DWG and read back by our own reader.
#include <gtest/gtest.h>

#include "zaruziru/embedded/proxy_payload/registered_class_payload.hpp"
#include "zaruziru/entities/records/extended.hpp"
#include "zaruziru/objects/dictionary_objects.hpp"
#include "zaruziru/objects/family_objects.hpp"
#include "round_trip_support.hpp"
#include "../support/test_drawings.hpp"
#include "checksum_verifier.hpp"

namespace zaruziru {
namespace {

using test_support::fault_notes;
using test_support::write_and_read;

constexpr CadVersion kAllVersions[] = {CadVersion::AC1012, CadVersion::AC1014, CadVersion::AC1015, CadVersion::AC1018,
                                       CadVersion::AC1021, CadVersion::AC1024, CadVersion::AC1027, CadVersion::AC1032};

// A class numbered above every class the document has.
DxfClass new_class(const Document& d, std::string_view dxf_name, std::string_view cpp_name, bool entity = false) {
  DxfClass c = DxfClass::new_named(dxf_name, cpp_name);
  std::int16_t highest = 499;
  for (const DxfClass& other : d.classes) highest = std::max(highest, other.class_number);
  c.class_number = static_cast<std::int16_t>(highest + 1);
  c.is_an_entity = entity;
  if (entity) c.item_class_id = kEntityItemClassId;
  return c;
}

ChunkedData bits_of(std::vector<std::uint8_t> bytes, std::uint32_t bit_count) {
  return split_binary_chunks(bytes, bit_count, 1);
}

void expect_clean(const test_support::RoundTrip& r) {
  test_support::expect_clean_read(r, test_support::verify_checksums(r.bytes));
}

std::string write_notes(const DwgWriteReport& report) {
  std::string out;
  for (const auto& n : report.notes.entries()) out += n.message + "\n";
  return out;
}

template <class T>
std::vector<const T*> objects_of(const Document& d) {
  std::vector<const T*> out;
  for (const auto& [h, o] : d.objects)
    if (const T* t = o->template get_if<T>()) out.push_back(t);
  return out;
}

template <class T>
std::vector<const T*> entities_of(const Document& d) {
  std::vector<const T*> out;
  for (const EntityPtr& e : d.entities)
    if (const T* t = e->template get_if<T>()) out.push_back(t);
  return out;
}

TEST(KeptObjectRecords, ProxyObjectComesBackInEveryVersion) {
  for (CadVersion version : kAllVersions) {
    SCOPED_TRACE(std::string(code_text(version)));
    Document d = Document::with_version(version);
    const DxfClass c = new_class(d, "ZZ_GADGET", "ZzGadget");
    d.classes.push(c);
    ProxyObject proxy;
    proxy.handle = d.allocate_handle();
    proxy.application_class_id = c.class_number;
    proxy.drawing_version = 27;
    proxy.maintenance_version = 3;
    proxy.data_written_as_dxf = true;
    // Thirteen bits: the last byte is only partly used.
    proxy.data = bits_of({0xA5, 0xF8}, 13);
    // Bits of the string stream behind the class name (from AC1021).
    proxy.second_data = bits_of({0x3C, 0x80}, 10);
    proxy.object_references = {{Handle{0x10}, ReferenceKind::HardPointer}, {Handle{0x11}, ReferenceKind::SoftOwner}};
    const Handle h = proxy.handle;
    d.insert_object(std::make_shared<ProxyObject>(proxy));

    const auto r = write_and_read(d);
    expect_clean(r);
    const ProxyObject* back = r.document.get_object_as<ProxyObject>(h);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->application_class_id, c.class_number);
    // The class name travels from AC1018 on: an empty one takes the DXF name of the class of that number.
    EXPECT_EQ(back->class_name, version >= CadVersion::AC1018 ? "ZZ_GADGET" : "");
    EXPECT_EQ(back->drawing_version, 27u);
    EXPECT_EQ(back->maintenance_version, 3u);
    EXPECT_EQ(back->data_written_as_dxf, version >= CadVersion::AC1015);
    EXPECT_EQ(back->object_references, proxy.object_references);
    const std::vector<std::uint8_t> data = join_binary_chunks(back->data);
    ASSERT_GE(back->data.total_bit_count, 13u);
    ASSERT_GE(data.size(), 2u);
    EXPECT_EQ(data[0], 0xA5);
    EXPECT_EQ(data[1] & 0xF8, 0xF8);
    if (version >= CadVersion::AC1021) {
      // The class name is not kept a second time among those bits.
      EXPECT_EQ(back->second_data.total_bit_count, 10u);
      EXPECT_EQ(join_binary_chunks(back->second_data), (std::vector<std::uint8_t>{0x3C, 0x80}));
    }
    // The proxy read back saves the same record again.
    EXPECT_EQ(write_and_read(r.document).bytes, r.bytes);
  }
}

TEST(KeptObjectRecords, DataBitsBeyondTheBytesAreZero) {
  // A bit count larger than the bytes: the bits past them are written as zeros.
  Document d = Document::with_version(CadVersion::AC1018);
  ProxyObject proxy;
  proxy.handle = d.allocate_handle();
  proxy.application_class_id = 499;
  proxy.data.total_bit_count = 24;
  proxy.data.chunks.push_back(DataChunk{{0xFF}, 0, 0, 8});
  const Handle h = proxy.handle;
  d.insert_object(std::make_shared<ProxyObject>(proxy));
  const auto r = write_and_read(d);
  expect_clean(r);
  const ProxyObject* back = r.document.get_object_as<ProxyObject>(h);
  ASSERT_NE(back, nullptr);
  const std::vector<std::uint8_t> data = join_binary_chunks(back->data);
  ASSERT_GE(data.size(), 3u);
  EXPECT_EQ(data[0], 0xFF);
  EXPECT_EQ(data[1], 0x00);
  EXPECT_EQ(data[2], 0x00);
}

// An object of a registered class from a DXF file travels as a proxy whose data is the round-trip
// payload; it comes back with its names and values.
TEST(KeptObjectRecords, RegisteredClassObjectTravelsAsAPayloadProxy) {
  for (CadVersion version : kAllVersions) {
    SCOPED_TRACE(std::string(code_text(version)));
    Document d = Document::with_version(version);
    UnknownObject object;
    object.handle = d.allocate_handle();
    object.form = UnknownObjectForm::Typed;
    object.type_name = "ZZ_SETTINGS";
    object.class_name = "ZzSettings";
    object.values = {RegisteredClassEntry{"ZzSettings", 1, std::string("abc")},
                     RegisteredClassEntry{"ZzSettings", 90, std::int32_t{77}},
                     RegisteredClassEntry{"ZzSettings", 40, 2.5}};
    const Handle h = object.handle;
    d.insert_object(std::make_shared<UnknownObject>(object));

    const auto r = write_and_read(d);
    expect_clean(r);
    EXPECT_EQ(write_notes(r.report), "");
    const UnknownObject* back = r.document.get_object_as<UnknownObject>(h);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->type_name, "ZZ_SETTINGS");
    EXPECT_EQ(back->class_name, "ZzSettings");
    EXPECT_EQ(back->values, object.values);
  }
}

// A record kept as read goes back unchanged into a file of its own version and is left out of any
// other, with a note; the dictionary entry naming it goes with it.
TEST(KeptObjectRecords, RecordBytesKeptForTheirOwnVersionOnly) {
  Document d = Document::with_version(CadVersion::AC1018);
  // A registered-class object the reader has no decoder for comes back as its record's bytes.
  d.classes.push(new_class(d, "ZZ_OPAQUE", "ZzOpaque"));
  UnknownObject object;
  object.handle = d.allocate_handle();
  object.form = UnknownObjectForm::Typed;
  object.type_name = "ZZ_OPAQUE";
  object.class_name = "ZzOpaque";
  object.values = {RegisteredClassEntry{"ZzOpaque", 70, std::int16_t{4}}};
  const Handle h = object.handle;
  d.insert_object(std::make_shared<UnknownObject>(object));
  const auto first = write_and_read(d);
  expect_clean(first);
  const UnknownObject* kept = first.document.get_object_as<UnknownObject>(h);
  ASSERT_NE(kept, nullptr);

  // Now a record with bytes of AC1018: a copy whose bytes are what the second read keeps.
  Document again = first.document;
  const auto second = write_and_read(again);
  expect_clean(second);
  const UnknownObject* back = second.document.get_object_as<UnknownObject>(h);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->values, object.values);
  EXPECT_EQ(*write_dwg_bytes(again), *write_dwg_bytes(second.document));

  // Bytes of another version: no record (left out with a note).
  UnknownObject foreign;
  foreign.handle = d.allocate_handle();
  foreign.type_name = "ZZ_OPAQUE";
  foreign.raw_bytes = std::vector<std::uint8_t>{0x40, 0x7D, 0x00, 0x01};
  foreign.source_version = static_cast<std::uint8_t>(CadVersion::AC1024);
  const Handle foreign_handle = foreign.handle;
  Document with_foreign = Document::with_version(CadVersion::AC1018);
  with_foreign.insert_object(std::make_shared<UnknownObject>(foreign));
  const auto third = write_and_read(with_foreign);
  expect_clean(third);
  EXPECT_EQ(third.document.get_object(foreign_handle), nullptr);
  EXPECT_NE(write_notes(third.report).find("left out"), std::string::npos);
}

// A record kept as read that refers to a handle the write has no record for: that reference is
// written as null, the rest of the record as it was, and a note tells. The kept record is the body
// of a DICTIONARYVAR record of an AC1015 file, owned by a dictionary the document no longer has.
TEST(KeptObjectRecords, ReferenceToARecordNotWrittenBecomesNull) {
  Document source = Document::with_version(CadVersion::AC1015);
  Dictionary* root = source.get_object_as_mut<Dictionary>(source.header.named_objects_dictionary_handle);
  ASSERT_NE(root, nullptr);
  auto owner = std::make_shared<Dictionary>();
  owner->handle = source.allocate_handle();
  owner->owner_handle = root->handle;
  root->entries.push_back(NamedHandle{"ZZ_VARIABLES", owner->handle});
  DictionaryVar var("ZZ_VALUE", "7");
  var.handle = source.allocate_handle();
  var.owner_handle = owner->handle;
  owner->entries.push_back(NamedHandle{"ZZ_VALUE", var.handle});
  source.insert_object(owner);
  source.insert_object(std::make_shared<DictionaryVar>(var));
  const auto written = write_and_read(source);
  expect_clean(written);
  std::vector<std::uint8_t> body;
  for (const auto& [h, bytes] : test_support::objects_section_records(written.bytes)) {
    if (h != var.handle) continue;
    // MS: the body's size in one word, then the body and its CRC.
    ASSERT_GE(bytes.size(), 4u);
    const std::size_t size = bytes[0] | ((bytes[1] & 0x7F) << 8);
    ASSERT_EQ(bytes[1] & 0x80, 0);
    ASSERT_GE(bytes.size(), 2 + size);
    body.assign(bytes.begin() + 2, bytes.begin() + 2 + static_cast<std::ptrdiff_t>(size));
  }
  ASSERT_FALSE(body.empty());

  Document d = Document::with_version(CadVersion::AC1015);
  UnknownObject kept;
  kept.handle = var.handle;
  kept.owner_handle = owner->handle;
  kept.form = UnknownObjectForm::Raw;
  kept.type_name = "DICTIONARYVAR";
  kept.class_name = "AcDbDictionaryVar";
  kept.raw_bytes = body;
  kept.source_version = static_cast<std::uint8_t>(CadVersion::AC1015);
  d.insert_object(std::make_shared<UnknownObject>(kept));
  const auto r = write_and_read(d);
  expect_clean(r);
  EXPECT_NE(write_notes(r.report).find(fmt::format("0x{:X}: a record kept as read refers to handles without a record",
                                                   kept.handle.value)),
            std::string::npos)
      << write_notes(r.report);
  const DictionaryVar* back = r.document.get_object_as<DictionaryVar>(kept.handle);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->value, "7");
  EXPECT_EQ(back->owner_handle, Handle{});
}

// A proxy entity keeps its class id, versions, data, string data, graphics and references.
TEST(KeptEntityRecords, ProxyEntityComesBackInEveryVersion) {
  for (CadVersion version : kAllVersions) {
    SCOPED_TRACE(std::string(code_text(version)));
    Document d = Document::with_version(version);
    ProxyEntityData p;
    p.class_id = 498;
    p.class_name = "ZZ_SHAPE";
    p.format_version = 27;
    p.maintenance_version = 5;
    p.data_in_dxf_form = true;
    p.entity_data = bits_of({0x12, 0x34, 0x80}, 17);
    p.graphics = split_binary_chunks(std::vector<std::uint8_t>{1, 2, 3, 4, 5, 6, 7, 8}, 64, 0);
    p.object_ids = {ObjectIdReference{Handle{0x10}, 2}, ObjectIdReference{Handle{0x11}, 4}};
    const Handle h = *d.add_entity(ExtendedEntity(p));

    const auto r = write_and_read(d);
    expect_clean(r);
    EXPECT_EQ(write_notes(r.report), "");
    const ExtendedEntity* back = r.document.get_entity_as<ExtendedEntity>(h);
    ASSERT_NE(back, nullptr);
    const auto* q = std::get_if<ProxyEntityData>(&back->data);
    ASSERT_NE(q, nullptr);
    EXPECT_EQ(q->class_id, 498u);
    EXPECT_EQ(q->class_name, version >= CadVersion::AC1018 ? "ZZ_SHAPE" : "");
    EXPECT_EQ(q->format_version, 27u);
    EXPECT_EQ(q->maintenance_version, 5u);
    EXPECT_EQ(q->data_in_dxf_form, version >= CadVersion::AC1015);
    EXPECT_EQ(q->object_ids, p.object_ids);
    EXPECT_EQ(join_binary_chunks(q->graphics), join_binary_chunks(p.graphics));
    const std::vector<std::uint8_t> data = join_binary_chunks(q->entity_data);
    ASSERT_GE(data.size(), 3u);
    EXPECT_EQ(data[0], 0x12);
    EXPECT_EQ(data[1], 0x34);
    EXPECT_EQ(data[2] & 0x80, 0x80);
  }
}

// A registered-class entity from a DXF file travels as a proxy with the payload; one of an unknown
// class read from DWG comes back as its record's bytes, which go back unchanged into a file of the
// same version and are left out of another.
TEST(KeptEntityRecords, RegisteredClassAndUnknownEntities) {
  Document d = Document::with_version(CadVersion::AC1018);
  RegisteredClassData from_dxf;
  from_dxf.payload.first_name = "ZZ_MARK";
  from_dxf.payload.second_name = "ZzMark";
  from_dxf.payload.entries = {RegisteredClassEntry{"ZzMark", 10, 1.5}, RegisteredClassEntry{"ZzMark", 1, std::string("x")}};
  const Handle payload_handle = *d.add_entity(ExtendedEntity(from_dxf));

  d.classes.push(new_class(d, "ZZ_BLOB", "ZzBlob", true));
  RegisteredClassData from_dwg;
  from_dwg.payload.first_name = "ZZ_BLOB";
  from_dwg.payload.second_name = "ZzBlob";
  from_dwg.payload.data = bits_of({0xDE, 0xAD, 0xBE}, 22);
  const Handle blob_handle = *d.add_entity(ExtendedEntity(from_dwg));

  // The kept record is of a class no decoder reads: the read says that it is not drawn, and nothing
  // else.
  const auto unknown_blob_only = [](const test_support::RoundTrip& read) {
    EXPECT_EQ(test_support::fault_notes(read), (std::vector<std::string>{
                                                   "[Warning] 1 record named 'ZZ_BLOB' is of no kind this reader "
                                                   "knows: kept as read, not drawn"}));
    for (const auto& fault : test_support::verify_checksums(read.bytes)) ADD_FAILURE() << fault;
  };
  const auto r = write_and_read(d);
  unknown_blob_only(r);
  EXPECT_EQ(write_notes(r.report), "");
  const ExtendedEntity* payload = r.document.get_entity_as<ExtendedEntity>(payload_handle);
  ASSERT_NE(payload, nullptr);
  const auto* registered = std::get_if<RegisteredClassData>(&payload->data);
  ASSERT_NE(registered, nullptr);
  EXPECT_EQ(registered->payload.first_name, "ZZ_MARK");
  EXPECT_EQ(registered->payload.entries, from_dxf.payload.entries);

  const UnknownEntity* blob = r.document.get_entity_as<UnknownEntity>(blob_handle);
  ASSERT_NE(r.document.get_entity(blob_handle), nullptr);
  ASSERT_NE(blob, nullptr) << entity_kind_name(r.document.get_entity(blob_handle)->kind());
  EXPECT_FALSE(blob->raw_record.empty());

  // Written again as AC1018 the kept record is the same; as AC1024 it is left out with a note.
  const auto same = write_and_read(r.document);
  unknown_blob_only(same);
  const UnknownEntity* blob_again = same.document.get_entity_as<UnknownEntity>(blob_handle);
  ASSERT_NE(blob_again, nullptr);
  EXPECT_EQ(blob_again->raw_record, blob->raw_record);

  Document later = r.document;
  later.version = CadVersion::AC1024;
  const auto other = write_and_read(later);
  expect_clean(other);
  EXPECT_EQ(other.document.get_entity(blob_handle), nullptr);
  EXPECT_NE(write_notes(other.report).find("ZZ_BLOB entity has no record for this version"), std::string::npos);
  // The block no longer lists it.
  const BlockRecord* model = other.document.block_records.get("*Model_Space");
  ASSERT_NE(model, nullptr);
  EXPECT_EQ(std::count(model->entity_handles.begin(), model->entity_handles.end(), blob_handle), 0);
}

}  // namespace
}  // namespace zaruziru
