#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace zaruziru {

// What a field may ask of the outside world: the clock, the login name, the environment and
// system variables.
class FieldValueProvider {
 public:
  virtual ~FieldValueProvider() = default;
  // The current time as a Julian date.
  virtual double current_julian_date() const = 0;
  virtual std::optional<std::string> login_name() const = 0;
  virtual std::optional<std::string> environment_variable(std::string_view name) const = 0;
  virtual std::optional<std::string> system_variable(std::string_view name) const = 0;
};

// The viewer's provider: the system clock in whole seconds and the login name from USER, LOGNAME
// or USERNAME. It reads no other environment variable: a drawing shown on a shared screen must not
// be able to display the user's environment. It knows no system variables.
class SystemFieldValueProvider final : public FieldValueProvider {
 public:
  double current_julian_date() const override;
  std::optional<std::string> login_name() const override;
  std::optional<std::string> environment_variable(std::string_view name) const override;
  std::optional<std::string> system_variable(std::string_view name) const override;

  // One shared instance serves every call.
  static const SystemFieldValueProvider& instance();
};

}  // namespace zaruziru
