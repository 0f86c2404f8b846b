#include "i18n/i18n_log.hpp"

#include <cstdio>
#include <string>

namespace vorn::i18n {

namespace {

LogSink& sink() {
  static LogSink current;
  return current;
}

}  // namespace

void log_error(std::string_view line) {
  if (const LogSink& current = sink()) return current(line);
  std::string text = "ERROR i18n: " + std::string(line) + "\n";
  std::fwrite(text.data(), 1, text.size(), stderr);
}

LogSink set_log_sink(LogSink sink_function) {
  LogSink previous = std::move(sink());
  sink() = std::move(sink_function);
  return previous;
}

}  // namespace vorn::i18n
