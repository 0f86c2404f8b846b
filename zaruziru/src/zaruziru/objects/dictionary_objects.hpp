#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "zaruziru/objects/cad_object.hpp"
#include "zaruziru/tables/name_lookup.hpp"

namespace zaruziru {

// DICTIONARY: a name-to-handle map that owns or references other objects.
class Dictionary : public ObjectRecord<ObjectKind::Dictionary, Dictionary> {
 public:
  // In file order; the same name may occur more than once.
  std::vector<NamedHandle> entries;
  // Names of the entries that came as hard owners (360), each at most once under ASCII folding.
  std::vector<std::string> hard_owned_names;
  std::int16_t cloning_flag = 1;  // 281
  bool hard_owner = false;        // 280

  std::string_view dxf_name() const override { return "DICTIONARY"; }
  // The first entry whose name equals the name under ASCII case folding.
  std::optional<Handle> find(std::string_view name) const { return find_named_entry_index(entries, name); }
  void add_entry(std::string name, Handle h) { entries.push_back(NamedHandle{std::move(name), h}); }
};

// ACDBDICTIONARYWDFLT: a dictionary with a default entry.
class DictionaryWithDefault : public ObjectRecord<ObjectKind::DictionaryWithDefault, DictionaryWithDefault> {
 public:
  std::vector<NamedHandle> entries;
  Handle default_entry;  // 340
  std::int16_t cloning_flag = 1;
  bool hard_owner = false;

  std::string_view dxf_name() const override { return "ACDBDICTIONARYWDFLT"; }
  std::optional<Handle> find(std::string_view name) const { return find_named_entry_index(entries, name); }
  void add_entry(std::string name, Handle h) { entries.push_back(NamedHandle{std::move(name), h}); }
};

// DICTIONARYVAR: a named drawing variable stored as text.
class DictionaryVar : public ObjectRecord<ObjectKind::DictionaryVar, DictionaryVar> {
 public:
  std::string value;       // 1
  std::string name;        // the key under which its dictionary lists it
  std::int16_t schema = 0;  // 280

  DictionaryVar() = default;
  DictionaryVar(std::string_view name_, std::string_view value_) : value(value_), name(name_) {}

  std::string_view dxf_name() const override { return "DICTIONARYVAR"; }
};

// ACDBPLACEHOLDER: nothing but its handle and owner.
class PlaceHolder : public ObjectRecord<ObjectKind::PlaceHolder, PlaceHolder> {
 public:
  std::string_view dxf_name() const override { return "ACDBPLACEHOLDER"; }
};

}  // namespace zaruziru
