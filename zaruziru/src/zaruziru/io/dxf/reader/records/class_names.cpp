/*
 * Maps the record name of a DXF entity or object to a class name by a linear search of a small
 * constant table, with one general name for everything else. The lookup upper-cases its argument
 * before comparing, so a key has to be written in upper case to be found.
 */
#include "zaruziru/io/dxf/reader/records/class_names.hpp"

#include <string>

#include "zaruziru/basic_types/unicode_text.hpp"

namespace zaruziru {

namespace {

struct ClassNameRow {
  std::string_view dxf_name;
  std::string_view class_name;
};

constexpr ClassNameRow kClassNames[] = {
    {"WALL", "PtDbWall"},
    {"MCSDBOBJECT", "mcsDbObject"},
    {"NOTEPOSITION", "mcsDbObjectNotePosition"},
    {"SPDSLEVELMARK", "mcsDbObjectLevelMark"},
    {"SPDSRELATIONMARK", "mcsDbObjectRelationMark"},
    {"MCDBCONTAINER2", "McDbContainer2"},
    {"NPOCOLLECTION", "AcDbImpNonPersistentObjectsCollection"},
    {"XREFPANELOBJECT", "ExAcXREFPanelObject"},
    {"EXACXREFPANELOBJECT", "ExAcXREFPanelObject"},
    {"AEC_REFEDIT_STATUS_TRACKER", "AecDbRefEditStatusTracker"},
    {"ACAD_PROXY_ENTITY_WRAPPER", "AcDbProxyEntityWrapper"},
    {"ACAD_PROXY_OBJECT_WRAPPER", "AcDbProxyObjectWrapper"},
    {"LSDEFINITION", "AcDbLSDefinition"},
    {"LSPOINTCOMPONENT", "AcDbLSPointComponent"},
    {"LSSYMBOLCOMPONENT", "AcDbLSSymbolComponent"},
    {"LSSTROKEPATTERNCOMPONENT", "AcDbLSStrokePatternComponent"},
    {"LSINTERNALCOMPONENT", "AcDbLSInternalComponent"},
    {"LSCOMPOUNDCOMPONENT", "AcDbLSCompoundComponent"},
};

}  // namespace

// The result views a string literal, so it stays valid after the local upper-cased copy is gone.
// For example, "Wall" becomes "WALL" and gives "PtDbWall".
std::string_view class_name_for_dxf_name(std::string_view dxf_name) {
  // Every name of the table is ASCII, so only ASCII-only names can match.
  std::string upper = unicode_upper(dxf_name);
  for (const auto& row : kClassNames)
    if (row.dxf_name == upper) return row.class_name;
  return "AcDbObject";
}

}  // namespace zaruziru
