/*
 * Answers what fields ask of the machine: the clock, a login name read from the environment, and
 * an empty result for anything else. The methods keep no state, so one instance built on first use
 * serves all callers.
 */
#include "zaruziru/fields/field_value_provider.hpp"

#include <chrono>
#include <cstdlib>

#include "zaruziru/basic_types/unicode_text.hpp"

namespace zaruziru {

double SystemFieldValueProvider::current_julian_date() const {
  auto now = std::chrono::system_clock::now();
  long long seconds = std::chrono::duration_cast<std::chrono::seconds>(now.time_since_epoch()).count();
  if (seconds < 0) return 2440587.5;
  // 2440587.5 is the Julian date of the Unix epoch, so 43200 seconds after it gives 2440588.0.
  return 2440587.5 + static_cast<double>(seconds) / 86400.0;
}

std::optional<std::string> SystemFieldValueProvider::login_name() const {
  for (const char* name : {"USER", "LOGNAME", "USERNAME"}) {
    const char* value = std::getenv(name);
    // An unset, empty or non-UTF-8 value passes the turn to the next name.
    if (!value || !*value) continue;
    std::string_view text(value);
    if (!is_valid_utf8(text)) continue;
    return std::string(text);
  }
  return std::nullopt;
}

std::optional<std::string> SystemFieldValueProvider::environment_variable(std::string_view) const {
  return std::nullopt;
}

std::optional<std::string> SystemFieldValueProvider::system_variable(std::string_view) const { return std::nullopt; }

const SystemFieldValueProvider& SystemFieldValueProvider::instance() {
  static const SystemFieldValueProvider provider;
  return provider;
}

}  // namespace zaruziru
