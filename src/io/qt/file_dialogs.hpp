#pragma once

// The file dialogs of the program over the GUI toolkit: every one is made by new_file_dialog, which
// starts it in the remembered folder and gives it the dialog owner window; the open dialog for
// drawings, and the save dialog that asks before a DWG file is produced. The shell runs them as
// tasks and turns their answers into its messages.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

class QFileDialog;
class QWidget;

namespace vorn::io {

// The window that owns the file dialogs, none while no window is known.
void set_dialog_owner_window(QWidget* window);
QWidget* dialog_owner_window();

// A file dialog preset to the remembered folder and owned by the dialog owner window.
std::unique_ptr<QFileDialog> new_file_dialog();

// Makes the dialog a save dialog proposing `suggested`: it starts in the suggested folder (over the
// remembered one) with the file name selected, "drawing.dwg" when there is none.
void propose_save_target(QFileDialog& dialog, const std::filesystem::path& suggested);

// What the open dialog gives: the chosen path and its size (0 when its metadata cannot be read).
struct OpenDialogChoice {
  std::filesystem::path path;
  std::uint64_t size = 0;
};

// How a dialog is shown and answered: the toolkit's modal run in the program, a scripted answer in
// tests. Returns the chosen file, none when cancelled.
using DialogRunner = std::function<std::optional<std::filesystem::path>(QFileDialog& dialog)>;
// Asks the user whether to go on; true for OK.
using NoticeRunner = std::function<bool(std::string_view title, std::string_view text)>;

std::optional<std::filesystem::path> run_file_dialog(QFileDialog& dialog);
bool run_dwg_notice(std::string_view title, std::string_view text);

inline constexpr std::string_view kOpenDialogTitle = "Open CAD file";
inline constexpr std::string_view kDwgNoticeTitle = "DWG 兼容性提示";
inline constexpr std::string_view kDwgNoticeText =
    "DWG 为实验输出，尚未通过 AutoCAD 兼容验证，可能无法打开。只允许新文件名，不会覆盖原图。建议选择 DXF。是否继续生成？";

// The open dialog: one file of a drawing kind; its folder is remembered.
std::optional<OpenDialogChoice> pick_drawing_to_open(const DialogRunner& run = run_file_dialog);

// The answer of the save dialog, with the dialog generation it was asked with.
struct SaveTo {
  std::optional<std::filesystem::path> path;
  std::uint64_t generation = 0;
};

// The save dialog: the chosen name gets a drawing extension; a DWG name is taken only after the
// user confirms the DWG notice. Cancelling either gives no path.
SaveTo pick_save_target(std::string_view title, const std::filesystem::path& suggested, std::uint64_t generation,
                        const DialogRunner& run = run_file_dialog, const NoticeRunner& notice = run_dwg_notice);

// Shows an error box that never blocks the event loop: top-most, owned by `owner` when given;
// `closed` is called once the user closes it.
void show_error_box(QWidget* owner, std::string_view caption, std::string_view text, std::function<void()> closed);

}  // namespace vorn::io
