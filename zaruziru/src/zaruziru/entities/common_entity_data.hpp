#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "zaruziru/basic_types/color.hpp"
#include "zaruziru/basic_types/handle.hpp"
#include "zaruziru/basic_types/short_string.hpp"
#include "zaruziru/basic_types/value_box.hpp"
#include "zaruziru/entities/extended_data.hpp"

namespace zaruziru {

// The references and data of an entity that most entities do not carry. They live in a separate
// heap block that exists only once one of them is set, which keeps a plain LINE small.
struct CommonEntityExtras {
  std::optional<Handle> xdictionary_handle;  // "{ACAD_XDICTIONARY" 360
  std::vector<Handle> reactors;              // "{ACAD_REACTORS" 330, in order
  ExtendedData extended_data;
  // The linetype reference as a DWG file gave it; used when the name is not in the linetype table.
  std::optional<Handle> linetype_handle;
  std::optional<Handle> color_book_handle;
  std::optional<std::string> color_name;  // DXF 430
  std::optional<Handle> material_handle;  // used when material_flags is 3
  std::optional<Handle> plot_style_handle;  // used when plot_style_flags is 3
  // Full, face and edge visual style (each DXF 348), filled in reading order.
  std::array<std::optional<Handle>, 3> visual_style_handles;
  // Proxy graphics (DXF 92 or 160 gives the length, then 310 chunks).
  std::optional<std::vector<std::uint8_t>> proxy_graphics;

  bool operator==(const CommonEntityExtras&) const = default;
};

// How an entity's transparency is given. The kind only says which form the file held: the entity
// draws with its `transparency` byte alone, and a `transparency` other than 0 is always by value.
namespace transparency_kind {
inline constexpr std::uint8_t kUnset = 0;  // the record gives none
inline constexpr std::uint8_t kByLayer = 1;
inline constexpr std::uint8_t kByBlock = 2;
inline constexpr std::uint8_t kByValue = 3;  // the alpha byte gives it, 255 (opaque) included
}  // namespace transparency_kind

// The data every entity kind carries.
struct CommonEntityData {
  Handle handle;        // DXF 5; 0 while not yet assigned
  Handle owner_handle;  // DXF 330; the owning block record, 0 while not yet owned
  ShortString layer{"0"};  // DXF 8; never absent
  ShortString linetype;    // DXF 6; empty and "ByLayer" both mean by layer
  Color color;             // DXF 62 / 420
  LineWeight line_weight;  // DXF 370
  double linetype_scale = 1.0;  // DXF 48
  ValueBox<CommonEntityExtras> extras;
  // The byte-sized fields come last and leave the final byte free: the entity's kind lives there
  // (see AnyEntity), which keeps every entity record 8 bytes smaller.
  std::uint8_t transparency = 0;  // 0 opaque; otherwise 255 minus the alpha byte of DXF 440
  std::optional<std::uint8_t> space;  // DXF 67; 1 marks an entity of paper space
  std::uint8_t material_flags = 0;    // 0 by layer, 1 by block, 3 by material_handle
  std::uint8_t shadow_flags = 0;
  std::uint8_t plot_style_flags = 0;  // 0 by layer, 1 by block, 3 by plot_style_handle
  bool invisible : 1 = false;         // DXF 60 = 1
  bool has_ds_data : 1 = false;       // modeler data lies in the data-storage section (DWG)
  // How the file gave the transparency (a transparency_kind value), so that a save gives it back.
  std::uint8_t transparency_kind : 2 = transparency_kind::kUnset;
  // The DWG record gave the ByLayer weight as index 28, the other index that means by layer, so that
  // a save gives it back (a ByLayer weight is otherwise written as 29).
  bool line_weight_by_layer_as_28 : 1 = false;

  // The rarely set fields; a shared empty record when the entity has none.
  const CommonEntityExtras& extra() const;
  // The rarely set fields for writing; created on first use.
  CommonEntityExtras& extra_mut() { return extras.ensure(); }

  bool in_paper_space() const { return space == std::uint8_t{1}; }

  bool operator==(const CommonEntityData& o) const;
};

// Transparency from a DXF 440 (or AcCmTransparency 1071) value: only the by-value form (bits 25 to 31
// equal to 0000001) gives 255 minus the alpha byte; by layer, by block and other values give 0.
std::uint8_t transparency_from_dxf(std::int32_t value);
// The DXF 440 value of a transparency; only written when the transparency is not 0.
std::int32_t transparency_to_dxf(std::uint8_t transparency);
// The form a DXF 440 (or DWG entity transparency) value gives: bits 25 to 31 equal to 0000001 by
// value, a top byte of 1 by block, anything else by layer.
std::uint8_t transparency_kind_from_dxf(std::int32_t value);
// The DXF 440 value that gives an entity's transparency back in the form it was read; none when the
// entity has neither a transparency nor a kept form.
std::optional<std::int32_t> entity_transparency_to_dxf(const CommonEntityData& common);

}  // namespace zaruziru
