#pragma once

// Complex linestyles of DGN origin: a definition (LSDEFINITION) and its components
// (LSSYMBOLCOMPONENT, LSCOMPOUNDCOMPONENT, LSSTROKEPATTERNCOMPONENT, LSPOINTCOMPONENT,
// LSINTERNALCOMPONENT), read into the document's linestyle records. The component type number
// stored in the record, not the class name, says which kind of component a record holds. A DWG
// record keeps no values beyond the fields, so the records' remaining values stay empty.

#include <optional>
#include <string_view>
#include <vector>

#include "zaruziru/io/dwg/dwg_stream_readers/object_reader/object_reader.hpp"
#include "zaruziru/objects/linestyle_records.hpp"

namespace zaruziru {

// Whether a class name, upper-cased, is one of the six names of the family.
bool is_linestyle_class_name(std::string_view class_name);

// Reads a record of the family (positioned after the common object data): a definition when the
// class name is LSDEFINITION in any case, otherwise a component. A component of a type other than
// 1, 2, 3, 4 or 6 gives no value, its head having been read.
std::optional<LinestyleData> read_linestyle_object(DwgObjectReader& r, std::string_view class_name);

LSStrokePattern read_stroke_pattern(DwgObjectReader& r);

// One handle per double, read from the handle stream, paired in the order of the doubles.
std::vector<LSCompoundEntry> read_compound_members(DwgObjectReader& r, const std::vector<double>& values);

}  // namespace zaruziru
