/*
 * Copies dimension variables from the header into dimension styles, driven by three tables that
 * pair a group code with a header member and a style member. take_header_dimension_values applies
 * the tables to one style and passes over the codes marked as given. give_header_dimension_values
 * chooses the styles once the header is known and marks no code, so every row is copied.
 */
#include "zaruziru/io/dxf/reader/sections/dimstyle_header_values.hpp"

namespace zaruziru::table_reading {

namespace {

// One type parameter serves both members, so a row that pairs members of different types does not
// compile.
template <class T>
struct HeaderValue {
  // Has to be below the size of DimStyleCodes, because bitset::test throws for a position outside
  // it; the greatest code in the tables is 372, against 400 bits.
  std::int32_t code;
  T HeaderVariables::*header;
  T DimStyle::*style;
};

using HV = HeaderVariables;
using DS = DimStyle;

constexpr HeaderValue<double> kDoubles[] = {
    {40, &HV::dimscale, &DS::dimscale}, {41, &HV::dimasz, &DS::dimasz},     {42, &HV::dimexo, &DS::dimexo},
    {43, &HV::dimdli, &DS::dimdli},     {44, &HV::dimexe, &DS::dimexe},     {45, &HV::dimrnd, &DS::dimrnd},
    {46, &HV::dimdle, &DS::dimdle},     {47, &HV::dimtp, &DS::dimtp},       {48, &HV::dimtm, &DS::dimtm},
    {140, &HV::dimtxt, &DS::dimtxt},    {141, &HV::dimcen, &DS::dimcen},    {142, &HV::dimtsz, &DS::dimtsz},
    {143, &HV::dimaltf, &DS::dimaltf},  {144, &HV::dimlfac, &DS::dimlfac},  {145, &HV::dimtvp, &DS::dimtvp},
    {146, &HV::dimtfac, &DS::dimtfac},  {147, &HV::dimgap, &DS::dimgap},    {148, &HV::dimaltrnd, &DS::dimaltrnd},
};

constexpr HeaderValue<bool> kBools[] = {
    {71, &HV::dimtol, &DS::dimtol},    {72, &HV::dimlim, &DS::dimlim},   {73, &HV::dimtih, &DS::dimtih},
    {74, &HV::dimtoh, &DS::dimtoh},    {75, &HV::dimse1, &DS::dimse1},   {76, &HV::dimse2, &DS::dimse2},
    {170, &HV::dimalt, &DS::dimalt},   {172, &HV::dimtofl, &DS::dimtofl}, {173, &HV::dimsah, &DS::dimsah},
    {174, &HV::dimtix, &DS::dimtix},   {175, &HV::dimsoxd, &DS::dimsoxd}, {281, &HV::dimsd1, &DS::dimsd1},
    {282, &HV::dimsd2, &DS::dimsd2},   {288, &HV::dimupt, &DS::dimupt},
};

constexpr HeaderValue<std::int16_t> kInt16s[] = {
    {77, &HV::dimtad, &DS::dimtad},       {78, &HV::dimzin, &DS::dimzin},     {79, &HV::dimazin, &DS::dimazin},
    {171, &HV::dimaltd, &DS::dimaltd},    {179, &HV::dimadec, &DS::dimadec},  {271, &HV::dimdec, &DS::dimdec},
    {272, &HV::dimtdec, &DS::dimtdec},    {273, &HV::dimaltu, &DS::dimaltu},  {274, &HV::dimalttd, &DS::dimalttd},
    {275, &HV::dimaunit, &DS::dimaunit},  {276, &HV::dimfrac, &DS::dimfrac},  {277, &HV::dimlunit, &DS::dimlunit},
    {279, &HV::dimtmove, &DS::dimtmove},  {280, &HV::dimjust, &DS::dimjust},  {283, &HV::dimtolj, &DS::dimtolj},
    {284, &HV::dimtzin, &DS::dimtzin},    {285, &HV::dimaltz, &DS::dimaltz},  {286, &HV::dimalttz, &DS::dimalttz},
    {289, &HV::dimatfit, &DS::dimatfit},  {371, &HV::dimlwd, &DS::dimlwd},    {372, &HV::dimlwe, &DS::dimlwe},
};

template <class T, std::size_t N>
void take(const HeaderValue<T> (&rows)[N], DimStyle& style, const HeaderVariables& header, const DimStyleCodes& given) {
  // With code 40 marked and 41 not, the style keeps its own dimscale and takes the header's
  // dimasz.
  for (const auto& row : rows)
    if (!given.test(static_cast<std::size_t>(row.code))) style.*(row.style) = header.*(row.header);
}

}  // namespace

void take_header_dimension_values(DimStyle& style, const HeaderVariables& header, const DimStyleCodes& given) {
  take(kDoubles, style, header, given);
  take(kBools, style, header, given);
  take(kInt16s, style, header, given);
}

void give_header_dimension_values(Document& document, const DimStylesWithoutValues& styles) {
  // Without a table the list of names says nothing, so only "Standard" is filled, and only if the
  // document has it.
  if (!styles.table_read) {
    if (DimStyle* standard = document.dim_styles.get_mut("Standard"))
      take_header_dimension_values(*standard, document.header, {});
    return;
  }
  // Styles are looked up again by name, and a name the document does not hold is passed over.
  for (const std::string& name : styles.names)
    if (DimStyle* style = document.dim_styles.get_mut(name)) take_header_dimension_values(*style, document.header, {});
}

}  // namespace zaruziru::table_reading
