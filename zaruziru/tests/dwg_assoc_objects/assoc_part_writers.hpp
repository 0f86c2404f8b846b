#pragma once

// Writers of the parts the associative layouts share, for building record bodies in the tests.

#include <cstdint>
#include <initializer_list>
#include <variant>
#include <string_view>
#include <utility>

#include "class_record.hpp"
#include "zaruziru/io/dwg/dwg_stream_readers/object_reader/objects/associative_objects.hpp"

namespace zaruziru::testing_support {

// The action part: class version, values 1 to 3, owned handle 0x31, soft pointer 0x30; the
// dependencies as (owned, handle); from class version 2 on, the owned handles and no value
// parameters.
inline void put_action_data(EntityBody& b, std::int16_t class_version,
                            std::initializer_list<std::pair<bool, std::uint64_t>> dependencies = {},
                            std::initializer_list<std::uint64_t> owned = {}) {
  b.data.bs(static_cast<std::uint16_t>(class_version)).bl(1);
  b.handle(0x30).handle(0x31);
  b.data.bl(2).bl(3).bl(static_cast<std::int32_t>(dependencies.size()));
  for (const auto& [is_owned, handle] : dependencies) {
    b.data.bit(is_owned);
    b.handle(handle);
  }
  if (class_version < 2) return;
  b.data.bs(0).bl(static_cast<std::int32_t>(owned.size()));
  for (std::uint64_t h : owned) b.handle(h);
  b.data.bs(0).bl(0);
}

// The dependency part with the given name (none when empty) and handles 0x40 to 0x43.
inline void put_dependency_data(EntityBody& b, std::string_view name = "") {
  b.data.bs(2).bl(7).bit(true).bit(false).bit(true).bit(false).bl(8);
  b.handle(0x40);
  b.data.bit(!name.empty());
  if (!name.empty()) b.text(name);
  b.handle(0x41).handle(0x42).handle(0x43);
  b.data.bl(9);
}

// The head of an action parameter: class version 1, from AC1027 the value 5, the name.
inline void put_param_head(EntityBody& b, std::string_view name) {
  b.data.bs(1);
  if (b.version >= CadVersion::AC1027) b.data.bl(5);
  b.text(name);
}

// The single-dependency part: the head, value 6, dependency 0x50, closing value 7.
inline void put_dependency_param(EntityBody& b, std::string_view name = "p") {
  put_param_head(b, name);
  b.data.bl(6);
  b.handle(0x50);
  b.data.bl(7);
}

// The compound part: the head, 16-bit values 2 and 3, the handles.
inline void put_compound_param(EntityBody& b, std::initializer_list<std::uint64_t> handles) {
  put_param_head(b, "c");
  b.data.bs(2).bs(3).bl(static_cast<std::int32_t>(handles.size()));
  for (std::uint64_t h : handles) b.handle(h);
}

// The action-body part of AC1024 and earlier: values 1 and 2, the handles, value 3, no value
// parameters.
inline void put_action_body_data(EntityBody& b, std::initializer_list<std::uint64_t> handles = {}) {
  if (b.version >= CadVersion::AC1027) return;
  b.data.bl(1).bl(2).bl(static_cast<std::int32_t>(handles.size()));
  for (std::uint64_t h : handles) b.handle(h);
  b.data.bl(3).bl(0);
}

// Decodes the record of `body` as the associative class `class_name`, whose record is a T.
template <class T>
Decoded<T> decode_assoc_as(const EntityBody& body, std::string_view class_name) {
  return decode_class_record(body, [&](DwgObjectReader& r) {
    auto object = read_associative_object(r, class_name, r.family(), r.version);
    EXPECT_TRUE(object.has_value()) << class_name;
    return object && std::holds_alternative<T>(object->data) ? std::get<T>(object->data) : T{};
  });
}

// As decode_assoc_as, with what the record holds beyond the document's record, a Rest.
template <class T, class Rest>
Decoded<std::pair<T, Rest>> decode_assoc_rest(const EntityBody& body, std::string_view class_name) {
  return decode_class_record(body, [&](DwgObjectReader& r) {
    auto object = read_associative_object(r, class_name, r.family(), r.version);
    EXPECT_TRUE(object.has_value()) << class_name;
    const bool held = object && std::holds_alternative<T>(object->data) && std::holds_alternative<Rest>(object->rest);
    EXPECT_TRUE(held) << class_name;
    return held ? std::pair{std::get<T>(object->data), std::get<Rest>(object->rest)} : std::pair<T, Rest>{};
  });
}

}  // namespace zaruziru::testing_support
