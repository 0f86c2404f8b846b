// The entry of the DXF writer: the file, the stream writer of the chosen form, the section writer
// context and the sections in the order of the format.
#include "io/dxf/writer/dxf_writer.hpp"

#include <atomic>
#include <cerrno>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fmt/format.h>

#include "document/code_page.hpp"
#include "document/document.hpp"
#include "io/dxf/writer/dxf_section_writer.hpp"
#include "io/dxf/writer/objects/object_writer.hpp"

namespace zaruziru {

namespace {

CadError io_error_from_errno() { return CadError::io(std::error_code(errno, std::generic_category())); }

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

// A name beside the target that no other file holds: ".<name>.<process>.<count>.tmp".
std::filesystem::path temporary_name(const std::filesystem::path& target, unsigned attempt) {
  static std::atomic<unsigned> counter{0};
  const unsigned n = counter.fetch_add(1) + attempt;
  std::filesystem::path name = target;
  name.replace_filename(fmt::format(".{}.{}.{}.tmp", target.filename().string(), ::getpid(), n));
  return name;
}

// Closes and removes the temporary file unless the write went through.
struct TemporaryFile {
  std::filesystem::path path;
  int fd = -1;
  bool kept = false;
  ~TemporaryFile() {
    if (fd >= 0) ::close(fd);
    if (!kept && !path.empty()) ::unlink(path.c_str());
  }
};

}  // namespace

CadResult<DxfWriteReport> write_dxf_to_descriptor(const DxfWriter& request, int fd) {
  const Document& document = request.document;
  OutputBuffer out(fd);
  if (request.binary) out.append(DxfBinaryWriter::kSentinel.data(), DxfBinaryWriter::kSentinel.size());
  DxfStreamWriter writer(out, request.binary ? DxfOutputForm::Binary : DxfOutputForm::Ascii);
  // Files of AC1012 to AC1018 hold their texts in the code page. "UNKNOWN" files are taken by other
  // readers for current ones, whose texts are UTF-8.
  if (document.version != CadVersion::Unknown && document.version < CadVersion::AC1021)
    writer.set_legacy_encoding(encoding_for_code_page_name(document.header.dwgcodepage));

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
  for (unsigned attempt = 0; temp.fd < 0; ++attempt) {
    temp.path = temporary_name(path, attempt);
    temp.fd = ::open(temp.path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (temp.fd < 0 && (errno != EEXIST || attempt > 100)) {
      temp.path.clear();
      return std::unexpected(io_error_from_errno());
    }
  }
  // A replaced file keeps its permissions.
  struct stat existing{};
  if (::stat(path.c_str(), &existing) == 0 && S_ISREG(existing.st_mode)) ::fchmod(temp.fd, existing.st_mode & 07777);

  auto report = write_dxf_to_descriptor(request, temp.fd);
  if (!report) return report;
  if (::fsync(temp.fd) != 0) return std::unexpected(io_error_from_errno());
  const int fd = temp.fd;
  temp.fd = -1;
  if (::close(fd) != 0) return std::unexpected(io_error_from_errno());
  if (::rename(temp.path.c_str(), path.c_str()) != 0) return std::unexpected(io_error_from_errno());
  temp.kept = true;
  // The rename itself reaches the disk with the folder.
  std::filesystem::path folder = path.parent_path();
  if (folder.empty()) folder = ".";
  if (const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
  return report;
}

}  // namespace zaruziru
