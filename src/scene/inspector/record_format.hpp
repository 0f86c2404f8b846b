#pragma once

// The list and item forms of the inspector for the records of the render and view-representation
// family (dates, data-table columns, custom data, colour ramps, section settings, sub-managers,
// partial-viewing entries).

#include <string>
#include <vector>

#include "zaruziru/objects/render_viewrep_records.hpp"

namespace vorn::scene {

std::string format_date(const zaruziru::DateTimeStamp& stamp);
// "{data1:08X}-{data2:04X}-{data3:04X}-[b0, ..., b7]".
std::string format_guid(const zaruziru::Guid& guid);

std::string format_sub_manager(const zaruziru::ContextDataSubManager& manager);
std::string format_view_entry(const zaruziru::PartialViewingEntry& entry);
std::string format_custom_data_entry(const zaruziru::CustomDataEntry& entry);
std::string format_table_column(const zaruziru::DataTableColumn& column);
std::string format_record_rows(const zaruziru::SectionTypeSettings& settings);

std::string join_julian_dates(const std::vector<zaruziru::SunStudyDate>& dates);
std::string join_table_columns(const std::vector<zaruziru::DataTableColumn>& columns);
std::string join_custom_data(const std::vector<zaruziru::CustomDataEntry>& entries);
std::string join_color_ramps(const std::vector<zaruziru::PointCloudColorRamp>& ramps);
std::string join_section_types(const std::vector<zaruziru::SectionTypeSettings>& types);
std::string join_sub_managers(const std::vector<zaruziru::ContextDataSubManager>& managers);
std::string join_view_entries(const std::vector<zaruziru::PartialViewingEntry>& entries);

// "{x:.N}{sep}{y:.N}{sep}{z:.N}".
std::string format_point(const zaruziru::Vector3& point, int decimals, std::string_view separator);
// "{min} → {max}", each point with `decimals` digits and "," between its coordinates.
std::string format_extents(const zaruziru::Vector3& min, const zaruziru::Vector3& max, int decimals);

}  // namespace vorn::scene
