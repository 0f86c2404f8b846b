// A Fluent resource: parsed, added to a bundle, and every message and attribute formatted.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "i18n/fluent/fluent_bundle.hpp"
#include "i18n/fluent/fluent_parser.hpp"

// Only crashes and runaway work count here; the texts and the collected errors are dropped. An id
// that occurs twice is looked up and formatted twice.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace vorn::i18n::fluent;
  std::string source(reinterpret_cast<const char*>(data), size);
  Resource resource = parse_resource(source);
  std::vector<std::string> ids;
  // The ids are copied out now because the resource is moved into the bundle below, after which
  // its messages can no longer be relied on.
  for (const Entry& message : resource.messages) ids.push_back(message.id);
  FluentBundle bundle("en-US");
  bundle.add_resource(std::move(resource));
  std::vector<std::string> errors;
  for (const std::string& id : ids) {
    const Entry* entry = bundle.message(id);
    if (entry->value) (void)bundle.format_pattern(*entry->value, errors);
    for (const auto& [name, pattern] : entry->attributes) (void)bundle.format_pattern(pattern, errors);
  }
  return 0;
}
