#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <variant>
#include <vector>

#include "zaruziru/basic_types/cad_error.hpp"
#include "zaruziru/basic_types/cad_version.hpp"
#include "zaruziru/document/header_variables.hpp"
#include "zaruziru/basic_types/text_encoding.hpp"
#include "zaruziru/io/dwg/dwg_stream_readers/bit_reader.hpp"

namespace zaruziru {

// The reading context of the header variables. Before AC1021 texts and handles lie in line with the
// other values of one stream; from AC1021 they come from a string stream and a handle stream of their
// own. Numbers and flags always come from the data stream.
class HeaderReader {
 public:
  // A data stream over the variables data at bit 0; texts and handles read from it too.
  static HeaderReader from_section_data(std::vector<std::uint8_t> data, CadVersion version, TextEncoding encoding);
  // From AC1021: reads the size in bits that leads the data and sets up the string and handle
  // streams; the data stream goes on after that size.
  void locate_streams();

  CadVersion version() const { return data.version(); }
  BitReader& text_reader() { return strings ? *strings : data; }
  std::string read_text() { return text_reader().read_text(); }
  // CMC: from the data stream, its colour-book names (dropped) from the text source.
  Color read_cmc_color() { return data.read_cmc_color(text_reader()); }
  // H: relative codes resolve against handle 0.
  Handle read_handle() { return (handles ? *handles : data).read_handle_reference().handle; }
  // RC: eight bits from the data stream's position, whatever its bit offset.
  std::uint8_t read_raw_char() { return data.read_raw_char(); }

  BitReader data;
  std::optional<BitReader> strings;
  std::optional<BitReader> handles;

 private:
  explicit HeaderReader(BitReader data_stream) : data(std::move(data_stream)) {}
};

// Decodes the AcDb:Header section into the header variables, starting from the defaults of a new
// drawing; variables the version does not hold keep them. Fails on a section too short for its
// frame, a wrong start sentinel, a data size the section cannot hold, or an unknown version; the
// end sentinel and check value are not examined.
CadResult<HeaderVariables> read_header_section(std::span<const std::uint8_t> section, CadVersion version,
                                               std::uint8_t maintenance_version, TextEncoding encoding);

// Reads the variables in the order and with the presence of the version, overwriting those the
// file holds. Never fails: values after the end of the data read as zeros.
void read_header_variables(HeaderReader& reader, CadVersion version, HeaderVariables& header);

// The layout of the header variables, one row per value (or run of discarded values) in reading
// order. Rows that name no field are read and dropped.
enum class HeaderCode : std::uint8_t {
  Bit,           // B
  BitShort,      // BS
  BitLong,       // BL
  BitLongLong,   // BLL
  BitDouble,     // BD
  RawChar,       // RC, stored zero-extended in a 16-bit field
  Text,          // TV
  HandleRef,     // H from the handle stream
  DataHandle,    // H from the data stream (the handle seed)
  CmcColor,      // CMC
  Point3,        // 3BD
  RawPoint2,     // 2RD
  Date,          // BL days and BL milliseconds, stored as days + ms / 86,400,000
  BitAsShort,    // B stored as 0 or 1 in a 16-bit field
  ShortAsLong,   // BS sign-extended into a 32-bit field
  ShortAsChar,   // BS whose low 8 bits are a character code
  FlagWord,      // BL: $CELWEIGHT, $ENDCAPS, $JOINSTYLE, $LWDISPLAY, $XEDIT, $EXTNAMES, $PSTYLEMODE, $OLESTARTUP
  PlotStyleHandle,  // H, only when $CEPSNTYPE is 3
};

using HeaderField =
    std::variant<std::monostate, bool HeaderVariables::*, std::int16_t HeaderVariables::*,
                 std::int32_t HeaderVariables::*, std::uint64_t HeaderVariables::*, double HeaderVariables::*,
                 std::string HeaderVariables::*, Handle HeaderVariables::*, Color HeaderVariables::*,
                 Vector3 HeaderVariables::*, Vector2 HeaderVariables::*, char32_t HeaderVariables::*>;

struct HeaderStep {
  std::uint16_t step;  // the row's number in the layout as documented
  CadVersion first;    // the versions that hold it, both ends included
  CadVersion last;
  HeaderCode code;
  std::uint8_t count;  // values of the code in a row (dropped values only; stored rows hold 1)
  HeaderField field;
};

std::span<const HeaderStep> header_variable_layout();

}  // namespace zaruziru
