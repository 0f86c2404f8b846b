#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace zaruziru {

// Item class id of an entity class and of a non-graphical object class.
inline constexpr std::uint16_t kEntityItemClassId = 0x1F2;
inline constexpr std::uint16_t kObjectItemClassId = 0x1F3;

// One registered class of a drawing (CLASSES section of DXF, AcDb:Classes of DWG).
struct DxfClass {
  std::string dxf_name;                                   // DXF 1
  std::string cpp_class_name;                             // DXF 2
  std::string application_name = "ObjectDBX Classes";     // DXF 3
  std::int32_t instance_count = 0;                        // DXF 91
  // Read from DWG AC1018 and later.
  std::int32_t dwg_version = 0;
  std::int32_t maintenance_version = 0;
  // The two further numbers of a DWG class record, carried unchanged.
  std::int32_t extra_value_1 = 0;
  std::int32_t extra_value_2 = 0;
  // DXF 90. Files hold values past 16 bits (-64511 for 0x0401 with the high bits set); DXF keeps
  // them whole, DWG's 16-bit field takes the low 16 bits.
  std::int32_t proxy_flags = 0;
  // Tags DWG records of this class; 500 and up. 0 means "assign on adding".
  std::int16_t class_number = 0;
  std::uint16_t item_class_id = kObjectItemClassId;
  bool was_a_proxy = false;                               // DXF 280
  bool is_an_entity = false;                              // DXF 281

  DxfClass() = default;
  DxfClass(std::string dxf_name_, std::string cpp_class_name_)
      : dxf_name(std::move(dxf_name_)), cpp_class_name(std::move(cpp_class_name_)) {}
  static DxfClass new_named(std::string_view dxf_name, std::string_view cpp_class_name) {
    return DxfClass(std::string(dxf_name), std::string(cpp_class_name));
  }

  bool operator==(const DxfClass&) const = default;
};

// The drawing's classes in insertion order (the order writers emit them) with an index by the
// upper-cased DXF name (full Unicode upper-casing).
//
// Copies share one list until either side changes it: every new document starts from the same
// default classes and the DWG writer copies documents, so a copy costs no more than a pointer.
class DxfClassList {
 public:
  // The class whose upper-cased DXF name equals the upper-cased name.
  const DxfClass* get(std::string_view name) const;
  DxfClass* get_mut(std::string_view name);
  bool contains(std::string_view name) const;

  // Adds the class, or, when one of that name exists, only copies its instance count over. A class
  // without a DXF name is always added, and not indexed. A class number below 500 becomes 500 plus
  // the number of classes already listed.
  void add_if_absent(DxfClass c);
  // The rows of a file's CLASSES section, in file order. They come first and are numbered from 500
  // in that order, as the file's proxies count them; a row replaces the values of the listed class
  // of its name, a repeated name only updates the instance count. The listed classes the file
  // lacks follow, numbered on.
  void take_file_classes(std::vector<DxfClass> rows);
  // Appends without any check; a later class of the same name takes over the index entry.
  void push(DxfClass c);
  // Gives each class numbered below 500, in list order, the next number after `highest`; returns the
  // last number given (`highest` when every class has its number).
  std::int16_t number_unnumbered(std::int16_t highest);
  // Appends the 260 default classes, skipping names already listed.
  void add_default_classes();

  const std::vector<DxfClass>& classes() const;
  std::size_t size() const { return classes().size(); }
  bool empty() const { return classes().empty(); }
  void clear();
  auto begin() const { return classes().begin(); }
  auto end() const { return classes().end(); }

  // The same classes in the same order, each name finding the same class; two lists that share
  // their classes compare without a look at them.
  bool operator==(const DxfClassList& other) const;

 private:
  // Hashes a key and the upper-cased name looked up alike, so that a lookup makes no string.
  struct KeyHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view key) const { return std::hash<std::string_view>{}(key); }
  };
  struct Contents {
    std::vector<DxfClass> classes;
    std::unordered_map<std::string, std::size_t, KeyHash, std::equal_to<>> index;
  };
  // The contents to change: this list's own, copied first when another list shares them.
  Contents& own();
  // add_if_absent with the upper-cased name already made.
  void add_if_absent_by_key(DxfClass c, std::string key);
  const DxfClass* find(std::string_view name) const;

  std::shared_ptr<Contents> contents_;  // none while the list is empty
};

}  // namespace zaruziru
