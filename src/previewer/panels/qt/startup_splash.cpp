#include "previewer/panels/splash/startup_splash.hpp"

#include <QApplication>
#include <QFont>
#include <QGuiApplication>
#include <QPaintEvent>
#include <QPainter>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QWidget>

#include "previewer/panels/splash/splash_layout.hpp"

namespace vorn::previewer::panels {

std::atomic<bool> splash_started{false};
std::atomic<bool> splash_may_close{false};
std::atomic<std::uint64_t> splash_frame_counter{0};

namespace {

QColor colour(SplashRgb c) { return QColor(c.r, c.g, c.b); }
QRect rect_of(const SplashRect& r) { return QRect(r.left, r.top, r.right - r.left, r.bottom - r.top); }

class SplashWindow : public QWidget {
 public:
  SplashWindow() : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
    setObjectName(QStringLiteral("TvlStartupSplashWindow"));
    setWindowTitle(QString::fromUtf8(kSplashTitle.data(), static_cast<qsizetype>(kSplashTitle.size())));
    setAttribute(Qt::WA_DeleteOnClose);
    setAttribute(Qt::WA_ShowWithoutActivating);
    QScreen* screen = QGuiApplication::primaryScreen();
    const double ratio = screen ? screen->devicePixelRatio() : 1.0;
    const double dpi = screen ? screen->logicalDotsPerInchY() * ratio : 96.0;
    // The size is in device pixels; the toolkit places widgets in logical ones.
    const SplashSize size = splash_size(dpi);
    const int w = static_cast<int>(size.width / ratio), h = static_cast<int>(size.height / ratio);
    const QRect desk = screen ? screen->geometry() : QRect(0, 0, w, h);
    setGeometry(desk.x() + (desk.width() - w) / 2, desk.y() + (desk.height() - h) / 2, w, h);
    connect(&animation_, &QTimer::timeout, this, [this] {
      splash_frame_counter.fetch_add(1);
      update();
    });
    animation_.start(kSplashTickMs);
    connect(&watch_, &QTimer::timeout, this, [this] {
      if (splash_may_close.load()) {
        animation_.stop();
        watch_.stop();
        close();
      }
    });
    watch_.start(20);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    const int width = this->width(), height = this->height();
    const SplashPicture picture = splash_picture(width, height, splash_frame_counter.load());
    p.fillRect(rect(), colour(kSplashBackground));
    QFont font(QString::fromUtf8(kSplashFontFace.data(), static_cast<qsizetype>(kSplashFontFace.size())));
    font.setPixelSize(std::max(picture.font_pixels, 1));
    font.setWeight(QFont::Medium);
    p.setFont(font);
    p.setPen(colour(kSplashTextColour));
    p.drawText(rect_of(picture.text), Qt::AlignCenter | Qt::TextSingleLine,
               QString::fromUtf8(kSplashText.data(), static_cast<qsizetype>(kSplashText.size())));
    p.fillRect(rect_of(picture.track), colour(kSplashTrack));
    p.fillRect(rect_of(picture.block), colour(kSplashBlock));
  }

 private:
  QTimer animation_;
  QTimer watch_;
};

QPointer<SplashWindow> g_splash;

}  // namespace

void spawn_splash_once() {
  if (splash_started.exchange(true)) return;
  splash_may_close.store(false);
  if (!QApplication::instance()) return;
  auto* window = new SplashWindow();
  g_splash = window;
  // A splash still up when the program ends goes with the application.
  QObject::connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, window, [] {
    if (g_splash) delete g_splash.data();
  });
  window->show();
}

void allow_splash_close() { splash_may_close.store(true); }

void* startup_splash_window() { return g_splash.data(); }

}  // namespace vorn::previewer::panels
