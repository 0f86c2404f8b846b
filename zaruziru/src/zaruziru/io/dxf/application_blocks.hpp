#pragma once

// The extended-data blocks whose values records keep as their own fields (a style's annotative
// flag, a layer's transparency): how the reader takes the value from a block and how the writer
// puts the kept blocks and the field back together.

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "zaruziru/entities/extended_data.hpp"

namespace zaruziru {

inline constexpr std::string_view kAnnotativeApplication = "AcadAnnotative";
inline constexpr std::string_view kTransparencyApplication = "AcCmTransparency";

// Whether the blocks mark their record annotative: the last 1070 of "AcadAnnotative" is not 0.
bool annotative_in(const std::vector<ExtendedDataRecord>& blocks);
// The transparency the first 1071 of "AcCmTransparency" gives (0 opaque when there is none).
std::uint8_t transparency_in(const std::vector<ExtendedDataRecord>& blocks);

// The block a writer gives an annotative record, none for another.
std::optional<ExtendedDataRecord> annotative_block(bool annotative);
// The block of a layer's transparency, none for an opaque layer.
std::optional<ExtendedDataRecord> transparency_block(std::uint8_t transparency);

// The kept blocks with the block of `own`'s application as the record's field gives it: a kept
// block of that application stays as it was when it gives the field's value (`kept_agrees`);
// otherwise `own` takes its place, follows the kept blocks when none was kept, or the kept one is
// left out when the field gives no block.
std::vector<ExtendedDataRecord> with_own_block(const std::vector<ExtendedDataRecord>& kept,
                                               std::string_view application, bool kept_agrees,
                                               std::optional<ExtendedDataRecord> own);

}  // namespace zaruziru
