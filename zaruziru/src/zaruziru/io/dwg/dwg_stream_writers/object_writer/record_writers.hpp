#pragma once

#include <vector>

#include "zaruziru/document/document.hpp"
#include "zaruziru/document/entity_handles.hpp"

namespace zaruziru {

class DwgObjectWriter;

// The table-entry records, table by table.
void write_table_entry_records(DwgObjectWriter& w);
// The document's classes, completed so that every class-based record written has a class number.
DxfClassList complete_class_list(const Document& document);
// A layer's flag word from AC1015: frozen 1, off 2, frozen in new viewports 4, locked 8, plotted
// 16, and the line weight's index from bit 5.
std::uint16_t layer_flag_word(const Layer& layer);
// The items of the "AnnotativeData" extended data: 28 bytes before AC1021, 41 from it. Before
// AC1021 its text carries the drawing's code page number, as in the files of other programs.
std::vector<std::uint8_t> annotative_data_payload(bool unicode, std::int16_t flag, std::uint16_t code_page);

}  // namespace zaruziru
