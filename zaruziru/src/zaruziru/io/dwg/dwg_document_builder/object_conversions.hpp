#pragma once

// The conversions of non-graphical records into document objects that the object half of the
// record decoding shares between its files: page setups and layouts, styles, render objects,
// annotation context data and the records recognised by their class names.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "zaruziru/io/dwg/dwg_document_builder/builder_types.hpp"
#include "zaruziru/io/dwg/dwg_document_builder/class_record_values.hpp"
#include "zaruziru/io/dwg/dwg_document_builder/record_decode_batch.hpp"
#include "zaruziru/io/dwg/dwg_stream_readers/object_reader/objects/context_data_objects.hpp"
#include "zaruziru/io/dwg/dwg_stream_readers/object_reader/objects/geo_data.hpp"
#include "zaruziru/io/dwg/dwg_stream_readers/object_reader/objects/layout_objects.hpp"
#include "zaruziru/io/dwg/dwg_stream_readers/object_reader/objects/material.hpp"
#include "zaruziru/io/dwg/dwg_stream_readers/object_reader/objects/style_objects.hpp"
#include "zaruziru/io/dwg/dwg_stream_readers/object_reader/objects/table_style.hpp"
#include "zaruziru/io/dwg/dwg_stream_readers/object_reader/objects/visual_style.hpp"

namespace zaruziru {

// --- Page setups and layouts -------------------------------------------------------------------

// PLOTSETTINGS: the page-setup values with their range rules; the plot-view name filled in from
// the VIEW records when the record names none.
PlotSettings convert_plot_settings(const DwgPlotSettings& in, const TableNameMaps& names);
// LAYOUT: the same values copied unchecked, and the layout's own values.
Layout convert_layout(const DwgLayout& in, const TableNameMaps& names);

// --- Styles ------------------------------------------------------------------------------------

// The DXF flags value of a multiline style from the record's flag bits.
std::int32_t mline_style_flags(std::int16_t dwg_flags);
MLineStyle convert_mline_style(const DwgMLineStyle& in, CadVersion version, const TableNameMaps& names);
MultiLeaderStyle convert_mleader_style(const DwgMLeaderStyle& in);
TableStyle convert_table_style(const DwgTableStyle& in, const TableNameMaps& names);
// A cell style of the AC1024 form, as table styles and CELLSTYLEMAP records keep it.
MapCellStyle convert_map_cell_style(const DwgTableCellStyle& in);

// --- Render and geographic objects -------------------------------------------------------------

Material convert_material(const DwgMaterial& in);
VisualStyle convert_visual_style(const DwgVisualStyle& in);
GeoData convert_geo_data(const DwgGeoData& in);

// --- Annotation context data -------------------------------------------------------------------

// The context object of a decoded context-data record; `upper_name` is the class's DXF name in
// upper case.
ObjectContextData convert_context_data(DwgObjectContextData in, std::string_view upper_name);

// --- Records recognised by their class names ---------------------------------------------------

// Proxy objects, class records without a kind of their own and any other leftover kind: what the
// class-family dispatch decodes by the upper-cased class name, converted into the document's object;
// a record it keeps as its bytes becomes the raw form its reason calls for.
ObjectPtr convert_class_named_object(const RecordDecodeContext& context, const CatalogEntry& entry,
                                     DwgObjectReader& reader, const DwgObjectCommon& common, RecordDecodeBatch& batch);

// A record the document keeps as its bytes: an unknown object of the raw form with the record's
// names, bytes and handle-stream size, and what a decoder read of it, if anything.
UnknownObject raw_record_as_unknown(std::string type_name, std::string class_name, const DwgObjectReader& reader,
                                    CadVersion version, std::optional<DwgClassRecordValues> values);
// The same with the record's bytes already copied out.
UnknownObject raw_record_as_unknown(std::string type_name, std::string class_name, std::vector<std::uint8_t> bytes,
                                    const DwgObjectReader& reader, CadVersion version,
                                    std::optional<DwgClassRecordValues> values);

// The object's extension dictionary and a copy of the reactor list, for kinds that keep them.
void set_own_links(CadObject& object, const DwgObjectCommon& common);

// The document's byte for a drawing version (255 for none).
inline std::uint8_t version_byte(CadVersion version) { return static_cast<std::uint8_t>(version); }

}  // namespace zaruziru
