#include "io/qt/file_dialogs.hpp"

#include <QFileDialog>
#include <QLineEdit>
#include <QPointer>
#include <QStringList>

#include "io/dialogs/last_directory.hpp"
#include "io/save/save_paths.hpp"

namespace vorn::io {

namespace {

QPointer<QWidget>& owner_slot() {
  static QPointer<QWidget> owner;
  return owner;
}

QString qt_path(const std::filesystem::path& path) { return QString::fromLocal8Bit(path.c_str()); }

std::filesystem::path from_qt_path(const QString& path) { return std::filesystem::path(path.toLocal8Bit().toStdString()); }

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
  const std::filesystem::path name = suggested.has_filename() ? suggested.filename() : std::filesystem::path("drawing.dwg");
  // The filter shown is the one of the proposed name's kind.
  const std::string_view kind = default_save_extension(name);
  for (const QString& line : dialog.nameFilters()) {
    if (filter_extension(line) == kind) {
      dialog.selectNameFilter(line);
      break;
    }
  }
  dialog.selectFile(qt_path(name));
  // Choosing the other kind changes the extension of the name in the field to match.
  QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog, [&dialog](const QString& line) {
    const std::string extension = filter_extension(line);
    auto* field = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    if (extension.empty() || !field || field->text().isEmpty()) return;
    const std::filesystem::path typed = from_qt_path(field->text());
    if (!has_drawing_extension(typed)) return;
    std::filesystem::path renamed = typed;
    renamed.replace_extension(extension);
    field->setText(qt_path(renamed));
  });
}

std::string filter_extension(const QString& filter_line) {
  // "DWG (*.dwg *.DWG)": the first pattern's extension, in lower case.
  const qsizetype star = filter_line.indexOf(QStringLiteral("*."));
  if (star < 0) return {};
  qsizetype end = star + 2;
  while (end < filter_line.size() && filter_line[end] != QLatin1Char(' ') && filter_line[end] != QLatin1Char(')')) ++end;
  return filter_line.mid(star + 2, end - star - 2).toLower().toStdString();
}

std::filesystem::path save_target_for_filter(const std::filesystem::path& chosen, const QString& filter_line) {
  const std::string extension = filter_extension(filter_line);
  if (extension != "dwg" && extension != "dxf") return ensure_drawing_extension(chosen, default_save_extension(chosen));
  std::filesystem::path target = chosen;
  if (has_drawing_extension(chosen)) {
    // The chosen kind's extension is kept as typed; the other kind's gives way to it.
    if (default_save_extension(chosen) == extension) return chosen;
    target.replace_extension(extension);
  } else {
    target += "." + extension;
  }
  return target;
}

}  // namespace vorn::io
