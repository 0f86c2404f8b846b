/*
 * Declares one body writer each for multiline, multileader and table styles, all working through
 * the caller's DwgObjectWriter.
 */
#pragma once

#include "zaruziru/document/document.hpp"

namespace zaruziru {

class DwgObjectWriter;

void write_mline_style_body(DwgObjectWriter& w, const MLineStyle& style);
void write_mleader_style_body(DwgObjectWriter& w, const MultiLeaderStyle& style);
void write_table_style_body(DwgObjectWriter& w, const TableStyle& style);

}  // namespace zaruziru
