/*
 * Declares the overload set that turns a record's active kind into its titled rows.
 * object_properties visits the record's variant and calls kind_group with the alternative it
 * holds, so overload resolution on the static type is the whole dispatch. Each alternative needs a
 * viable overload, and all return OptionalGroup because std::visit demands a single result type.
 * The inline overloads at the end give nullopt, which a caller can tell apart from a group with a
 * title and no rows. A new kind has to be declared here, ahead of the visitor, because
 * argument-dependent lookup in the kind's own namespace would not find it.
 */
#pragma once

// The group of each kind of the render and view-representation family, one overload per kind; the
// kinds without a group here give nothing.

#include <optional>

#include "zaruziru/objects/render_viewrep_records.hpp"
#include "scene/inspector/object_property.hpp"

namespace vorn::scene {

using OptionalGroup = std::optional<ObjectPropertyGroup>;

// Indexes, filter, VBA project and section objects.
OptionalGroup kind_group(const zaruziru::SpatialIndex& v);
// All names are joined into one row, so the group has a single row however many names the filter
// holds.
OptionalGroup kind_group(const zaruziru::LayerFilter& v);
// The entries share one row, which join_view_entries builds with a limit of 32.
OptionalGroup kind_group(const zaruziru::PartialViewingIndex& v);
// Reports record counts, byte totals and a stream count rather than the project's contents; a
// project without a tree reports 0 streams.
OptionalGroup kind_group(const zaruziru::VbaProject& v);
OptionalGroup kind_group(const zaruziru::SectionManager& v);
// The types share one row with a limit of 16, and each type nests its own limited lists of sources
// and geometries.
OptionalGroup kind_group(const zaruziru::SectionSettings& v);

// Backgrounds, render history, sun study, device properties and paths.
OptionalGroup kind_group(const zaruziru::GradientBackground& v);
OptionalGroup kind_group(const zaruziru::GroundPlaneBackground& v);
OptionalGroup kind_group(const zaruziru::IBLBackground& v);
OptionalGroup kind_group(const zaruziru::ImageBackground& v);
OptionalGroup kind_group(const zaruziru::SkyBackground& v);
OptionalGroup kind_group(const zaruziru::SolidBackground& v);
OptionalGroup kind_group(const zaruziru::RenderEntry& v);
OptionalGroup kind_group(const zaruziru::SunStudy& v);
OptionalGroup kind_group(const zaruziru::TvDeviceProperties& v);
OptionalGroup kind_group(const zaruziru::MotionPath& v);
OptionalGroup kind_group(const zaruziru::CurvePath& v);
OptionalGroup kind_group(const zaruziru::PointPath& v);

// Point clouds, coordination models, data objects and managers.
OptionalGroup kind_group(const zaruziru::PointCloudDef& v);
OptionalGroup kind_group(const zaruziru::PointCloudDefEx& v);
OptionalGroup kind_group(const zaruziru::PointCloudDefReactor& v);
OptionalGroup kind_group(const zaruziru::PointCloudDefReactorEx& v);
OptionalGroup kind_group(const zaruziru::PointCloudColorMap& v);
OptionalGroup kind_group(const zaruziru::NavisworksModelDef& v);
OptionalGroup kind_group(const zaruziru::ContextDataManager& v);
OptionalGroup kind_group(const zaruziru::DataTable& v);
OptionalGroup kind_group(const zaruziru::DataLink& v);
OptionalGroup kind_group(const zaruziru::PersSubentManager& v);
OptionalGroup kind_group(const zaruziru::GeomapImage& v);

// View styles, model documentation objects and view representations.
OptionalGroup kind_group(const zaruziru::DetailViewStyle& v);
OptionalGroup kind_group(const zaruziru::SectionViewStyle& v);
OptionalGroup kind_group(const zaruziru::AcMeCommandHistory& v);
OptionalGroup kind_group(const zaruziru::AcMeScope& v);
OptionalGroup kind_group(const zaruziru::AcMeStateMgr& v);
OptionalGroup kind_group(const zaruziru::CsacDocumentOptions& v);
OptionalGroup kind_group(const zaruziru::ViewRepSourceMgr& v);
OptionalGroup kind_group(const zaruziru::ViewRepStandard& v);
OptionalGroup kind_group(const zaruziru::ViewRepOrientationDef& v);
OptionalGroup kind_group(const zaruziru::ViewRepOrientation& v);
OptionalGroup kind_group(const zaruziru::ViewRepSectionDefinition& v);
OptionalGroup kind_group(const zaruziru::ViewRepModelSpaceViewSelSet& v);
OptionalGroup kind_group(const zaruziru::ViewRep& v);
OptionalGroup kind_group(const zaruziru::ViewRepModelSpaceSource& v);

// Shown by the property groups themselves, or not a kind at all.
inline OptionalGroup kind_group(const std::monostate&) { return std::nullopt; }
// Gives no rows, but the record is still used: object_property_list reads the light handles
// straight out of it.
inline OptionalGroup kind_group(const zaruziru::LightList&) { return std::nullopt; }
// Gives no rows here either; object_property_list keeps the handle of the object that holds the
// sun.
inline OptionalGroup kind_group(const zaruziru::Sun&) { return std::nullopt; }
inline OptionalGroup kind_group(const zaruziru::RenderSettings&) { return std::nullopt; }
inline OptionalGroup kind_group(const zaruziru::MentalRayRenderSettings&) { return std::nullopt; }
inline OptionalGroup kind_group(const zaruziru::RapidRTRenderSettings&) { return std::nullopt; }
inline OptionalGroup kind_group(const zaruziru::RenderEnvironment&) { return std::nullopt; }
inline OptionalGroup kind_group(const zaruziru::RenderGlobal&) { return std::nullopt; }

}  // namespace vorn::scene
