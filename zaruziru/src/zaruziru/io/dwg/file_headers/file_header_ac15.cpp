// The layout of AC1012 to AC1015 files: a file header with section locators, then the sections.
#include "zaruziru/io/dwg/file_headers/file_header_ac15.hpp"

#include <array>
#include <algorithm>
#include <cstring>

#include "zaruziru/io/dwg/codec/crc.hpp"

#include "zaruziru/io/dwg/little_endian.hpp"

namespace zaruziru {

namespace {

constexpr std::array<std::uint8_t, 16> kHeaderEndSentinel = {0x95, 0xA0, 0x4E, 0x28, 0x99, 0x82, 0x1A, 0xE5,
                                                            0x5E, 0x41, 0xE0, 0x5F, 0x9D, 0x3A, 0x4D, 0x00};

}  // namespace

// The list order is the file order, while the number is what the locator record carries. An entry
// without a number gets no locator, so adding or removing a numbered entry changes the header
// size.
Ac15SectionList::Ac15SectionList(CadVersion version) : version_(version) {
  using E = Entry;
  if (version == CadVersion::AC1015) {
    entries_ = {E{"AcDb:Header", 0, {}},      E{"AcDb:Classes", 1, {}},   E{"AcDb:ObjFreeSpace", 3, {}},
                E{"AcDb:Template", 4, {}},    E{"AcDb:AuxHeader", 5, {}}, E{"AcDb:AcDbObjects", {}, {}},
                E{"AcDb:Handles", 2, {}},     E{"AcDb:Preview", {}, {}}};
  } else {
    entries_ = {E{"AcDb:Header", 0, {}},      E{"AcDb:Classes", 1, {}}, E{"AcDb:AcDbObjects", {}, {}},
                E{"AcDb:Handles", 2, {}},     E{"AcDb:ObjFreeSpace", 3, {}}, E{"AcDb:Template", 4, {}},
                E{"AcDb:Preview", {}, {}}};
  }
}

// The fixed fields before the locators take 25 bytes, each locator 9, the CRC and the end sentinel
// 18. AC1015 has six numbered sections, 25 + 54 + 18 = 97; the other list has five, 25 + 45 + 18 =
// 88. It must agree with what write_file_header_ac15 emits, since the section offsets start from
// it.
std::size_t Ac15SectionList::header_size() const { return version_ == CadVersion::AC1015 ? 97 : 88; }

void Ac15SectionList::set_data(std::string_view name, SectionBuffer bytes) {
  for (Entry& e : entries_)
    if (e.name == name) {
      e.data = std::move(bytes);
      return;
    }
}

// Sections listed ahead of the objects must be stored before this is asked: Header and Classes,
// and for AC1015 also ObjFreeSpace, Template and AuxHeader. Storing one of them later moves the
// result.
std::uint64_t Ac15SectionList::objects_offset() const {
  std::uint64_t at = header_size();
  for (const Entry& e : entries_) {
    if (e.name == "AcDb:AcDbObjects") return at;
    if (e.data) at += e.data->size();
  }
  return at;
}

std::uint64_t Ac15SectionList::file_size() const {
  std::uint64_t at = header_size();
  for (const Entry& e : entries_)
    if (e.data) at += e.data->size();
  return at;
}

CadResult<void> write_file_header_ac15(const Ac15SectionList& list, DwgOutput& out) {
  struct Locator {
    std::uint8_t number;
    std::uint64_t offset;
    std::uint64_t size;
  };
  std::vector<Locator> locators;
  std::uint64_t preview = 0;
  std::uint64_t at = list.header_size();
  for (const auto& e : list.entries()) {
    const std::uint64_t size = e.data ? e.data->size() : 0;
    // A numbered section without data still gets a locator, of size 0, which keeps the header at
    // its fixed length.
    if (e.record_number) locators.push_back(Locator{*e.record_number, at, size});
    if (e.name == "AcDb:Preview") preview = at;
    at += size;
  }
  // Locators and the preview address hold 32 bits; the end of the file bounds them all, so one
  // check is enough.
  if (at > 0xFFFFFFFFu) return std::unexpected(CadError::invalid_file_format("File larger than 4 GiB"));
  // Locators go by number, not by file position: in AC1015 Handles follows the objects in the file
  // but its locator comes third.
  std::sort(locators.begin(), locators.end(), [](const Locator& a, const Locator& b) { return a.number < b.number; });

  std::vector<std::uint8_t> head;
  const std::string_view version_text = code_text(list.version());
  head.insert(head.end(), version_text.begin(), version_text.end());
  head.insert(head.end(), 5, 0);
  head.push_back(list.maintenance_version);
  head.push_back(1);
  append_u32le(head, static_cast<std::uint32_t>(preview));
  if (list.version() == CadVersion::AC1012) {
    head.insert(head.end(), {0, 0});
  } else {
    head.insert(head.end(), {0x21, 0x1D});
  }
  head.push_back(static_cast<std::uint8_t>(list.code_page));
  head.push_back(static_cast<std::uint8_t>(list.code_page >> 8));
  append_u32le(head, static_cast<std::uint32_t>(locators.size()));
  for (const Locator& l : locators) {
    head.push_back(l.number);
    append_u32le(head, static_cast<std::uint32_t>(l.offset));
    append_u32le(head, static_cast<std::uint32_t>(l.size));
  }
  // The CRC covers each header byte before it, so it is taken once the locators are in and ahead
  // of the sentinel.
  const std::uint16_t crc = crc16_update(0xC0C1, head);
  head.push_back(static_cast<std::uint8_t>(crc));
  head.push_back(static_cast<std::uint8_t>(crc >> 8));
  head.insert(head.end(), kHeaderEndSentinel.begin(), kHeaderEndSentinel.end());
  if (auto r = out.write(head); !r) return r;
  for (const auto& e : list.entries())
    if (e.data)
      if (auto r = out.write(*e.data); !r) return r;
  return {};
}

}  // namespace zaruziru
