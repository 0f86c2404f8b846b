#pragma once

// The object property inspector's data: labelled rows of a drawing's non-graphical objects,
// grouped under titles, and the handle lists the lighting code of the views looks up.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "zaruziru/basic_types/handle.hpp"
#include "scene/shared_handle_set.hpp"

namespace vorn::scene {

using zaruziru::Handle;

// The section key every inspector row carries.
inline constexpr std::string_view kObjectDataSection = "dwg_object_data";

// One labelled row. The inspector only ever produces text values.
struct ObjectProperty {
  std::string label;
  std::string value;
  std::string_view section = kObjectDataSection;

  bool operator==(const ObjectProperty&) const = default;
};

struct ObjectPropertyGroup {
  std::string title;
  std::vector<ObjectProperty> properties;

  bool operator==(const ObjectPropertyGroup&) const = default;
};

// The groups of one document in display order.
using ObjectPropertyList = std::vector<ObjectPropertyGroup>;

using SharedHandles = std::shared_ptr<const std::vector<Handle>>;

// What the loading worker gathers once per drawing; copies share the lists. Only the light list
// changes after the load (copy on write, through SharedHandleSet).
struct DocumentObjectData {
  std::shared_ptr<const ObjectPropertyList> property_groups = std::make_shared<const ObjectPropertyList>();
  SharedHandles dynamic_block_handles = std::make_shared<const std::vector<Handle>>();
  SharedHandles assoc_handles = std::make_shared<const std::vector<Handle>>();
  SharedHandleSet light_handles;
  SharedHandles sun_handles = std::make_shared<const std::vector<Handle>>();
  SharedHandles geo_data_handles = std::make_shared<const std::vector<Handle>>();
};

}  // namespace vorn::scene
