#pragma once

// The gathering of one object's pairs that the family readers share: the common data (own handle,
// owner, reactors, extension dictionary) is taken by the family's rules, every other pair is handed
// to the family's value store with the subclass marker in force.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "zaruziru/basic_types/cad_error.hpp"
#include "zaruziru/basic_types/handle.hpp"
#include "zaruziru/io/dxf/reader/dxf_pair.hpp"
#include "zaruziru/io/dxf/reader/record_pairs.hpp"
#include "zaruziru/objects/cad_object.hpp"

namespace zaruziru::object_reading {

struct FamilyCommonData {
  Handle handle;
  Handle owner;
  std::vector<Handle> reactors;
  std::optional<Handle> xdictionary;
};

// Which group 5 gives the own handle: the first that holds a handle (a later 5 is an ordinary pair),
// or every one, the last winning.
enum class FamilyHandleRule : std::uint8_t { FirstValid, Last };

// Which group 330 is the owner: always the first one that the rule accepts; later ones are ordinary.
enum class FamilyOwnerRule : std::uint8_t {
  OutsideGroup,                // no application group open (render and linestyle families)
  BeforeMarker,                // no group 100 read yet (dynamic-block family)
  OutsideGroupAndBeforeMarker  // both (associative family)
};

struct FamilyRules {
  FamilyHandleRule handle = FamilyHandleRule::FirstValid;
  FamilyOwnerRule owner = FamilyOwnerRule::OutsideGroup;
};

inline constexpr FamilyRules kRenderFamilyRules{FamilyHandleRule::FirstValid, FamilyOwnerRule::OutsideGroup};
inline constexpr FamilyRules kDynamicBlockFamilyRules{FamilyHandleRule::Last, FamilyOwnerRule::BeforeMarker};
inline constexpr FamilyRules kAssocFamilyRules{FamilyHandleRule::Last, FamilyOwnerRule::OutsideGroupAndBeforeMarker};

inline constexpr std::string_view kReactorsGroupName = "{ACAD_REACTORS";
inline constexpr std::string_view kXDictionaryGroupName = "{ACAD_XDICTIONARY";

// Reads the object's pairs up to the next group 0 pair (pushed back) or the end of the stream.
// `store(marker, pair)` receives every pair the common data does not take: data codes, a 5 or 330
// the rules leave, pairs inside other application groups, extended data. Group 100 and 102 pairs
// are never stored. A read error is returned at once.
template <class Store>
CadResult<FamilyCommonData> gather_family_pairs(DxfStreamReader& stream, FamilyRules rules, Store&& store) {
  FamilyCommonData common;
  std::string marker;
  std::optional<std::string> group;
  bool owner_taken = false;
  auto read = read_record_pairs(stream, [&](const DxfPair& pair) {
    switch (pair.raw_code) {
      case 5:
        if (rules.handle == FamilyHandleRule::Last) {
          common.handle = parse_handle_text(pair.value_text());
          return;
        }
        if (common.handle.is_null()) {
          // A text that is no handle leaves 0, so that the next 5 is tried.
          common.handle = parse_handle_text(pair.value_text());
          return;
        }
        break;
      case 100:
        marker = pair.value_text();
        return;
      case 102:
        if (pair.value_text() == "}")
          group.reset();
        else
          group = pair.value_text();
        return;
      case 330: {
        if (group && *group == kReactorsGroupName) {
          common.reactors.push_back(parse_handle_text(pair.value_text()));
          return;
        }
        const bool outside_group = !group.has_value();
        const bool before_marker = marker.empty();
        bool accepts = false;
        switch (rules.owner) {
          case FamilyOwnerRule::OutsideGroup: accepts = outside_group; break;
          case FamilyOwnerRule::BeforeMarker: accepts = before_marker; break;
          case FamilyOwnerRule::OutsideGroupAndBeforeMarker: accepts = outside_group && before_marker; break;
        }
        if (!owner_taken && accepts) {
          common.owner = parse_handle_text(pair.value_text());
          owner_taken = true;
          return;
        }
        break;
      }
      case 360:
        if (group && *group == kXDictionaryGroupName) {
          common.xdictionary = parse_handle_text(pair.value_text());
          return;
        }
        break;
      default: break;
    }
    store(std::string_view(marker), pair);
  });
  if (!read) return std::unexpected(std::move(read.error()));
  return common;
}

// Copies the common data into the object the family reader returns.
inline void apply_family_common(CadObject& object, FamilyCommonData&& common) {
  object.handle = common.handle;
  object.owner_handle = common.owner;
  object.reactors = std::move(common.reactors);
  object.xdictionary_handle = common.xdictionary;
}

}  // namespace zaruziru::object_reading
