#include "io/qt/file_dialogs.hpp"

#include <QFileDialog>
#include <QGridLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMessageBox>
#include <QPointer>
#include <QStringList>

#include <optional>
#include <system_error>

#include "io/last_directory.hpp"
#include "io/path_text.hpp"
#include "io/save/save_paths.hpp"

namespace vorn::io {

namespace {

QPointer<QWidget>& owner_slot() {
  static QPointer<QWidget> owner;
  return owner;
}

QString qt_path(const std::filesystem::path& path) { return QString::fromLocal8Bit(path.c_str()); }

std::filesystem::path from_qt_path(const QString& path) { return std::filesystem::path(path.toLocal8Bit().toStdString()); }

std::string with_path(std::string text, const std::filesystem::path& path) {
  static constexpr std::string_view kMarker = "{path}";
  if (const std::size_t at = text.find(kMarker); at != std::string::npos)
    text.replace(at, kMarker.size(), path_text(path.filename()));
  return text;
}

// The program's file dialog. As a save dialog it settles the name it answers with before it
// closes: the toolkit asks about replacing the name as typed, which is not the file written when
// the filter's extension is added or swapped afterwards.
class DrawingFileDialog final : public QFileDialog {
 public:
  using QFileDialog::QFileDialog;

  void refuse_existing_dwg(ExistingDwgRefusal refusal) { refusal_ = std::move(refusal); }

  void accept() override {
    auto* field = findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    // Several quoted names, or none: the toolkit's own answer.
    if (acceptMode() != AcceptSave || !field || field->text().isEmpty() || field->text().contains(QLatin1Char('"')))
      return QFileDialog::accept();
    const std::filesystem::path typed = from_qt_path(field->text());
    const std::filesystem::path full = typed.is_absolute() ? typed : from_qt_path(directory().absolutePath()) / typed;
    std::error_code error;
    // A folder typed is entered by the toolkit's own accept.
    if (std::filesystem::is_directory(full, error)) return QFileDialog::accept();
    const QString filter = selectedNameFilter();
    const std::filesystem::path target = save_target_for_filter(full, filter);
    if (refusal_ && is_existing_dwg_target(target)) {
      // Made on the heap: the dialog may be taken away while the box is up, and its children with it.
      QPointer<QMessageBox> box = new QMessageBox(QMessageBox::Warning, QString::fromStdString(refusal_->caption),
                                                  QString::fromStdString(with_path(refusal_->text, target)),
                                                  QMessageBox::Ok, this);
      box->exec();
      delete box.data();
      return;
    }
    // The name in the field is the one answered: a file still selected in the list gives way to it.
    if (auto* list = findChild<QListView*>(QStringLiteral("listView")); list && list->selectionModel())
      list->selectionModel()->clearSelection();
    field->setText(qt_path(save_target_for_filter(typed, filter)));
    QFileDialog::accept();
  }

 private:
  std::optional<ExistingDwgRefusal> refusal_;
};

}  // namespace

void set_dialog_owner_window(QWidget* window) { owner_slot() = window; }
QWidget* dialog_owner_window() { return owner_slot().data(); }

std::unique_ptr<QFileDialog> new_file_dialog() {
  std::unique_ptr<QFileDialog> dialog = std::make_unique<DrawingFileDialog>(dialog_owner_window());
  if (const auto folder = remembered_last_dir()) dialog->setDirectory(qt_path(*folder));
  return dialog;
}

void propose_save_target(QFileDialog& dialog, const std::filesystem::path& suggested, ExistingDwgRefusal refusal) {
  // The name is settled in the toolkit's own dialog; a desktop's dialog would close before it.
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  if (auto* own = dynamic_cast<DrawingFileDialog*>(&dialog)) own->refuse_existing_dwg(std::move(refusal));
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

void add_reason_line(QFileDialog& dialog, const std::string& text) {
  if (text.empty()) return;
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  auto* grid = qobject_cast<QGridLayout*>(dialog.layout());
  if (!grid) return;
  auto* line = new QLabel(QString::fromStdString(text), &dialog);
  line->setObjectName(QStringLiteral("dialog.reason"));
  line->setWordWrap(true);
  grid->addWidget(line, grid->rowCount(), 0, 1, grid->columnCount());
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
  // A drawing extension typed with the name decides the kind, whatever filter is shown: the user
  // said which file to write. Only a name without one takes the filter's.
  if (has_drawing_extension(chosen)) return chosen;
  std::filesystem::path target = chosen;
  target += "." + extension;
  return target;
}

}  // namespace vorn::io
