#pragma once

// Downloading one picture over HTTP or HTTPS: certificates checked against the system's trust store,
// redirects followed only to http and https and only a few times, the whole exchange bounded in time,
// the body bounded in size while it arrives.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <expected>
#include <string>
#include <vector>

namespace vorn::scene {

struct HttpLimits {
  std::chrono::milliseconds time{8000};  // connect, send and receive together
  std::size_t max_body = 32u << 20;      // 33,554,432 bytes
  long max_redirects = 5;
};

inline constexpr const char* kPictureUserAgent = "vorn/0.9.5";

// The body of a successful (2xx) answer to GET url, or the reason there is none.
std::expected<std::vector<std::uint8_t>, std::string> http_get(const std::string& url, const HttpLimits& limits);

}  // namespace vorn::scene
