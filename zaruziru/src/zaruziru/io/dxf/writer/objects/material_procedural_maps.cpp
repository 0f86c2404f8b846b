// The procedural data of material maps whose source is 2: the generators and their tables of named
// generators.
#include <array>
#include <type_traits>
#include <variant>
#include <vector>

#include "zaruziru/io/dxf/writer/objects/material_writer.hpp"

namespace zaruziru {

namespace {

void write_colors(DxfStreamWriter& w, const ProceduralMap& map, std::array<std::int32_t, 6> codes) {
  write_material_color(w, map.color1, codes[0], codes[1], codes[2]);
  write_material_color(w, map.color2, codes[3], codes[4], codes[5]);
}

// A generator with everything up to its value; a table's children are the caller's to write.
void write_generator_head(DxfStreamWriter& w, const ProceduralMap& map) {
  w.write_i16(277, map.kind);
  switch (map.kind) {
    case 0: write_colors(w, map, {278, 460, 95, 279, 461, 96}); return;
    case 1: write_colors(w, map, {280, 465, 97, 281, 466, 98}); return;
    case 2: break;
    default: return;
  }
  std::visit(
      [&](const auto& v) {
        using T = std::decay_t<decltype(v)>;
        if constexpr (std::is_same_v<T, bool>) w.write_bool(291, v);
        else if constexpr (std::is_same_v<T, std::int16_t>) w.write_i16(271, v);
        else if constexpr (std::is_same_v<T, double>) w.write_double(469, v);
        else if constexpr (std::is_same_v<T, Color>) {
          w.write_color(62, v);
          if (v.is_rgb()) w.write_i32(420, static_cast<std::int32_t>(v.true_color_value()));
        } else if constexpr (std::is_same_v<T, std::string>) w.write_string(301, v);
      },
      map.value.value);
}

}  // namespace

// Generators nest through tables as deep as the document holds them: the walk keeps its own stack,
// so that no depth can exhaust the thread's.
void write_map_generator(DxfStreamWriter& w, const ProceduralMap& root) {
  constexpr std::size_t kMaxChildren = 32767;
  struct Open {
    const ProceduralMap* table;
    std::size_t next;
  };
  std::vector<Open> open;
  const ProceduralMap* map = &root;
  for (;;) {
    if (map) {
      write_generator_head(w, *map);
      if (map->kind == 2 && map->value.kind() == ProceduralValue::Kind::Table) open.push_back(Open{map, 0});
      map = nullptr;
    }
    if (open.empty() || !w.ok()) return;
    Open& top = open.back();
    const auto& children = std::get<ProceduralTable>(top.table->value.value);
    if (top.next < children.size() && top.next < kMaxChildren) {
      const ProceduralEntry& child = children[top.next++];
      w.write_string(300, child.name);
      map = &child.value;
    } else {
      w.write_bool(292, top.table->table_end);
      open.pop_back();
    }
  }
}

}  // namespace zaruziru
