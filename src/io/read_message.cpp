#include "io/read_message.hpp"

#include <fmt/format.h>

#include "i18n/ui_text.hpp"

namespace vorn::io {

namespace {

// The built-in English texts alone: no user's table or language choice changes them.
const i18n::UiText& english_texts() {
  static const i18n::UiText texts = [] {
    i18n::UiText t = i18n::UiText::load("en", i18n::UiTextDirectories{});
    t.current_language = "en";
    return t;
  }();
  return texts;
}

ReadMessage detail_message(std::string_view key, const std::string& detail) {
  return ReadMessage(std::string(key), {{"detail", detail}});
}

}  // namespace

std::string ReadMessage::text(const i18n::UiText& texts) const {
  std::vector<std::pair<std::string_view, std::string_view>> values;
  values.reserve(arguments.size());
  for (const auto& [name, value] : arguments) values.emplace_back(name, value);
  return texts.format(key, values);
}

std::string ReadMessage::english() const { return text(english_texts()); }

ReadMessage read_message(const zaruziru::CadError& error) {
  using zaruziru::CadErrorKind;
  const auto handle = [&error] { return zaruziru::Handle{static_cast<std::uint64_t>(error.number)}.to_display(); };
  switch (error.kind) {
    case CadErrorKind::Io: return detail_message("read.error.io", error.text);
    case CadErrorKind::UnsupportedVersion:
      return ReadMessage("read.error.version", {{"version", zaruziru::quoted_literal(error.text)}});
    case CadErrorKind::Compression: return detail_message("read.error.compression", error.text);
    case CadErrorKind::Parse: return detail_message("read.error.parse", error.text);
    case CadErrorKind::InvalidDxfCode: return ReadMessage("read.error.dxfCode", {{"code", fmt::format("{}", error.number)}});
    case CadErrorKind::InvalidHandle: return ReadMessage("read.error.handle", {{"handle", handle()}});
    case CadErrorKind::ObjectNotFound: return ReadMessage("read.error.objectNotFound", {{"handle", handle()}});
    case CadErrorKind::InvalidEntityType: return detail_message("read.error.entityType", error.text);
    case CadErrorKind::CrcMismatch:
      return ReadMessage("read.error.checksum", {{"expected", fmt::format("0x{:X}", error.expected)},
                                                 {"actual", fmt::format("0x{:X}", error.actual)}});
    case CadErrorKind::InvalidFileHeader: return detail_message("read.error.fileHeader", error.text);
    case CadErrorKind::InvalidFileFormat: return detail_message("read.error.fileFormat", error.text);
    case CadErrorKind::InvalidSentinel: return detail_message("read.error.sentinel", error.text);
    case CadErrorKind::Decompression: return detail_message("read.error.decompression", error.text);
    case CadErrorKind::Decryption: return detail_message("read.error.decryption", error.text);
    case CadErrorKind::Encoding: return detail_message("read.error.encoding", error.text);
    case CadErrorKind::NotImplemented: return detail_message("read.error.notImplemented", error.text);
    case CadErrorKind::Other: break;
  }
  return ReadMessage(error.text);
}

}  // namespace vorn::io
