#pragma once

// Small documents for the inspector tests: a drawing with nothing in it, and helpers that store
// objects of the render family under chosen handles.

#include <memory>
#include <utility>

#include "zaruziru/document/document.hpp"
#include "zaruziru/entities/records.hpp"
#include "zaruziru/objects/render_viewrep_records.hpp"

namespace vorn::scene::test_support {

inline zaruziru::Document empty_document() {
  zaruziru::Document document;
  document.objects.clear();
  document.entities.clear();
  document.entity_index = {};
  document.layers.clear();
  document.block_records.clear();
  document.dgn_linestyle_definitions.clear();
  document.dgn_linestyle_components.clear();
  return document;
}

template <class Kind>
void insert_render_object(zaruziru::Document& document, std::uint64_t handle, Kind kind) {
  zaruziru::MiscObjectRecord record;
  record.handle = zaruziru::Handle{handle};
  zaruziru::RenderViewRepData data{std::move(kind)};
  // The kinds of the union stand in the order of the family's kind numbers.
  record.value.kind = static_cast<zaruziru::MiscObjectKind>(data.value.index());
  record.value.data = zaruziru::RenderViewRepDataBox(std::move(data));
  document.insert_object(std::move(record));
}

template <class Record>
Record& insert_object(zaruziru::Document& document, std::uint64_t handle, Record record = {}) {
  record.handle = zaruziru::Handle{handle};
  return document.insert_object(std::move(record));
}

inline void add_light_entity(zaruziru::Document& document, std::uint64_t handle) {
  zaruziru::Light light;
  light.common.handle = zaruziru::Handle{handle};
  document.add_entity_keep_handle(std::make_shared<zaruziru::Light>(std::move(light)));
}

}  // namespace vorn::scene::test_support
