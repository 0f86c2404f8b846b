#include "previewer/panels/qt/startup_splash.hpp"

#include <chrono>
#include <cstring>
#include <thread>

#include <QCoreApplication>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QScreen>
#include <QString>

#include "previewer/panels/splash/splash_layout.hpp"

// Last: the window system's headers define macros that the toolkit's headers would trip over.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace vorn::previewer::panels {

std::atomic<bool> splash_started{false};
std::atomic<bool> splash_may_close{false};
std::atomic<std::uint64_t> splash_frame_counter{0};

namespace {

// The splash's window while it is shown, 0 before and after.
std::atomic<unsigned long> g_splash_window{0};

// Where the splash goes, read on the GUI thread before the splash thread starts: the toolkit's
// screens are the GUI thread's.
struct SplashPlace {
  int x = 0, y = 0, width = 0, height = 0;
};

SplashPlace splash_place() {
  QScreen* screen = QGuiApplication::primaryScreen();
  const double ratio = screen ? screen->devicePixelRatio() : 1.0;
  const double dpi = screen ? screen->logicalDotsPerInchY() * ratio : 96.0;
  const SplashSize size = splash_size(dpi);
  // The window system places the window in device pixels; the screen's geometry is in logical ones.
  const QRect desk = screen ? screen->geometry() : QRect(0, 0, size.width, size.height);
  const int desk_x = static_cast<int>(desk.x() * ratio), desk_y = static_cast<int>(desk.y() * ratio);
  const int desk_w = static_cast<int>(desk.width() * ratio), desk_h = static_cast<int>(desk.height() * ratio);
  return SplashPlace{desk_x + (desk_w - size.width) / 2, desk_y + (desk_h - size.height) / 2, size.width, size.height};
}

QColor colour(SplashRgb c) { return QColor(c.r, c.g, c.b); }
QRect rect_of(const SplashRect& r) { return QRect(r.left, r.top, r.right - r.left, r.bottom - r.top); }

// The picture after `ticks` ticks, drawn off the GUI thread into an image.
QImage splash_image(int width, int height, std::uint64_t ticks) {
  QImage image(width, height, QImage::Format_RGB32);
  QPainter p(&image);
  const SplashPicture picture = splash_picture(width, height, ticks);
  p.fillRect(image.rect(), colour(kSplashBackground));
  QFont font(QString::fromUtf8(kSplashFontFace.data(), static_cast<qsizetype>(kSplashFontFace.size())));
  font.setPixelSize(std::max(picture.font_pixels, 1));
  font.setWeight(QFont::Medium);
  p.setFont(font);
  p.setPen(colour(kSplashTextColour));
  p.drawText(rect_of(picture.text), Qt::AlignCenter | Qt::TextSingleLine,
             QString::fromUtf8(kSplashText.data(), static_cast<qsizetype>(kSplashText.size())));
  p.fillRect(rect_of(picture.track), colour(kSplashTrack));
  p.fillRect(rect_of(picture.block), colour(kSplashBlock));
  return image;
}

// Puts the image into the window through the window system's own image call (32-bit pixels of a
// 24-bit visual, the toolkit's RGB32 layout).
void show_image(Display* display, Window window, GC gc, const QImage& image, int depth, Visual* visual) {
  XImage* shown = XCreateImage(display, visual, static_cast<unsigned>(depth), ZPixmap, 0, nullptr,
                               static_cast<unsigned>(image.width()), static_cast<unsigned>(image.height()), 32,
                               static_cast<int>(image.bytesPerLine()));
  if (!shown) return;
  shown->data = const_cast<char*>(reinterpret_cast<const char*>(image.constBits()));
  XPutImage(display, window, gc, shown, 0, 0, 0, 0, static_cast<unsigned>(image.width()),
            static_cast<unsigned>(image.height()));
  shown->data = nullptr;  // the image's pixels stay the QImage's
  XDestroyImage(shown);
  XFlush(display);
}

// The body of the splash thread: a window of its own on a connection of its own, animated by its
// own 40 ms tick whatever the GUI thread is doing, and gone once it may close.
void show_startup_splash(SplashPlace place) {
  Display* display = XOpenDisplay(nullptr);
  if (!display) return;
  const int screen = DefaultScreen(display);
  const int depth = DefaultDepth(display, screen);
  Visual* visual = DefaultVisual(display, screen);
  XSetWindowAttributes attributes{};
  // Borderless and above the other windows, as a pop-up: the window manager leaves it alone.
  attributes.override_redirect = True;
  attributes.background_pixel = (static_cast<unsigned long>(kSplashBackground.r) << 16) |
                                (static_cast<unsigned long>(kSplashBackground.g) << 8) | kSplashBackground.b;
  attributes.event_mask = ExposureMask;
  const Window window = XCreateWindow(display, RootWindow(display, screen), place.x, place.y,
                                      static_cast<unsigned>(place.width), static_cast<unsigned>(place.height), 0, depth,
                                      InputOutput, visual, CWOverrideRedirect | CWBackPixel | CWEventMask, &attributes);
  if (!window) {
    XCloseDisplay(display);
    return;
  }
  const std::string title(kSplashTitle);
  XStoreName(display, window, title.c_str());
  const Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
  XChangeProperty(display, window, XInternAtom(display, "_NET_WM_NAME", False), utf8, 8, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(title.data()), static_cast<int>(title.size()));
  char class_name[] = "TvlStartupSplashWindow";
  XClassHint hint{class_name, class_name};
  XSetClassHint(display, window, &hint);
  XMapRaised(display, window);
  GC gc = XCreateGC(display, window, 0, nullptr);
  g_splash_window.store(window);

  using Clock = std::chrono::steady_clock;
  auto next_tick = Clock::now() + std::chrono::milliseconds(kSplashTickMs);
  bool dirty = true;
  while (true) {
    while (XPending(display) > 0) {
      XEvent event;
      XNextEvent(display, &event);
      if (event.type == Expose) dirty = true;
    }
    if (splash_may_close.load()) break;
    if (Clock::now() >= next_tick) {
      splash_frame_counter.fetch_add(1);
      next_tick += std::chrono::milliseconds(kSplashTickMs);
      dirty = true;
    }
    if (dirty) {
      show_image(display, window, gc, splash_image(place.width, place.height, splash_frame_counter.load()), depth, visual);
      dirty = false;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  g_splash_window.store(0);
  XFreeGC(display, gc);
  XDestroyWindow(display, window);
  XCloseDisplay(display);
}

}  // namespace

void spawn_splash_once() {
  if (splash_started.exchange(true)) return;
  splash_may_close.store(false);
  if (!QCoreApplication::instance()) return;
  // A splash still up when the program ends goes with it.
  QObject::connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, [] { allow_splash_close(); });
  std::thread(show_startup_splash, splash_place()).detach();
}

void allow_splash_close() { splash_may_close.store(true); }

unsigned long startup_splash_window() { return g_splash_window.load(); }

}  // namespace vorn::previewer::panels
