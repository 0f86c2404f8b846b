#pragma once

// The messages and terms of one language's resources, and the formatting of their patterns.
// Formatting takes no arguments: a variable stays unresolved (written "{$name}") and a select
// expression on it takes its default variant.

#include <deque>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <unicode/uversion.h>

#include "i18n/fluent/fluent_syntax.hpp"

U_NAMESPACE_BEGIN
class PluralRules;
U_NAMESPACE_END

namespace vorn::i18n::fluent {

class FluentBundle {
 public:
  // `locale` in BCP 47 form; it chooses the plural categories of number selectors.
  explicit FluentBundle(std::string_view locale);
  ~FluentBundle();
  FluentBundle(FluentBundle&&) noexcept;
  FluentBundle& operator=(FluentBundle&&) noexcept;

  // Adds the resource's entries. An id the bundle already has keeps its first entry; each such
  // clash is returned as a text.
  std::vector<std::string> add_resource(Resource resource);

  const Entry* message(std::string_view id) const;
  const Entry* term(std::string_view id) const;

  // The text of the pattern; problems (unknown references, missing variables, cycles) are added
  // to `errors` and the text is formatted all the same.
  std::string format_pattern(const Pattern& pattern, std::vector<std::string>& errors) const;

 private:
  friend class Formatter;

  std::deque<Resource> resources_;  // stable addresses for the indexes below
  std::map<std::string, const Entry*, std::less<>> messages_;
  std::map<std::string, const Entry*, std::less<>> terms_;
  std::unique_ptr<icu::PluralRules> plural_rules_;
};

}  // namespace vorn::i18n::fluent
