#include "io/drawing_read.hpp"

#include <algorithm>
#include <array>
#include <cerrno>
#include <system_error>
#include <utility>

#include <fmt/format.h>

#include "zaruziru/io/dwg/container/dwg_reader_state.hpp"
#include "zaruziru/io/dwg/dwg_reader.hpp"
#include "zaruziru/io/dxf/reader/dxf_reader.hpp"
#include "zaruziru/io/file_bytes.hpp"
#include "io/path_text.hpp"
#include "io/post_read_fixups.hpp"
#include "io/read_summary_fields.hpp"
#include "platform/bounded_file.hpp"

namespace vorn::io {

namespace {

DrawingBytes open_drawing_bytes(const std::filesystem::path& path) {
  return drawing_bytes_of(platform::RegularFile::open(path));
}

zaruziru::CadResult<DrawingRead> read_dxf(const DrawingBytes& bytes, bool recover) {
  if (!bytes) return std::unexpected(bytes.error());
  auto reader = zaruziru::DxfReader::open((*bytes)->view(), *bytes);
  if (!reader) return std::unexpected(std::move(reader.error()));
  zaruziru::DxfReaderOptions options;
  options.recover = recover;
  auto out = zaruziru::read_dxf_sections(std::move(*reader).with_options(std::move(options)));
  if ((*bytes)->shortened_while_read()) return std::unexpected(zaruziru::shortened_while_read_error());
  if (!out) return std::unexpected(std::move(out.error()));
  return DrawingRead{std::move(out->document), std::move(out->summary)};
}

std::expected<DrawingRead, ReadMessage> read_dwg(const std::filesystem::path& path, const DrawingBytes& bytes,
                                                 bool recover, ReadProgress progress) {
  if (!bytes) return std::unexpected(read_message(bytes.error()));
  const std::string_view view = (*bytes)->view();
  {
    // A file that does not start as a DWG file does: "AC" and four digits.
    std::array<std::uint8_t, 6> head{};
    if (view.size() < head.size()) return std::unexpected(ReadMessage("read.dwgHeader", {}));
    std::copy_n(view.begin(), head.size(), head.begin());
    if (auto ok = zaruziru::check_dwg_signature(head); !ok) {
      if (ok.error().kind == zaruziru::CadErrorKind::InvalidFileHeader) return std::unexpected(ReadMessage("read.dwgHeader", {}));
      return std::unexpected(read_message(ok.error()));
    }
  }
  auto out = zaruziru::read_dwg_file_bytes(*bytes, path, recover, std::move(progress));
  if (!out) {
    // The container's read past the end of its data: the file is cut short, which its I/O error
    // would pass off as a fault of the disk; or, in a file that is whole, a damaged position points
    // there.
    const bool cut_short = out.error() == zaruziru::unexpected_end_error();
    if (cut_short || out.error() == zaruziru::pointer_past_end_error())
      return std::unexpected(ReadMessage(cut_short ? "read.dwgCutShort" : "read.dwgPointsPastEnd",
                                         {{"size", fmt::format("{}", view.size())}}));
    return std::unexpected(read_message(out.error()));
  }
  return DrawingRead{std::move(out->document), std::move(out->summary)};
}

// The read by format over the file's bytes, strict or in recovery mode.
std::expected<DrawingRead, ReadMessage> read_by_format(const std::filesystem::path& path, const DrawingBytes& bytes,
                                                       bool recover, ReadProgress progress) {
  const std::string format = drawing_format(path);
  if (format == "dwg") return read_dwg(path, bytes, recover, std::move(progress));
  if (format == "dxf") {
    auto read = read_dxf(bytes, recover);
    if (!read) return std::unexpected(read_message(read.error()));
    return std::move(*read);
  }
  return std::unexpected(ReadMessage("read.unsupportedFormat", {{"extension", format}}));
}

}  // namespace

DrawingBytes drawing_bytes_of(std::expected<platform::RegularFile, platform::FileOpenError> file) {
  if (!file) return std::unexpected(zaruziru::CadError::io(platform::file_open_error_text(file.error())));
  return zaruziru::FileBytes::of_descriptor(file->descriptor());
}

std::string drawing_format(const std::filesystem::path& path) {
  std::string ext = lower_extension(path);
  if (ext != "bak" && ext != "sv$") return ext;
  std::array<std::uint8_t, 6> head{};
  if (auto file = platform::RegularFile::open(path)) (void)file->read_at(0, head);
  const bool dwg = head[0] == 'A' && head[1] == 'C' && head[2] == '1' && head[3] == '0';
  return dwg ? "dwg" : "dxf";
}

std::expected<DrawingRead, ReadMessage> read_drawing_with_recovery(const std::filesystem::path& path, bool recover,
                                                                   ReadProgress progress) {
  return read_by_format(path, open_drawing_bytes(path), recover, std::move(progress));
}

std::expected<DrawingRead, LoadFailure> load_drawing_file(const std::filesystem::path& path, ReadProgress progress) {
  return load_drawing_file(path, open_drawing_bytes(path), std::move(progress));
}

std::expected<DrawingRead, LoadFailure> load_drawing_file(const std::filesystem::path& path, const DrawingBytes& bytes,
                                                          ReadProgress progress) {
  // Strictly first: a drawing that reads as it is needs no repair. Only a failed strict read is read
  // again in recovery mode, and when that finds nothing either, the strict read's error says why
  // (an unsupported version, where a truncated file ends) better than an empty result does.
  std::optional<ReadMessage> strict_error;
  auto read = [&]() -> std::expected<DrawingRead, ReadMessage> {
    auto strict = read_by_format(path, bytes, false, progress);
    if (strict) return strict;
    strict_error = std::move(strict.error());
    return read_by_format(path, bytes, true, std::move(progress));
  }();
  if (!read) return std::unexpected(LoadFailure{std::move(*strict_error), std::nullopt});
  if (!holds_usable_drawing_data(read->summary)) {
    // The strict read's error names the cause; what the recovery read noted on the way only says it
    // again. A drawing that read without an error and held nothing keeps those notes as its causes.
    if (strict_error) return std::unexpected(LoadFailure{std::move(*strict_error), std::nullopt});
    return std::unexpected(LoadFailure{ReadMessage("read.noDrawingData", {}), std::move(read->summary)});
  }
  apply_post_read_fixups(path, read->document);
  return std::move(*read);
}

std::expected<DrawingRead, std::string> read_drawing_quiet(const std::filesystem::path& path, ReadProgress progress) {
  auto read = read_drawing_with_recovery(path, false, std::move(progress));
  if (!read) return std::unexpected(read.error().english());
  if (!holds_usable_drawing_data(read->summary)) return std::unexpected(std::string(kNoSourceDrawingRecords));
  apply_post_read_fixups(path, read->document);
  return std::move(*read);
}

}  // namespace vorn::io
