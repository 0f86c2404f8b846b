#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "zaruziru/classes/dxf_class.hpp"
#include "zaruziru/io/dwg/dwg_stream_readers/object_reader/object_kind.hpp"

namespace zaruziru {

// What the drawing's class list says about the class numbers its records carry: one entry a
// number, in number order. The names are the list's own, which the maps share.
class ClassMaps {
 public:
  ClassMaps() = default;
  explicit ClassMaps(const DxfClassList& classes);

  // The record kind of a class numbered 500 and above whose DXF name has one (of two classes of
  // the number, the later one that has a kind).
  std::optional<dwg::ObjectKind> kind(std::uint16_t number) const;
  // The kind of a record's type code: the code itself below 500, else the kind of its class;
  // nothing for a class without a kind.
  std::optional<dwg::ObjectKind> record_kind(std::uint16_t type_code) const {
    if (type_code < dwg::object_kind::kFirstClassNumber) return type_code;
    return kind(type_code);
  }
  // Whether a class numbered 500 and above is an entity class (any class of the number).
  bool is_entity_class(std::uint16_t number) const;
  // The DXF and C++ class names of the number's last class in list order; null when no class
  // has the number.
  const std::string* dxf_name(std::uint16_t number) const;
  const std::string* impl_name(std::uint16_t number) const;
  // Whether the maps were made from a list equal to this one.
  bool made_from(const DxfClassList& classes) const { return classes_ == classes; }

 private:
  struct Numbered {
    std::uint16_t number = 0;
    bool entity = false;
    std::optional<dwg::ObjectKind> kind;
    std::size_t last = 0;  // the position of the number's last class in the list
  };
  const Numbered* find(std::uint16_t number) const;

  DxfClassList classes_;
  std::vector<Numbered> numbered_;
};

}  // namespace zaruziru
