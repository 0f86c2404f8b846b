#pragma once

// The records by which the product marks its data in a drawing: the path record on path polylines
// and line-number blocks, the temporary-marker record on marker arrows, the line-number block
// "线号块" with its four attributes, and the names other tools write that the circuit code reads.
// Everything the path and circuit tools keep lives in these constructs, so it survives saving.

#include <array>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "zaruziru/document/document.hpp"
#include "zaruziru/entities/any_entity.hpp"
#include "zaruziru/entities/records/blocks.hpp"
#include "zaruziru/entities/records/polylines.hpp"

namespace vorn::previewer::path {

inline constexpr std::string_view kPathApplication = "路径";
inline constexpr std::string_view kPathValue = "路径数据";
inline constexpr std::string_view kTempApplication = "Temp";
inline constexpr std::string_view kTempValue = "路径数据临时";
inline constexpr std::string_view kLinkedPathApplication = "LLentxtID";
inline constexpr std::string_view kLinkPointApplication = "LinkPoint";
inline constexpr std::string_view kLineLinkApplication = "LineLinkBlk";

inline constexpr std::string_view kLineNumberBlock = "线号块";
inline constexpr std::string_view kNodeLengthBlock = "节点长度";
inline constexpr std::string_view kBranchPointBlock = "分支点";

inline constexpr std::string_view kTagLineNumber = "线号";
inline constexpr std::string_view kTagCircuitNumber = "回路号";
inline constexpr std::string_view kTagBranchHandle = "分支Handle";
inline constexpr std::string_view kTagBranchEnd = "分支起始序号";
inline constexpr std::string_view kTagBaseline = "基线号";
inline constexpr std::string_view kTagPosition = "位置";
inline constexpr std::array<std::string_view, 4> kLineNumberTags{kTagLineNumber, kTagCircuitNumber, kTagBranchHandle,
                                                                   kTagBranchEnd};

inline constexpr std::string_view kBranchStart = "Start";
inline constexpr std::string_view kBranchEnd = "End";

// Application record lookup by exact name (the first record of that name).
const zaruziru::ExtendedDataRecord* find_application_record(const zaruziru::AnyEntity& entity, std::string_view name);
bool has_path_record(const zaruziru::AnyEntity& entity);
// A record named "Temp" in any ASCII case: the marker deletion's test.
bool has_temp_record(const zaruziru::AnyEntity& entity);

// The records below register their application in the drawing's application id table as they
// are written: a DWG save keeps only the extended data of registered applications.
// Appends the path record ("路径" with the one string "路径数据").
void tag_path_xdata(zaruziru::Document& document, zaruziru::AnyEntity& entity);
// Appends the temporary-marker record ("Temp" with the one string "路径数据临时").
void mark_temp_entity(zaruziru::Document& document, zaruziru::AnyEntity& entity);

// The arrow that points at P from 5 units down and to the left, tapering to P.
std::shared_ptr<zaruziru::LwPolyline> temp_path_polyline(zaruziru::Document& document, double x, double y);
// The arrow from A to B, tapering from width 1 at A.
std::shared_ptr<zaruziru::LwPolyline> temp_link_arrow(zaruziru::Document& document, double ax, double ay, double bx,
                                                    double by);

// The path line weight from the settings text: a decimal number, negative raised to 0, 0 when the
// text is not a number.
double path_line_weight(std::string_view text);

// A path polyline through the points (x, y) with the segment bulges, red, of constant width w.
std::shared_ptr<zaruziru::LwPolyline> make_path_polyline(zaruziru::Document& document,
                                                         const std::vector<std::array<double, 3>>& points,
                                                         const std::vector<double>& bulges, double width);

// The block reference's first attribute with the tag (ASCII case ignored, tag as stored).
const zaruziru::AttributeEntity* find_attribute(const zaruziru::Insert& insert, std::string_view tag);
zaruziru::AttributeEntity* find_attribute(zaruziru::Insert& insert, std::string_view tag);

// A lightweight polyline with the path record, or a block reference with the path record and the
// attributes "线号" and "分支Handle".
bool is_path_entity(const zaruziru::AnyEntity* entity);

}  // namespace vorn::previewer::path
