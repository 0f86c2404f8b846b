#include "io/qt/file_dialogs.hpp"

#include <QFileDialog>
#include <QMessageBox>
#include <QPointer>
#include <QStringList>

#include <sys/stat.h>

#include "io/dialogs/last_directory.hpp"
#include "io/save/save_paths.hpp"

namespace vorn::io {

namespace {

QPointer<QWidget>& owner_slot() {
  static QPointer<QWidget> owner;
  return owner;
}

QString qt_text(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

QString qt_path(const std::filesystem::path& path) { return QString::fromLocal8Bit(path.c_str()); }

std::filesystem::path from_qt_path(const QString& path) { return std::filesystem::path(path.toLocal8Bit().toStdString()); }

QString filter(std::string_view name, std::initializer_list<std::string_view> extensions) {
  QStringList patterns;
  for (std::string_view extension : extensions) patterns << QStringLiteral("*.") + qt_text(extension);
  if (extensions.size() == 1 && *extensions.begin() == "*") patterns = QStringList{QStringLiteral("*")};
  return qt_text(name) + QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) + QStringLiteral(")");
}

std::uint64_t size_on_disk(const std::filesystem::path& path) {
  struct stat info{};
  return ::stat(path.c_str(), &info) == 0 ? static_cast<std::uint64_t>(info.st_size) : 0;
}

}  // namespace

void set_dialog_owner_window(QWidget* window) { owner_slot() = window; }
QWidget* dialog_owner_window() { return owner_slot().data(); }

std::unique_ptr<QFileDialog> new_file_dialog() {
  auto dialog = std::make_unique<QFileDialog>(dialog_owner_window());
  if (const auto folder = remembered_last_dir()) dialog->setDirectory(qt_path(*folder));
  return dialog;
}

void propose_save_target(QFileDialog& dialog, const std::filesystem::path& suggested) {
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  // The suggested path's folder wins over the remembered one.
  if (suggested.has_parent_path()) dialog.setDirectory(qt_path(suggested.parent_path()));
  dialog.selectFile(suggested.has_filename() ? qt_path(suggested.filename()) : QStringLiteral("drawing.dwg"));
}

std::optional<std::filesystem::path> run_file_dialog(QFileDialog& dialog) {
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  const QStringList chosen = dialog.selectedFiles();
  if (chosen.isEmpty()) return std::nullopt;
  return from_qt_path(chosen.front());
}

bool run_dwg_notice(std::string_view title, std::string_view text) {
  QMessageBox box(QMessageBox::Information, qt_text(title), qt_text(text), QMessageBox::Ok | QMessageBox::Cancel);
  return box.exec() == QMessageBox::Ok;
}

std::optional<OpenDialogChoice> pick_drawing_to_open(const DialogRunner& run) {
  std::unique_ptr<QFileDialog> dialog = new_file_dialog();
  dialog->setWindowTitle(qt_text(kOpenDialogTitle));
  dialog->setAcceptMode(QFileDialog::AcceptOpen);
  dialog->setFileMode(QFileDialog::ExistingFile);
  dialog->setNameFilters({
      filter("CAD Files", {"dwg", "dxf", "bak", "sv$", "DWG", "DXF", "BAK"}),
      filter("DWG Files", {"dwg", "DWG"}),
      filter("DXF Files", {"dxf", "DXF"}),
      filter("Backup / Autosave", {"bak", "sv$", "BAK"}),
      filter("All Files", {"*"}),
  });
  const std::optional<std::filesystem::path> chosen = run(*dialog);
  if (!chosen) return std::nullopt;
  remember_last_dir(*chosen);
  return OpenDialogChoice{*chosen, size_on_disk(*chosen)};
}

SaveTo pick_save_target(std::string_view title, const std::filesystem::path& suggested, std::uint64_t generation,
                        const DialogRunner& run, const NoticeRunner& notice) {
  const std::string_view default_extension = default_save_extension(suggested);
  std::unique_ptr<QFileDialog> dialog = new_file_dialog();
  dialog->setWindowTitle(qt_text(title));
  dialog->setNameFilters({filter("DWG", {"dwg", "DWG"}), filter("DXF", {"dxf", "DXF"})});
  propose_save_target(*dialog, suggested);
  const std::optional<std::filesystem::path> chosen = run(*dialog);
  if (!chosen) return SaveTo{std::nullopt, generation};
  remember_last_dir(*chosen);
  const std::filesystem::path target = ensure_drawing_extension(*chosen, default_extension);
  if (is_dxf_path(target)) return SaveTo{target, generation};
  if (!notice(kDwgNoticeTitle, kDwgNoticeText)) return SaveTo{std::nullopt, generation};
  return SaveTo{target, generation};
}

void show_error_box(QWidget* owner, std::string_view caption, std::string_view text, std::function<void()> closed) {
  auto* box = new QMessageBox(QMessageBox::Critical, qt_text(caption), qt_text(text), QMessageBox::Ok, owner);
  box->setAttribute(Qt::WA_DeleteOnClose);
  box->setWindowFlag(Qt::WindowStaysOnTopHint);
  QObject::connect(box, &QMessageBox::finished, [closed = std::move(closed)](int) {
    if (closed) closed();
  });
  // Shown without a nested event loop: the program goes on while the box is open.
  box->open();
}

}  // namespace vorn::io
