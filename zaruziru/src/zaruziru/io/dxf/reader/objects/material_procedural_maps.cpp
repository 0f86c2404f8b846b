// The procedural data of material maps whose source is 2: wood, marble and generic procedures,
// the generic ones with tables of named procedures nested to a fixed depth.
#include "zaruziru/io/dxf/reader/objects/object_reader.hpp"
#include "zaruziru/io/dxf/reader/objects/style_object_readers.hpp"

namespace zaruziru::object_reading {

namespace {

// Tables nest at most this many levels below the map the material asked for.
constexpr unsigned kMaxProceduralDepth = 32;

// A value that is no integer counts as 0, so a colour is produced in either case.
Color rgb_of(const DxfPair& pair) {
  return Color::from_true_color(static_cast<std::uint32_t>(pair.value.as_i32().value_or(0)));
}

CadResult<ProceduralTable> read_procedural_table(DxfStreamReader& stream, std::string first_name, unsigned depth,
                                                 bool& table_end) {
  // The caller has already consumed the first 300 pair, whose text is first_name. From there maps
  // and names alternate: map, 300, map, 300 and so on, until another code or the end of the
  // stream.
  ProceduralTable entries;
  std::string pending = std::move(first_name);
  for (;;) {
    // This closes the recursion: a map may hold a generic value, which may be a table, which holds
    // maps again. The added one is what lets the depth limit stop it.
    auto entry = read_procedural_map(stream, depth + 1);
    if (!entry) return std::unexpected(std::move(entry.error()));
    // An entry that is no procedural map ends the table; its name is dropped.
    if (!*entry) return entries;
    // pending is empty after this move; the loop comes round again only once a 300 pair has given
    // it a new name.
    entries.push_back(ProceduralEntry{std::move(pending), std::move(**entry)});

    auto next = stream.read_pair();
    if (!next) return std::unexpected(std::move(next.error()));
    if (!*next) return entries;
    DxfPair& pair = **next;
    if (pair.raw_code == 300) {
      pending = pair.text();
      continue;
    }
    // The closing pair is consumed and its value kept in table_end. If the table ends in another
    // way, table_end keeps what it had.
    if (pair.raw_code == 292) {
      table_end = pair.value.as_bool().value_or(false);
      return entries;
    }
    // The pair belongs to whoever reads next, so it goes back instead of being lost.
    stream.push_back(std::move(pair));
    return entries;
  }
}

// The one value of a generic map; the pair of any other code stays in the stream.
CadResult<void> read_generic_value(DxfStreamReader& stream, ProceduralMap& map, unsigned depth) {
  auto next = stream.read_pair();
  if (!next) return std::unexpected(std::move(next.error()));
  if (!*next) return {};
  DxfPair& pair = **next;
  auto& value = map.value.value;
  // The code decides the type that is stored. For the simple types, a value that does not parse is
  // replaced by a default and its pair still counts as consumed.
  switch (pair.raw_code) {
    case 271: value = pair.value.as_i16().value_or(0); return {};
    case 291: value = pair.value.as_bool().value_or(false); return {};
    case 469: value = pair.value.as_double().value_or(0.0); return {};
    case 301: value = pair.text(); return {};
    case 420: value = rgb_of(pair); return {};
    case 62: {
      Color color = Color::from_aci(pair.value.as_i16().value_or(256));
      // A true colour may follow its index colour.
      auto after = stream.read_pair();
      if (!after) return std::unexpected(std::move(after.error()));
      // At the end of the stream, or before any code but 420, the index colour stands. Otherwise
      // the true colour replaces it.
      if (*after) {
        if ((*after)->raw_code == 420) color = rgb_of(**after);
        else stream.push_back(std::move(**after));
      }
      value = color;
      return {};
    }
    case 300: {
      // The text of this pair names the first entry, so the table reader starts at the map behind
      // it.
      auto table = read_procedural_table(stream, pair.text(), depth, map.table_end);
      if (!table) return std::unexpected(std::move(table.error()));
      value = std::move(*table);
      return {};
    }
    default:
      stream.push_back(std::move(pair));
      return {};
  }
}

}  // namespace

CadResult<MaterialColor> read_material_color(DxfStreamReader& stream, std::int32_t method_code,
                                             std::int32_t factor_code, std::int32_t value_code) {
  // Method, factor and value are expected in just this order. At the first pair that does not fit,
  // it is pushed back and the colour is returned with what it has, so an absent colour is not an
  // error.
  MaterialColor color;
  auto next = stream.read_pair();
  if (!next) return std::unexpected(std::move(next.error()));
  if (!*next) return color;
  if ((*next)->raw_code != method_code) {
    stream.push_back(std::move(**next));
    return color;
  }
  color.method = static_cast<std::uint8_t>((*next)->value.as_i16().value_or(0));

  next = stream.read_pair();
  if (!next) return std::unexpected(std::move(next.error()));
  if (!*next) return color;
  if ((*next)->raw_code != factor_code) {
    stream.push_back(std::move(**next));
    return color;
  }
  color.factor = (*next)->value.as_double().value_or(0.0);
  // Only method 1 is followed by a value. For wood, 278 = 0 and 460 = 0.5 end the first colour
  // after two pairs, and the next pair is left for the second colour.
  if (color.method != 1) return color;

  next = stream.read_pair();
  if (!next) return std::unexpected(std::move(next.error()));
  if (!*next) return color;
  if ((*next)->raw_code == value_code) color.value = (*next)->value.as_i32();
  else stream.push_back(std::move(**next));
  return color;
}

CadResult<std::optional<ProceduralMap>> read_procedural_map(DxfStreamReader& stream, unsigned depth) {
  // The test comes before any read, so nothing is consumed. A table in a map at depth 32 asks for
  // entries at depth 33, gets none and returns empty.
  if (depth > kMaxProceduralDepth) return std::optional<ProceduralMap>{};
  auto next = stream.read_pair();
  if (!next) return std::unexpected(std::move(next.error()));
  if (!*next) return std::optional<ProceduralMap>{};
  // An empty optional means that no map starts here; the pair stays available to the caller.
  if ((*next)->raw_code != 277) {
    stream.push_back(std::move(**next));
    return std::optional<ProceduralMap>{};
  }
  ProceduralMap map;
  map.kind = (*next)->value.as_i16().value_or(0);

  auto colors = [&](std::int32_t m1, std::int32_t f1, std::int32_t v1, std::int32_t m2, std::int32_t f2,
                    std::int32_t v2) -> CadResult<void> {
    // If the first colour is missing, its unmatched pair is back in the stream, so the second
    // colour still gets its try.
    auto first = read_material_color(stream, m1, f1, v1);
    if (!first) return std::unexpected(std::move(first.error()));
    map.color1 = *first;
    auto second = read_material_color(stream, m2, f2, v2);
    if (!second) return std::unexpected(std::move(second.error()));
    map.color2 = *second;
    return {};
  };
  // It starts out as a success, so a kind without a case gives a map that holds just its kind.
  CadResult<void> read;
  switch (map.kind) {
    case 0: read = colors(278, 460, 95, 279, 461, 96); break;   // wood
    case 1: read = colors(280, 465, 97, 281, 466, 98); break;   // marble
    case 2: read = read_generic_value(stream, map, depth); break;
    default: break;
  }
  if (!read) return std::unexpected(std::move(read.error()));
  return std::optional<ProceduralMap>(std::move(map));
}

}  // namespace zaruziru::object_reading
