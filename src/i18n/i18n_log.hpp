#pragma once

// Error-level log lines of the localisation runtime (syntax errors in resources, missing
// attributes, formatting problems). They go to standard error; tests may catch them instead.

#include <functional>
#include <string_view>

namespace vorn::i18n {

void log_error(std::string_view line);

using LogSink = std::function<void(std::string_view)>;

// Replaces where the lines go (none: standard error) and returns the previous sink. Not for use
// while other threads log.
LogSink set_log_sink(LogSink sink);

}  // namespace vorn::i18n
