// Remote pictures against a small HTTP server on 127.0.0.1: off unless switched on, a picture
// decodes, every failure (error status, oversized body, redirect to another scheme, too many
// redirects, a stall) gives no picture and is not asked for again until the cache is emptied, and an
// address asked for twice at once is fetched once.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <future>
#include <map>
#include <mutex>
#include <thread>

#include "scene/model/picture_caches.hpp"
#include "scene/model/picture_loader.hpp"
#include "scene/tests/picture_formats/picture_test_files.hpp"

namespace vorn::scene {
namespace {

using namespace std::chrono_literals;

// Each connection gets its own thread, which reads one request, counts it by path, sends the
// answer chosen for that path and closes the socket. A stalled or slow answer therefore holds up
// no other request, and the test thread can read the counts at the same time under the mutex.
class PictureServer {
 public:
  explicit PictureServer(std::vector<std::uint8_t> png) : png_(std::move(png)) {
    listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    // The zeroed structure leaves the port at 0, so bind takes a free port and test runs side by
    // side do not collide. The port is known only afterwards, through getsockname.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address);
    ::listen(listener_, 16);
    socklen_t length = sizeof address;
    ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
    port_ = ntohs(address.sin_port);
    // Started last, because the loop polls a socket that must already be listening.
    accepter_ = std::thread([this] { accept_loop(); });
  }
  // The order matters: once the accepting thread is joined, connections_ can no longer grow while
  // it is walked, and the listener is closed only when nothing polls it.
  ~PictureServer() {
    stop_ = true;
    accepter_.join();
    for (std::thread& t : connections_) t.join();
    ::close(listener_);
  }

  std::string url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }
  int requests(const std::string& path) {
    std::lock_guard lock(mutex_);
    // A path nobody asked for is inserted with a count of 0, so tests can ask about it without a
    // check.
    return counts_[path];
  }

 private:
  void accept_loop() {
    while (!stop_) {
      pollfd p{listener_, POLLIN, 0};
      // The 50 ms timeout bounds how long the destructor waits for this loop to see stop_.
      if (::poll(&p, 1, 50) <= 0) continue;
      const int client = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
      if (client < 0) continue;
      connections_.emplace_back([this, client] { serve(client); });
    }
  }

  void send_all(int fd, std::string_view data) {
    while (!data.empty()) {
      // A client that refuses an oversized body hangs up in mid-send. Without MSG_NOSIGNAL that
      // would raise SIGPIPE and end the whole test process. A send may also take only part of the
      // data, hence the loop.
      const ssize_t n = ::send(fd, data.data(), data.size(), MSG_NOSIGNAL);
      if (n <= 0) return;
      data.remove_prefix(static_cast<std::size_t>(n));
    }
  }

  void serve(int fd) {
    std::string request;
    char buffer[1024];
    while (request.find("\r\n\r\n") == std::string::npos) {
      const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
      if (n <= 0) break;
      request.append(buffer, static_cast<std::size_t>(n));
    }
    // In "GET /pic.png HTTP/1.1" the first space is at 3 and the next at 12, so the path is the 8
    // characters from 4. A query string stays part of it.
    const std::size_t start = request.find(' ') + 1;
    const std::string path = request.substr(start, request.find(' ', start) - start);
    {
      std::lock_guard lock(mutex_);
      // Counted before anything is sent, so a client that has its answer, or has given up waiting
      // for one, already shows in the counts.
      ++counts_[path];
      // The key has no leading slash and so cannot be mistaken for a requested path.
      if (request.find("User-Agent: vorn/0.9.5\r\n") == std::string::npos) ++counts_["no user agent"];
    }
    const std::string png(png_.begin(), png_.end());
    auto answer = [&](const std::string& status, const std::string& headers, std::string_view body) {
      send_all(fd, "HTTP/1.1 " + status + "\r\n" + headers + "Content-Length: " + std::to_string(body.size()) +
                       "\r\nConnection: close\r\n\r\n");
      send_all(fd, body);
    };
    if (path == "/pic.png" || path == "/hop/0") {
      answer("200 OK", "Content-Type: image/png\r\n", png);
    } else if (path == "/slow.png") {
      // Long enough for a second request to overlap the first, yet well under the 700 ms limit the
      // fixture sets.
      std::this_thread::sleep_for(300ms);
      answer("200 OK", "", png);
    } else if (path.starts_with("/hop/")) {
      // Each hop points to the next lower number: /hop/5 redirects five times before /hop/0
      // answers with the picture.
      answer("302 Found", "Location: /hop/" + std::to_string(std::stoi(path.substr(5)) - 1) + "\r\n", "");
    } else if (path == "/to-file") {
      answer("302 Found", "Location: file:///etc/hostname\r\n", "");
    } else if (path == "/to-ftp") {
      answer("302 Found", "Location: ftp://127.0.0.1/pic.png\r\n", "");
    } else if (path == "/huge") {
      // 40 MiB announced and sent.
      send_all(fd, "HTTP/1.1 200 OK\r\nContent-Length: 41943040\r\nConnection: close\r\n\r\n");
      const std::string chunk(1 << 20, 'x');
      for (int i = 0; i < 40; ++i) send_all(fd, chunk);
    } else if (path == "/huge-unannounced") {
      // With no Content-Length the body ends where the connection closes, so a reader can find out
      // its size only by counting what arrives.
      send_all(fd, "HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n");
      const std::string chunk(1 << 20, 'x');
      for (int i = 0; i < 40; ++i) send_all(fd, chunk);
    } else if (path == "/stall") {
      // Up to 30 × 50 ms = 1.5 s of silence, past the 700 ms limit. Sleeping in short slices lets
      // the destructor join this thread soon after stop_ is set.
      for (int i = 0; i < 30 && !stop_; ++i) std::this_thread::sleep_for(50ms);
    } else {
      answer("404 Not Found", "", "missing");
    }
    ::close(fd);
  }

  std::vector<std::uint8_t> png_;
  int listener_ = -1;
  int port_ = 0;
  // Written by the destructor while the accepting thread and stalled connections read it.
  std::atomic<bool> stop_{false};
  std::thread accepter_;
  std::vector<std::thread> connections_;
  std::mutex mutex_;
  std::map<std::string, int> counts_;
};

class RemotePictures : public testing::Test {
 protected:
  void SetUp() override {
    saved_ = remote_picture_limits();
    RemotePictureLimits lowered = saved_;
    lowered.http.time = 700ms;  // the stall ends sooner than the usual 8 seconds
    set_remote_picture_limits(lowered);
    // The caches and limits outlive a test, so both are set on entry and put back in TearDown.
    // Otherwise a result remembered from one test could answer for another.
    clear_picture_caches();
  }
  void TearDown() override {
    set_remote_picture_limits(saved_);
    ::unsetenv("VORN_REMOTE_PICTURES");
    clear_picture_caches();
  }
  RemotePictureLimits saved_;
  PictureServer server_{test::read_bytes(test::generated_pictures() / "rgba8.png")};
};

TEST_F(RemotePictures, StayOffUnlessSwitchedOn) {
  ::unsetenv("VORN_REMOTE_PICTURES");
  EXPECT_FALSE(fetch_remote_image(server_.url("/pic.png")));
  ::setenv("VORN_REMOTE_PICTURES", "yes", 1);
  // Emptied so that the second refusal comes from the value "yes" and not from a remembered
  // result.
  clear_picture_caches();
  EXPECT_FALSE(fetch_remote_image(server_.url("/pic.png")));
  EXPECT_EQ(server_.requests("/pic.png"), 0);
}

TEST_F(RemotePictures, DecodeByContentAndFailuresAreNotAskedForAgainUntilTheNextLoad) {
  ::setenv("VORN_REMOTE_PICTURES", "1", 1);
  // The leading blanks are part of the check: they must not keep the address from being
  // recognised.
  const auto picture = fetch_remote_image("  " + server_.url("/pic.png"));
  ASSERT_TRUE(picture);
  EXPECT_EQ(picture->width, 37u);
  EXPECT_EQ(server_.requests("no user agent"), 0);
  // Capital letters in the scheme still make an address.
  std::string shouting = server_.url("/pic.png");
  shouting.replace(0, 4, "HTTP");
  EXPECT_TRUE(fetch_remote_image(shouting));

  const char* failing[] = {"/missing", "/huge", "/huge-unannounced", "/to-file", "/to-ftp", "/hop/6", "/stall"};
  for (const char* path : failing) {
    SCOPED_TRACE(path);
    EXPECT_FALSE(fetch_remote_image(server_.url(path)));
    EXPECT_FALSE(fetch_remote_image(server_.url(path)));
    // The second call must be answered from the remembered failure. For /hop/6 this counts only
    // the first address of the chain.
    EXPECT_EQ(server_.requests(path), 1);
  }
  // Five redirects are followed.
  EXPECT_TRUE(fetch_remote_image(server_.url("/hop/5")));
  clear_picture_caches();
  // Emptying the caches also forgets failures, so the same address reaches the server a second
  // time.
  EXPECT_FALSE(fetch_remote_image(server_.url("/missing")));
  EXPECT_EQ(server_.requests("/missing"), 2);
}

TEST_F(RemotePictures, AnAddressAskedForTwiceAtOnceIsFetchedOnce) {
  ::setenv("VORN_REMOTE_PICTURES", "1", 1);
  // The async policy forces a thread for each call. Deferred calls would run one after the other
  // inside get() and never overlap.
  auto a = std::async(std::launch::async, [&] { return fetch_remote_image(server_.url("/slow.png")); });
  auto b = std::async(std::launch::async, [&] { return fetch_remote_image(server_.url("/slow.png")); });
  const auto first = a.get(), second = b.get();
  ASSERT_TRUE(first && second);
  EXPECT_EQ(first->pixels, second->pixels);
  EXPECT_EQ(server_.requests("/slow.png"), 1);
}

TEST_F(RemotePictures, OneDrawingFetchesAtMostItsShareOfAddresses) {
  ::setenv("VORN_REMOTE_PICTURES", "1", 1);
  RemotePictureLimits few = remote_picture_limits();
  few.max_addresses_per_load = 3;
  set_remote_picture_limits(few);
  // The addresses differ only in their query, which the server counts separately. All five fail,
  // so the limit of three is seen to count addresses asked for, not pictures obtained.
  for (int i = 0; i < 5; ++i) fetch_remote_image(server_.url("/missing?" + std::to_string(i)));
  int asked = 0;
  for (int i = 0; i < 5; ++i) asked += server_.requests("/missing?" + std::to_string(i));
  EXPECT_EQ(asked, 3);
}

}  // namespace
}  // namespace vorn::scene
