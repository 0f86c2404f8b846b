/*
 * Writes the compound records of the inspector as single lines of text. Small formatters for
 * dates, points, extents and handles are combined into one formatter per record, and the join
 * functions apply these to whole lists through join_limited. The limit passed there differs by
 * list, from 16 to 64, and nested lists have limits of their own, which bounds the length of a
 * row. Nothing here keeps state, so the functions can be called in any order.
 */
#include "scene/inspector/record_format.hpp"

#include "scene/inspector/debug_notation.hpp"
#include "scene/inspector/value_format.hpp"

namespace vorn::scene {

using namespace zaruziru;

std::string format_date(const DateTimeStamp& s) {
  return format_date(s.year, s.month, s.day, s.hour, s.minute, s.second, s.millisecond);
}

// The casts bring the fields to the widths debug_guid expects and keep only the low bits of a
// wider field. data4 must hold exactly eight bytes, because the span has a fixed extent.
std::string format_guid(const Guid& guid) {
  return debug_guid(static_cast<std::uint32_t>(guid.data1), static_cast<std::uint16_t>(guid.data2),
                    static_cast<std::uint16_t>(guid.data3), std::span<const std::uint8_t, 8>(guid.data4));
}

// The separator is written as given, so the caller chooses the spacing: ", " for a point in a row
// of its own, "," for the corners of extents.
std::string format_point(const Vector3& p, int decimals, std::string_view separator) {
  return fmt::format("{}{}{}{}{}", fixed(p.x, decimals), separator, fixed(p.y, decimals), separator,
                     fixed(p.z, decimals));
}

// Writes the corners in the order given, without checking that min is below max.
std::string format_extents(const Vector3& min, const Vector3& max, int decimals) {
  return fmt::format("{} \u2192 {}", format_point(min, decimals, ","), format_point(max, decimals, ","));
}

// The limit of 32 holds for each manager; join_sub_managers sets another 32 for the managers
// themselves.
std::string format_sub_manager(const ContextDataSubManager& manager) {
  return fmt::format("{} [{}]", format_optional_handle(manager.handle),
                     join_limited(manager.entries, 32, [](const ContextDataEntry& entry) {
                       return format_named_handle(entry.name, entry.handle);
                     }));
}

std::string format_view_entry(const PartialViewingEntry& entry) {
  return fmt::format("{}: {}", format_optional_handle(entry.object),
                     format_extents(entry.extents_min, entry.extents_max, 4));
}

std::string format_custom_data_entry(const CustomDataEntry& entry) {
  return fmt::format("{}='{}'", format_optional_handle(entry.handle), truncate_chars(entry.text, 256));
}

std::string format_table_column(const DataTableColumn& column) {
  return fmt::format("{} type {} rows [{}]", column.name, column.column_type,
                     join_limited(column.cells, 32, [](const DataTableCell& cell) {
                       // Writes the integer, the number and the text of a cell in every case,
                       // whatever the column type, so a reader picks the part that fits the type
                       // printed before the list.
                       return fmt::format("{} | {} | {}", cell.int_value, fixed(cell.double_value, 8),
                                          truncate_chars(cell.text_value, 128));
                     }));
}

namespace {

// The arguments match the placeholders by position only, and several share a type, so swapping two
// would compile and mislabel the values. The word "scale" appears twice: the first takes
// first_double, the second, after the spacing, takes fourth_double. The colour prints as its
// variant, for example Index(5).
std::string format_section_geometry(const SectionGeometrySettings& g) {
  return fmt::format(
      "#{} flags {} layer '{}' linetype '{}' scale {} weight {} transparency {}/{} hatch {} '{}' angle {} spacing {} "
      "scale {} color {}",
      g.second_value, g.third_value, g.layer, g.linetype, fixed(g.first_double, 4), g.line_weight, g.first_short,
      g.second_short, g.third_short, g.name, fixed(g.second_double, 4), fixed(g.third_double, 4),
      fixed(g.fourth_double, 4), debug_text(g.color));
}

}  // namespace

// The number of geometries is written before their list, so the full count can be read even where
// the list reaches its limit of 16.
std::string format_record_rows(const SectionTypeSettings& s) {
  return fmt::format("type {} generation {} sources [{}] destination {} file '{}' geometry {} [{}]", s.section_type,
                     s.second_value,
                     join_limited(s.sources, 32, [](Handle h) { return format_optional_handle(h); }),
                     format_optional_handle(s.destination_block), s.destination_file, s.geometries.size(),
                     join_limited(s.geometries, 16, format_section_geometry));
}

std::string join_julian_dates(const std::vector<SunStudyDate>& dates) {
  return join_limited(dates, 64, [](const SunStudyDate& date) {
    return fmt::format("Julian {} @ {} ms", date.julian_day, date.time);
  });
}

std::string join_table_columns(const std::vector<DataTableColumn>& columns) {
  return join_limited(columns, 32, format_table_column);
}

std::string join_custom_data(const std::vector<CustomDataEntry>& entries) {
  return join_limited(entries, 64, format_custom_data_entry);
}

// The limit of 32 counts ramps; the entries inside a ramp are all written. A ramp of version 1
// with entries a and b becomes "v1 [a, b]".
std::string join_color_ramps(const std::vector<PointCloudColorRamp>& ramps) {
  return join_limited(ramps, 32, [](const PointCloudColorRamp& ramp) {
    std::string entries;
    for (std::size_t i = 0; i < ramp.entries.size(); ++i) {
      if (i > 0) entries += ", ";
      entries += ramp.entries[i];
    }
    return fmt::format("v{} [{}]", ramp.version, entries);
  });
}

// Uses the smallest limit, 16, as each type already carries up to two nested lists.
std::string join_section_types(const std::vector<SectionTypeSettings>& types) {
  return join_limited(types, 16, format_record_rows);
}

std::string join_sub_managers(const std::vector<ContextDataSubManager>& managers) {
  return join_limited(managers, 32, format_sub_manager);
}

std::string join_view_entries(const std::vector<PartialViewingEntry>& entries) {
  return join_limited(entries, 32, format_view_entry);
}

}  // namespace vorn::scene
