// A fuzzed DXF drawing read and the entities of its model space converted: culling on, a small view,
// and at most a few thousand entities, so that every case finishes quickly.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "zaruziru/io/dxf/reader/dxf_reader.hpp"
#include "scene/convert/convert_entity.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace vorn::convert;
  auto read = zaruziru::read_dxf_bytes(std::string_view(reinterpret_cast<const char*>(data), size));
  if (!read) return 0;
  const zaruziru::Document& document = read->document;
  const zaruziru::BlockRecord* model = document.block_records.get("*Model_Space");
  if (!model) return 0;
  ConvertParams params;
  params.document = &document;
  params.scale = ScaleSelection::current(document);
  params.point_budget = 200'000;
  params.instance_budget = 20'000;
  params.visit_budget = 20'000;
  std::size_t converted = 0;
  for (zaruziru::Handle h : model->entity_handles) {
    if (++converted > 2000) break;
    const zaruziru::AnyEntity* entity = document.get_entity(h);
    if (!entity) continue;
    (void)convert_entity(params, *entity);
  }
  params.view_clip = ViewRect{-100.0f, -100.0f, 100.0f, 100.0f};
  params.cull_small = true;
  params.pixel_size = 0.01f;
  converted = 0;
  for (zaruziru::Handle h : model->entity_handles) {
    if (++converted > 2000) break;
    if (const zaruziru::AnyEntity* entity = document.get_entity(h)) (void)convert_entity(params, *entity);
  }
  return 0;
}
