// The classes section: every registered class with its number, names and flags.
#include <algorithm>
#include <array>

#include "zaruziru/io/dwg/dwg_stream_readers/section_frame.hpp"
#include "zaruziru/io/dwg/dwg_stream_writers/record_writer.hpp"
#include "zaruziru/io/dwg/dwg_stream_writers/section_builders.hpp"

namespace zaruziru {

// Encodes the class list into a bit stream, frames it and keeps the result for the next write with
// the same input. write_classes_section compares the maintenance number, encoding and class list
// with the slot of the version, and runs encode_classes_section when they differ. Numbers and
// flags go to the data stream and names to the string stream; merge joins them before framing. The
// frame is built by the function declared here, which header_section.cpp defines, so the two
// signatures must stay the same.
std::vector<std::uint8_t> frame_section(std::span<const std::uint8_t, 16> start, std::span<const std::uint8_t, 16> end,
                                        CadVersion version, std::uint8_t maintenance, std::span<const std::uint8_t> data);

namespace {


constexpr std::array<std::uint8_t, 16> kClassesEndSentinel = {0x72, 0x5E, 0x3B, 0x47, 0x3B, 0x56, 0x07, 0x3A,
                                                             0x3F, 0x23, 0x0B, 0xA0, 0x18, 0x30, 0x49, 0x75};

std::vector<std::uint8_t> encode_classes_section(CadVersion version, const DxfClassList& classes,
                                                 std::uint8_t maintenance, TextEncoding encoding) {
  DwgRecordWriter w(dwg_writer_version_index(version), version, encoding);
  BitWriter& d = w.data;
  // Has to come before the first value is written, since the size field stands ahead of the
  // values.
  if (version >= CadVersion::AC1021) w.reserve_size_field();
  if (version >= CadVersion::AC1018) {
    // The list need not be sorted: classes 503, 500 and 501 give 503. An empty list gives 0.
    std::int16_t highest = 0;
    for (const DxfClass& c : classes) highest = std::max(highest, c.class_number);
    d.write_bit_short(highest);
    // The stream carries no field names, so these fixed values must stay: leaving one out would
    // shift every later bit.
    d.write_byte(0);
    d.write_byte(0);
    d.write_bit(true);
  }
  for (const DxfClass& c : classes) {
    d.write_bit_short(c.class_number);
    d.write_bit_short(static_cast<std::int16_t>(c.proxy_flags));
    w.strings().write_variable_text(c.application_name);
    w.strings().write_variable_text(c.cpp_class_name);
    w.strings().write_variable_text(c.dxf_name);
    d.write_bit(c.was_a_proxy);
    d.write_bit_short(static_cast<std::int16_t>(c.item_class_id));
    if (version >= CadVersion::AC1018) {
      d.write_bit_long(c.instance_count);
      d.write_bit_long(c.dwg_version);
      d.write_bit_long(c.maintenance_version);
      d.write_bit_long(c.extra_value_1);
      d.write_bit_long(c.extra_value_2);
    }
  }
  // The span is used while w is still alive, and frame_section copies the bytes into its own
  // vector.
  const std::span<const std::uint8_t> merged = w.merge();
  return frame_section(kClassesSectionSentinel, kClassesEndSentinel, version, maintenance, merged);
}

// The section last written on this thread in a version and what it was written from: most
// drawings written here list the same classes (the 260 defaults and the few their records use),
// whose section is the same bytes.
struct LastClassesSection {
  // The key has no version because the slot is chosen by it.
  std::uint8_t maintenance = 0;
  TextEncoding encoding{};
  DxfClassList classes;
  std::vector<std::uint8_t> bytes;
};

}  // namespace

std::vector<std::uint8_t> write_classes_section(CadVersion version, const DxfClassList& classes,
                                                std::uint8_t maintenance, TextEncoding encoding) {
  // Each thread has its own slots, so no lock is needed.
  thread_local std::array<LastClassesSection, kCadVersionCount> recent;
  LastClassesSection& last = recent[static_cast<std::size_t>(version) % kCadVersionCount];
  // Empty bytes mark an unused slot. A framed section cannot be empty, as it holds at least its
  // two sentinels. The list, the costliest comparison, comes last.
  if (!last.bytes.empty() && last.maintenance == maintenance && last.encoding == encoding && last.classes == classes)
    return last.bytes;
  // Encoding into a local first leaves the old entry whole if the encoding throws.
  std::vector<std::uint8_t> bytes = encode_classes_section(version, classes, maintenance, encoding);
  last.maintenance = maintenance;
  last.encoding = encoding;
  last.classes = classes;
  last.bytes = bytes;
  return bytes;
}

}  // namespace zaruziru
