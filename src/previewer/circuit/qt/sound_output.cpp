#include "previewer/circuit/qt/sound_output.hpp"

#include <QByteArray>
#include <QDir>
#include <QFileInfo>
#include <QString>
#include <QStringList>
#include <unistd.h>

namespace vorn::previewer::circuit {

bool sound_output_present() {
  if (const QByteArray server = qgetenv("PULSE_SERVER"); !server.isEmpty()) {
    // A server named by a socket path must be there; one named over the network is taken as given.
    const QByteArray path = server.startsWith("unix:") ? server.mid(5) : server;
    return !path.startsWith('/') || QFileInfo::exists(QString::fromLocal8Bit(path));
  }
  QStringList runtime_folders;
  if (const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR"); !runtime.isEmpty())
    runtime_folders.push_back(QString::fromLocal8Bit(runtime));
  runtime_folders.push_back(QStringLiteral("/run/user/%1").arg(::getuid()));
  for (const QString& folder : runtime_folders) {
    if (QFileInfo::exists(folder + QStringLiteral("/pulse/native")) || QFileInfo::exists(folder + QStringLiteral("/pipewire-0")))
      return true;
  }
  // ALSA playback devices: pcmC<card>D<device>p.
  return !QDir(QStringLiteral("/dev/snd")).entryList({QStringLiteral("pcmC*D*p")}, QDir::System).isEmpty();
}

}  // namespace vorn::previewer::circuit
