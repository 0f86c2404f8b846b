/*
 * Performs one blocking GET with libcurl and returns either the whole body or a short reason. The
 * body gathers in a local Body, which curl fills through write_body while curl_easy_perform runs.
 * The outcome is then judged in a fixed order: size, transfer error, HTTP status.
 */
#include "scene/model/http_fetch.hpp"

#include <memory>
#include <mutex>

#include <curl/curl.h>
#include <fmt/format.h>

namespace vorn::scene {

namespace {

struct Body {
  std::vector<std::uint8_t> bytes;
  std::size_t cap = 0;
  bool too_large = false;
};

// Stops the transfer as soon as the body would pass the cap, whatever the server announced.
std::size_t write_body(char* data, std::size_t size, std::size_t count, void* user) {
  auto* body = static_cast<Body*>(user);
  const std::size_t n = size * count;
  // Compared by subtraction, which cannot wrap because the stored size never passes the cap: with
  // a cap of 100 and 90 stored, 10 more bytes are taken and 11 are refused.
  if (n > body->cap - body->bytes.size()) {
    body->too_large = true;
    // A count other than n makes curl abort the transfer.
    return 0;
  }
  body->bytes.insert(body->bytes.end(), data, data + n);
  return n;
}

struct CurlFree {
  void operator()(CURL* c) const { curl_easy_cleanup(c); }
};

}  // namespace

std::expected<std::vector<std::uint8_t>, std::string> http_get(const std::string& url, const HttpLimits& limits) {
  static std::once_flag global_init;
  std::call_once(global_init, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
  std::unique_ptr<CURL, CurlFree> curl(curl_easy_init());
  if (!curl) return std::unexpected("no HTTP client");
  Body body;
  body.cap = limits.max_body;
  CURL* c = curl.get();
  curl_easy_setopt(c, CURLOPT_URL, url.c_str());
  curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(c, CURLOPT_MAXREDIRS, limits.max_redirects);
  curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, static_cast<long>(limits.time.count()));
  curl_easy_setopt(c, CURLOPT_USERAGENT, kPictureUserAgent);
  curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
  // Refuses early when the server announces too much; write_body covers lengths that are absent or
  // wrong.
  curl_easy_setopt(c, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(limits.max_body));
  curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, write_body);
  curl_easy_setopt(c, CURLOPT_WRITEDATA, &body);
  const CURLcode code = curl_easy_perform(c);
  // Tested before the general code, since an abort by write_body reaches us as a plain write
  // error.
  if (body.too_large || code == CURLE_FILESIZE_EXCEEDED)
    return std::unexpected(fmt::format("body larger than {} bytes", limits.max_body));
  if (code != CURLE_OK) return std::unexpected(std::string(curl_easy_strerror(code)));
  long status = 0;
  curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &status);
  if (status < 200 || status > 299) return std::unexpected(fmt::format("HTTP status {}", status));
  return std::move(body.bytes);
}

}  // namespace vorn::scene
