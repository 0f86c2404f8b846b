/*
 * Switches on the record kind and runs the one decoder that reads it, dropping the decoded value.
 * The result tells whether a decoder was chosen, not whether the record was sound: a body that
 * runs past its end still gives true, so a caller that cares has to ask the reader afterwards, for
 * instance with ran_over(). The decoders start where the reader stands and move it on, which is
 * why the common object data has to be read first.
 */
#pragma once

// The table and object decoders by record kind, as the document builder chooses them: for the
// walk over the test drawings and for the fuzz target.

#include <cstdint>

#include "zaruziru/io/dwg/dwg_stream_readers/object_reader/object_kind.hpp"
#include "zaruziru/io/dwg/dwg_stream_readers/object_reader/object_reader.hpp"
#include "zaruziru/io/dwg/dwg_stream_readers/object_reader/objects/block_visibility_parameter.hpp"
#include "zaruziru/io/dwg/dwg_stream_readers/object_reader/objects/dictionary_objects.hpp"
#include "zaruziru/io/dwg/dwg_stream_readers/object_reader/objects/field_objects.hpp"
#include "zaruziru/io/dwg/dwg_stream_readers/object_reader/objects/geo_data.hpp"
#include "zaruziru/io/dwg/dwg_stream_readers/object_reader/objects/image_objects.hpp"
#include "zaruziru/io/dwg/dwg_stream_readers/object_reader/objects/layout_objects.hpp"
#include "zaruziru/io/dwg/dwg_stream_readers/object_reader/objects/material.hpp"
#include "zaruziru/io/dwg/dwg_stream_readers/object_reader/objects/small_objects.hpp"
#include "zaruziru/io/dwg/dwg_stream_readers/object_reader/objects/style_objects.hpp"
#include "zaruziru/io/dwg/dwg_stream_readers/object_reader/objects/table_style.hpp"
#include "zaruziru/io/dwg/dwg_stream_readers/object_reader/objects/visual_style.hpp"
#include "zaruziru/io/dwg/dwg_stream_readers/object_reader/objects/xrecord.hpp"
#include "zaruziru/io/dwg/dwg_stream_readers/object_reader/tables/block_header.hpp"
#include "zaruziru/io/dwg/dwg_stream_readers/object_reader/tables/control_objects.hpp"
#include "zaruziru/io/dwg/dwg_stream_readers/object_reader/tables/dimstyle_entry.hpp"
#include "zaruziru/io/dwg/dwg_stream_readers/object_reader/tables/symbol_table_entries.hpp"
#include "zaruziru/io/dwg/dwg_stream_readers/object_reader/tables/view_entries.hpp"

namespace zaruziru::testing_support {

// Decodes the body of a record of a table or object kind, the reader standing after the common
// object data. False for a kind that none of these decoders reads.
inline bool decode_table_or_object(DwgObjectReader& r, dwg::ObjectKind kind) {
  namespace k = dwg::object_kind;
  // Both version values come from the reader itself, so a caller cannot pass a pair that
  // contradicts the record.
  const std::uint8_t family = r.family();
  // The family groups versions, and some decoders need the exact one as well. Those that take the
  // reader alone can still get both from it.
  const CadVersion v = r.version;
  // Each case returns at once, so no record is handed to two decoders.
  switch (kind) {
    case k::kBlockControl: read_control_object(r); return true;
    case k::kBlockHeader: read_block_header(r, family); return true;
    case k::kLayer: read_layer_entry(r, family, v); return true;
    case k::kStyle: read_text_style_entry(r, family); return true;
    case k::kLtype: read_linetype_entry(r, family); return true;
    case k::kView: read_view_entry(r, family); return true;
    case k::kUcs: read_ucs_entry(r, family); return true;
    case k::kVport: read_vport_entry(r, family); return true;
    case k::kAppid: read_appid_entry(r, family); return true;
    case k::kDimstyle: read_dimstyle_entry(r, family, v); return true;
    case k::kVpEntHdrControl: read_viewport_entity_control(r); return true;
    case k::kVpEntHdr: read_viewport_entity_header(r); return true;
    case k::kDictionary: read_dictionary(r, family); return true;
    // A separate kind with its own decoder: its record has one more handle, the default entry,
    // after those of the entries.
    case k::kDictionaryWithDefault: read_dictionary_with_default(r); return true;
    case k::kDictionaryVar: read_dictionary_var(r); return true;
    case k::kXRecord: read_xrecord(r); return true;
    case k::kGroup: read_group(r); return true;
    case k::kScale: read_scale(r); return true;
    case k::kDbColor: read_db_color(r); return true;
    case k::kSortEntsTable: read_sort_ents_table(r); return true;
    case k::kPlotSettings: read_plot_settings(r, family); return true;
    // A layout body begins with a full set of plot settings, but it is a kind of its own and must
    // go to read_layout, which reads the values behind them too.
    case k::kLayout: read_layout(r, family); return true;
    case k::kMLineStyle: read_mline_style(r, v); return true;
    case k::kTableStyle: read_table_style(r, family); return true;
    case k::kMLeaderStyle: read_mleader_style(r, family, v); return true;
    case k::kGeoData: read_geo_data(r); return true;
    case k::kSpatialFilter: read_spatial_filter(r); return true;
    case k::kImageDef: read_image_definition(r); return true;
    case k::kRasterVariables: read_raster_variables(r); return true;
    case k::kBlockVisibilityParameter: read_block_visibility_parameter(r); return true;
    case k::kFieldList: read_field_list(r); return true;
    case k::kField: read_field(r, family); return true;
    case k::kVisualStyle: read_visual_style(r, family, v); return true;
    case k::kMaterial: read_material(r, family); return true;
    // Nothing is read from the body here, so the reader stays where the common data ended. A new
    // decoder needs its own case above; without one its records end up here and go unexercised,
    // with no error to show for it.
    default: return false;
  }
}

}  // namespace zaruziru::testing_support
