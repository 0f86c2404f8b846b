#pragma once

// Environment variables set (or, given no value, unset) while the object lives, and put back as
// they were when it goes: the speech client, and the speech service it starts, read them.

#include <cstdlib>
#include <initializer_list>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace vorn::previewer::test_support {

class ChangedEnvironment {
 public:
  ChangedEnvironment(std::initializer_list<std::pair<const char*, std::optional<std::string>>> changes) {
    for (const auto& [name, value] : changes) {
      const char* kept = std::getenv(name);
      previous_.emplace_back(name, kept ? std::optional<std::string>(kept) : std::nullopt);
      set(name, value);
    }
  }
  ~ChangedEnvironment() {
    for (auto it = previous_.rbegin(); it != previous_.rend(); ++it) set(it->first.c_str(), it->second);
  }
  ChangedEnvironment(const ChangedEnvironment&) = delete;
  ChangedEnvironment& operator=(const ChangedEnvironment&) = delete;

 private:
  static void set(const char* name, const std::optional<std::string>& value) {
    if (value) {
      ::setenv(name, value->c_str(), 1);
    } else {
      ::unsetenv(name);
    }
  }
  std::vector<std::pair<std::string, std::optional<std::string>>> previous_;
};

}  // namespace vorn::previewer::test_support
