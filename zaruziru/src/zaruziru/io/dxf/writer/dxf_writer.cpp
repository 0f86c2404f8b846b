// The entry of the DXF writer: the file, the stream writer of the chosen form, the section writer
// context and the sections in the order of the format.
#include "zaruziru/io/dxf/writer/dxf_writer.hpp"

#include <string>

#include "zaruziru/basic_types/code_page.hpp"
#include "zaruziru/document/document.hpp"
#include "zaruziru/io/dxf/writer/dxf_section_writer.hpp"
#include "zaruziru/io/dxf/writer/objects/object_writer.hpp"
#include "zaruziru/io/whole_file_write.hpp"

namespace zaruziru {

namespace {

CadResult<void> write_sections(DxfSectionWriter& s, const Document& document) {
  if (auto r = s.write_header(document); !r) return r;
  if (auto r = s.write_classes(document); !r) return r;
  if (auto r = s.write_tables(document); !r) return r;
  if (auto r = s.write_blocks(document); !r) return r;
  if (auto r = s.write_entities(document); !r) return r;
  if (auto r = s.write_objects(document); !r) return r;
  if (auto r = s.write_acds_data(); !r) return r;
  s.writer.write_eof();
  return s.status();
}

}  // namespace

CadResult<DxfWriteReport> write_dxf_to_descriptor(const DxfWriter& request, int fd) {
  const Document& document = request.document;
  OutputBuffer out(fd);
  if (request.binary) out.append(DxfBinaryWriter::kSentinel.data(), DxfBinaryWriter::kSentinel.size());
  DxfStreamWriter writer(out, request.binary ? DxfOutputForm::Binary : DxfOutputForm::Ascii);
  // Files of AC1012 to AC1018 hold their texts in the code page (ASCII for the names that convert
  // nothing). "UNKNOWN" files are taken by other readers for current ones, whose texts are UTF-8.
  if (document.version != CadVersion::Unknown && document.version < CadVersion::AC1021)
    writer.set_legacy_encoding(encoding_for_code_page_name(document.header.dwgcodepage).value_or(TextEncoding::Utf8));

  const Handle seed = document.next_handle_seed();
  const std::uint64_t extra = document.unassigned_handle_count() + object_section_fresh_handles(document);
  DxfWriteReport report;
  {
    DxfSectionWriter context(writer, seed, Handle{seed.value + extra + 1});
    context.version = document.version;
    context.collect_handles(document);
    auto written = write_sections(context, document);
    if (!written) return std::unexpected(std::move(written.error()));
    report.notes = std::move(context.notes);
  }
  if (!out.flush()) return std::unexpected(CadError::io(out.error()));
  return report;
}

CadResult<DxfWriteReport> write_dxf(const DxfWriter& request, const std::filesystem::path& path) {
  TemporaryFile temp;
  if (auto opened = open_temporary_beside(path, ExistingTarget::Replace, temp); !opened)
    return std::unexpected(opened.error());
  auto report = write_dxf_to_descriptor(request, temp.fd);
  if (!report) return report;
  if (auto committed = commit_temporary(temp, path, ExistingTarget::Replace); !committed)
    return std::unexpected(committed.error());
  return report;
}

}  // namespace zaruziru
