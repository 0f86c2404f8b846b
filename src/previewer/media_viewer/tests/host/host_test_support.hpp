#pragma once

// What the host tests share: the application with the media scheme known, an event loop run until
// a condition holds, a short test video, and scripts evaluated in a host window's page.

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <unistd.h>

#include <QApplication>
#include <QVariant>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <QWebEngineView>

#include <gtest/gtest.h>

#include "previewer/media_viewer/web_host/host_window.hpp"

namespace vorn::previewer::media::host_test {

using Clock = std::chrono::steady_clock;

inline QApplication& application() {
  // The web view's sandbox cannot run as root; the tests allow that, the product never does.
  if (::geteuid() == 0) ::setenv("QTWEBENGINE_DISABLE_SANDBOX", "1", 1);
  // The hosts' web engines pair allocations of different sizes on purpose (see sanitizer_options.cpp).
  static const bool host_options = [] {
    const char* before = std::getenv("ASAN_OPTIONS");
    const std::string options = std::string(before ? before : "") + (before && *before ? ":" : "") +
                                "new_delete_type_mismatch=0";
    ::setenv("ASAN_OPTIONS", options.c_str(), 1);
    return true;
  }();
  (void)host_options;
  register_media_scheme();
  static int argc = 1;
  static char name[] = "media_viewer_host_tests";
  static char* argv[] = {name, nullptr};
  // Kept to the end of the process: the registry and the web engine still use it while the other
  // statics go at exit.
  static QApplication* app = new QApplication(argc, argv);
  return *app;
}

template <class Done>
bool run_until(Done done, std::chrono::milliseconds limit) {
  const auto end = Clock::now() + limit;
  while (Clock::now() < end) {
    QApplication::processEvents(QEventLoop::AllEvents, 20);
    if (done()) return true;
  }
  return done();
}

inline void run_for(std::chrono::milliseconds time) {
  run_until([] { return false; }, time);
}

// A one-second H.264 video made for the test run.
inline std::filesystem::path test_video() {
  static const std::filesystem::path path = [] {
    const auto p = std::filesystem::temp_directory_path() / ("vorn-viewer-" + std::to_string(::getpid()) + ".mp4");
    const std::string command = "ffmpeg -loglevel error -y -f lavfi -i testsrc=duration=1:size=320x240:rate=25 "
                                "-c:v libx264 -pix_fmt yuv420p '" + p.string() + "'";
    EXPECT_EQ(std::system(command.c_str()), 0);
    return p;
  }();
  return path;
}

// The script's value in the page's own world (or another); an invalid value when none came in time.
inline QVariant evaluate(QWebEngineView* view, const QString& script,
                         QWebEngineScript::ScriptWorldId world = QWebEngineScript::MainWorld) {
  auto result = std::make_shared<std::optional<QVariant>>();
  view->page()->runJavaScript(script, world, [result](const QVariant& v) { *result = v; });
  run_until([&] { return result->has_value(); }, std::chrono::milliseconds(5000));
  return result->value_or(QVariant());
}

}  // namespace vorn::previewer::media::host_test
