#pragma once

// The file dialogs of the program over the GUI toolkit: every one is made by new_file_dialog, which
// starts it in the remembered folder and gives it the dialog owner window. The shell runs them as
// tasks (titles and filters come with the task) and turns their answers into its messages.

#include <filesystem>
#include <memory>
#include <string>

class QFileDialog;
class QString;
class QWidget;

namespace vorn::io {

// The window that owns the file dialogs, none while no window is known.
void set_dialog_owner_window(QWidget* window);
QWidget* dialog_owner_window();

// A file dialog preset to the remembered folder and owned by the dialog owner window.
std::unique_ptr<QFileDialog> new_file_dialog();

// The box a save dialog shows, staying open, when the name chosen is a DWG file that exists: such
// a file is never replaced. "{path}" in the text stands for the file's name.
struct ExistingDwgRefusal {
  std::string caption;
  std::string text;
};

// Makes the dialog a save dialog proposing `suggested`: it starts in the suggested folder (over the
// remembered one) with the file name selected, "drawing.dwg" when there is none.
// The filter of the suggested kind is shown, and choosing the other filter changes the extension of
// the name in the field. When the dialog is accepted, a name without a drawing extension takes the
// extension of the filter chosen (save_target_for_filter) before the dialog's own question about
// replacing a file is asked, so that the question names the file that is written; an existing DWG file is refused
// with `refusal` and the dialog stays open.
void propose_save_target(QFileDialog& dialog, const std::filesystem::path& suggested, ExistingDwgRefusal refusal);

// Shows a line in the dialog, under its fields, saying why it was opened ("dialog.reason" by name).
// The toolkit's own dialog only: a desktop's dialog takes no lines of the program's.
void add_reason_line(QFileDialog& dialog, const std::string& text);

// The extension of a filter line's first pattern, in lower case ("dwg" for "DWG (*.dwg)"); empty
// when it has none.
std::string filter_extension(const QString& filter_line);

// The file a save dialog answered with: a name typed with a DWG or DXF extension keeps it (the
// typed extension decides the kind), a name without one gets the extension of the filter chosen.
std::filesystem::path save_target_for_filter(const std::filesystem::path& chosen, const QString& filter_line);

}  // namespace vorn::io
