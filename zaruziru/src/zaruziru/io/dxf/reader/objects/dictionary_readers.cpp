// DICTIONARY, ACDBDICTIONARYWDFLT and DICTIONARYVAR.
#include <algorithm>

#include "zaruziru/document/document.hpp"
#include "zaruziru/basic_types/unicode_text.hpp"
#include "zaruziru/io/dxf/reader/objects/object_reader.hpp"

namespace zaruziru::object_reading {

namespace {

// Removes every name equal to the given one under ASCII folding, then appends it: the list keeps
// the spelling met last.
void keep_hard_owned_name(std::vector<std::string>& names, const std::string& name) {
  std::erase_if(names, [&](const std::string& n) { return ascii_iequals(n, name); });
  names.push_back(name);
}

// The codes both dictionary kinds share: the entry name, handle, owner and the two flags.
template <class Dict>
bool take_dictionary_code(Dict& dict, std::optional<std::string>& pending_name, const DxfPair& pair) {
  switch (pair.raw_code) {
    case 3: pending_name = pair.text(); return true;
    case 5: set_handle(dict.handle, pair); return true;
    case 280:
      if (auto v = pair.value.as_i16()) dict.hard_owner = *v != 0;
      return true;
    case 281: set_int16(dict.cloning_flag, pair); return true;
    // Every valid owner pair overwrites: reactor handles before the owner pair do not stay.
    case 330: set_handle(dict.owner_handle, pair); return true;
    default: return false;
  }
}

// An entry pair (350 or 360): with a pending name, a valid handle adds the entry; an invalid one
// drops the name. Returns the name of the entry added.
template <class Dict>
std::optional<std::string> take_entry(Dict& dict, std::optional<std::string>& pending_name, const DxfPair& pair) {
  if (!pending_name) return std::nullopt;
  std::string name = std::move(*pending_name);
  pending_name.reset();
  auto h = handle_of(pair);
  if (!h) return std::nullopt;
  dict.add_entry(name, *h);
  return name;
}

CadResult<Dictionary> read_dictionary(DxfStreamReader& stream) {
  Dictionary dict;
  std::optional<std::string> pending_name;
  bool in_xdictionary = false;
  auto read = read_object_pairs(stream, dict.reactors, [&](const DxfPair& pair) {
    if (take_xdictionary_group(dict, in_xdictionary, pair)) return;
    if (take_dictionary_code(dict, pending_name, pair)) return;
    if (pair.raw_code == 350) {
      (void)take_entry(dict, pending_name, pair);
    } else if (pair.raw_code == 360) {
      if (auto name = take_entry(dict, pending_name, pair)) keep_hard_owned_name(dict.hard_owned_names, *name);
    }
  });
  if (!read) return std::unexpected(std::move(read.error()));
  return dict;
}

CadResult<DictionaryWithDefault> read_dictionary_with_default(DxfStreamReader& stream) {
  DictionaryWithDefault dict;
  std::optional<std::string> pending_name;
  bool in_xdictionary = false;
  auto read = read_object_pairs(stream, dict.reactors, [&](const DxfPair& pair) {
    if (take_xdictionary_group(dict, in_xdictionary, pair)) return;
    if (take_dictionary_code(dict, pending_name, pair)) return;
    switch (pair.raw_code) {
      case 350:
      case 360: (void)take_entry(dict, pending_name, pair); break;
      case 340:
        if (!pending_name && dict.default_entry.is_null()) set_handle(dict.default_entry, pair);
        break;
      default: break;
    }
  });
  if (!read) return std::unexpected(std::move(read.error()));
  return dict;
}

}  // namespace

CadResult<DictionaryVar> read_dictionary_variable(DxfStreamReader& stream) {
  DictionaryVar var;
  auto read = read_object_pairs(stream, var.reactors, [&](const DxfPair& pair) {
    switch (pair.raw_code) {
      case 1: var.value = pair.value_text(); break;
      case 5: set_handle(var.handle, pair); break;
      case 280: set_int16(var.schema, pair); break;
      case 330: set_handle(var.owner_handle, pair); break;
      default: break;
    }
  });
  if (!read) return std::unexpected(std::move(read.error()));
  return var;
}

CadResult<ObjectPtr> read_dictionary_record(ObjectReadContext& context) {
  return share_result(read_dictionary(context.stream()));
}

CadResult<ObjectPtr> read_dictionary_with_default_record(ObjectReadContext& context) {
  return share_result(read_dictionary_with_default(context.stream()));
}

CadResult<ObjectPtr> read_dictionary_variable_record(ObjectReadContext& context) {
  return share_result(read_dictionary_variable(context.stream()));
}

}  // namespace zaruziru::object_reading
