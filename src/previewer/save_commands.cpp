#include "previewer/save_commands.hpp"

#include <algorithm>
#include <array>
#include <string_view>
#include <system_error>
#include <vector>

#include <sys/stat.h>
#include <utility>

#include <fmt/format.h>

#include "io/load_drawing.hpp"
#include "io/path_text.hpp"
#include "io/referenced_paths.hpp"
#include "io/save/recovered_drawing.hpp"
#include "io/save/safe_save.hpp"
#include "io/save/save_paths.hpp"
#include "zaruziru/entities/records.hpp"
#include "zaruziru/io/dxf/writer/objects/object_writer.hpp"
#include "zaruziru/objects/family_objects.hpp"
#include "previewer/panels/branding/oem_branding.hpp"

namespace vorn::previewer {
namespace {

bool is_loaded(const PreviewerApp& app) { return std::holds_alternative<load_status::Loaded>(app.load_status); }

Task error_box(const PreviewerApp& app, std::string text) {
  return Task{task::NoticeBox{app.ui_text.get("save.dialogTitle"), std::move(text), app.main_hwnd.value_or(0)}};
}

Task refuse(PreviewerApp& app, std::string text) {
  app.save_status = SaveStatus::Failed;
  app.status_text = app.ui_text.get("save.statusFailed");
  app.exit_after_save = false;
  app.open_after_save.reset();
  return error_box(app, std::move(text));
}

Task refuse_key(PreviewerApp& app, std::string_view key, std::string_view error) {
  const std::array<std::pair<std::string_view, std::string_view>, 1> arguments{{{"error", error}}};
  return refuse(app, app.ui_text.format(key, arguments));
}

// The stem as text, when it has one that is valid UTF-8.
std::optional<std::string> usable_stem(const std::filesystem::path& path) {
  const std::u8string stem = path.stem().u8string();
  if (stem.empty()) return std::nullopt;
  std::string text(stem.begin(), stem.end());
  if (io::utf8_lossy(text) != text) return std::nullopt;
  return text;
}

// What the writer could not carry into the file, told once the save is done: a summary, then the
// notes one to a line.
Task save_notes_box(const PreviewerApp& app, const SaveOutcome& outcome) {
  if (outcome.notes.empty() && outcome.notes_omitted == 0) return Task::none();
  const std::uint64_t count = outcome.notes.size() + outcome.notes_omitted;
  const std::string count_text = fmt::format("{}", count);
  const std::array<std::pair<std::string_view, std::string_view>, 1> arguments{{{"count", count_text}}};
  std::string text = app.ui_text.format("save.notesSummary", arguments);
  // A box shows a readable number of lines; the rest are counted.
  constexpr std::size_t kShownNotes = 30;
  for (std::size_t i = 0; i < outcome.notes.size() && i < kShownNotes; ++i) text += "\n• " + outcome.notes[i];
  if (count > kShownNotes) text += fmt::format("\n… (+{})", count - std::min<std::uint64_t>(count, kShownNotes));
  return Task{task::NoticeBox{app.ui_text.get("save.notesCaption"), std::move(text), app.main_hwnd.value_or(NativeHandle{})}};
}

// A DWG file is never replaced: said before anything else is asked, with a new name offered.
Task dwg_overwrite_question(PreviewerApp& app, const std::filesystem::path& target) {
  app.save_status = SaveStatus::Failed;
  const std::string path = io::path_text(target);
  const std::array<std::pair<std::string_view, std::string_view>, 1> arguments{{{"path", path}}};
  task::QuestionBox question;
  question.caption = app.ui_text.get("save.dwgOverwriteCaption");
  question.text = app.ui_text.format("save.dwgOverwriteSaveAs", arguments);
  question.owner = app.main_hwnd.value_or(NativeHandle{});
  question.yes = std::make_unique<PreviewerMessage>(message::Save{.save_as = true});
  if (app.exit_after_save) question.no = std::make_unique<PreviewerMessage>(message::ExitCancelled{});
  return Task{std::move(question)};
}

// That the drawing was saved without a backup of the file it replaced, and why.
Task no_backup_box(const PreviewerApp& app, const SaveOutcome& outcome) {
  const std::string name = io::path_text(outcome.target.filename());
  const std::string backup = io::path_text(io::backup_save_path(outcome.target).filename());
  const std::array<std::pair<std::string_view, std::string_view>, 3> arguments{
      {{"name", name}, {"backup", backup}, {"error", *outcome.backup_error}}};
  return Task{task::NoticeBox{app.ui_text.get("save.noBackupCaption"), app.ui_text.format("save.noBackup", arguments),
                              app.main_hwnd.value_or(NativeHandle{})}};
}

// The save on a worker; its answer comes back as SaveFinished.
Task save_job_task(io::SaveJob job) {
  return Task::background([job = std::move(job)]() mutable -> PreviewerMessage {
    io::SaveJobResult finished = io::save_drawing_task(std::move(job));
    SaveOutcome outcome;
    outcome.generation = finished.generation;
    outcome.target = std::move(finished.path);
    outcome.stamp = finished.stamp;
    outcome.from_dialog = finished.from_dialog;
    outcome.version = finished.version;
    if (finished.outcome) {
      outcome.notes = std::move(finished.outcome->notes);
      outcome.notes_omitted = finished.outcome->omitted;
      outcome.backup_error = std::move(finished.outcome->backup_error);
    } else {
      outcome.error = std::move(finished.outcome.error());
    }
    return message::SaveFinished{std::move(outcome)};
  });
}

}  // namespace

bool is_read_only_file(const std::filesystem::path& path) {
  struct stat info{};
  if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return false;
  // The permission bits decide, not whether this process could write anyway (root can).
  return (info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0;
}

bool can_save_in_place_as_dxf(const PreviewerApp& app) {
  return is_loaded(app) && app.document_path && !app.document_recovered && io::is_dxf_path(*app.document_path);
}

SaveRoute save_target_for_command(const PreviewerApp& app, bool save_as) {
  if (app.save_generation || app.save_dialog_open) return save_route::Busy{};
  if (!app.document_path) return save_route::NoPath{};
  // Only DXF drawings are ever written without asking.
  if (save_as || app.document_recovered || !io::is_dxf_path(*app.document_path)) return save_route::AskForPath{};
  return save_route::InPlace{*app.document_path};
}

std::filesystem::path default_save_name(const std::filesystem::path& path, bool recovered) {
  const std::filesystem::path folder = path.has_parent_path() ? path.parent_path() : std::filesystem::path(".");
  const std::string stem = usable_stem(path).value_or("drawing");
  const std::string_view suffix = recovered ? "_recovered" : "_copy";
  const std::string_view extension = io::is_dxf_path(path) ? "dxf" : "dwg";
  return folder / std::filesystem::path(std::u8string(reinterpret_cast<const char8_t*>(stem.data()), stem.size()) +
                                        std::u8string(suffix.begin(), suffix.end()) + u8"." +
                                        std::u8string(extension.begin(), extension.end()));
}

std::expected<std::optional<io::FileStamp>, std::string> expected_target_stamp(const PreviewerApp& app,
                                                                                const std::filesystem::path& target) {
  if (app.document_path && io::paths_refer_to_same_file(*app.document_path, target)) {
    if (!app.document_file_state) return std::unexpected(std::string("source fingerprint is unavailable"));
    return app.document_file_state;
  }
  std::error_code status_error;
  const auto status = std::filesystem::status(target, status_error);
  if (status_error || !std::filesystem::exists(status)) return std::optional<io::FileStamp>{};
  auto stamp = io::file_stamp(target);
  if (!stamp) return std::unexpected(fmt::format("{}: {}", io::path_text(target), io::os_error_text(stamp.error())));
  return std::optional<io::FileStamp>(*stamp);
}

zaruziru::CadVersion save_target_version(const zaruziru::Document& document, bool from_dialog) {
  using zaruziru::CadVersion;
  const CadVersion version = document.version;
  // A drawing of no known version (a DXF without one, or older than the oldest kind written) is
  // written as the newest kind under a new name.
  if (from_dialog) return version == CadVersion::Unknown ? CadVersion::AC1032 : version;
  const std::optional<CadVersion> source = document.source_version;
  const bool source_known = source && *source != CadVersion::Unknown;
  if (version == CadVersion::Unknown) return source_known ? *source : CadVersion::AC1032;
  if (!source_known) return version;
  return std::min(version, *source);
}

std::uint64_t count_discarded_objects(const zaruziru::Document& document, zaruziru::CadVersion version, bool to_dxf) {
  if (!to_dxf && document.source_version && *document.source_version == version) return 0;
  // A kept version byte of 255 is no version: such data fits any.
  const auto version_fits = [version](std::uint8_t kept) {
    return kept == 255 || kept == static_cast<std::uint8_t>(version);
  };
  std::uint64_t count = 0;
  for (const auto& [handle, object] : document.objects) {
    const auto* unknown = object ? object->get_if<zaruziru::UnknownObject>() : nullptr;
    if (!unknown) continue;
    // DXF takes an object of a DWG class no decoder knows as a proxy object with its class's data.
    const bool lost = to_dxf ? !zaruziru::object_has_record(*unknown)
                             : !unknown->raw_bytes || !version_fits(unknown->source_version);
    if (lost) ++count;
  }
  for (const zaruziru::EntityPtr& entity : document.entities) {
    const auto* unknown = entity ? entity->get_if<zaruziru::UnknownEntity>() : nullptr;
    if (!unknown) continue;
    // DXF takes an entity read from DWG as a proxy entity with its record.
    const bool lost = to_dxf ? !unknown->raw_pairs && unknown->raw_record.empty()
                             : unknown->raw_record.empty() || !version_fits(unknown->further_byte);
    if (lost) ++count;
  }
  return count;
}

Task save_or_save_as(PreviewerApp& app, bool save_as) {
  const auto no_drawing = [&app] { return refuse(app, app.ui_text.get("save.noDrawing")); };
  if (!is_loaded(app)) return no_drawing();
  SaveRoute route = save_target_for_command(app, save_as);
  if (std::holds_alternative<save_route::Busy>(route)) return Task::none();
  if (std::holds_alternative<save_route::NoPath>(route)) return no_drawing();
  if (auto* in_place = std::get_if<save_route::InPlace>(&route)) {
    // A file made read-only is not replaced behind its owner's back: a new copy is offered.
    if (is_read_only_file(in_place->path)) {
      app.save_status = SaveStatus::Failed;
      const std::string path = io::path_text(in_place->path);
      const std::array<std::pair<std::string_view, std::string_view>, 1> arguments{{{"path", path}}};
      task::QuestionBox question;
      question.caption = app.ui_text.get("save.readOnlyCaption");
      question.text = app.ui_text.format("save.readOnlyText", arguments);
      question.owner = app.main_hwnd.value_or(NativeHandle{});
      question.yes = std::make_unique<PreviewerMessage>(message::Save{.save_as = true});
      if (app.exit_after_save) question.no = std::make_unique<PreviewerMessage>(message::ExitCancelled{});
      return Task{std::move(question)};
    }
    return save_drawing_ui(app, in_place->path, false);
  }
  if (app.save_dialog_open || app.save_generation || !app.document_path) return Task::none();
  app.save_dialog_open = true;
  const std::uint64_t generation = app.save_dialog_generation;
  // Save asked for the file itself: the dialog and the status line say why a new file is asked for.
  std::string reason;
  if (!save_as) {
    const std::string name = io::open_file_name(*app.document_path);
    const std::array<std::pair<std::string_view, std::string_view>, 1> arguments{{{"name", name}}};
    reason = app.document_recovered ? app.ui_text.get("save.recoveryOverwrite")
                                    : app.ui_text.format("save.inPlaceDxfOnly", arguments);
    app.status_text = reason;
  }
  return Task{task::FileDialog{
      .title = app.ui_text.get("save.dialogTitle"),
      .filters = {"DWG (*.dwg)", "DXF (*.dxf)"},
      .save = true,
      .proposed = default_save_name(*app.document_path, app.document_recovered),
      .existing_dwg_caption = app.ui_text.get("save.dwgOverwriteCaption"),
      .existing_dwg_text = app.ui_text.get("save.dwgOverwriteRefused"),
      .reason = std::move(reason),
      .answer = [generation, extension = std::string(io::default_save_extension(
                                   default_save_name(*app.document_path, app.document_recovered)))](
                    std::optional<std::filesystem::path> chosen) -> PreviewerMessage {
        if (chosen) chosen = io::ensure_drawing_extension(*chosen, extension);
        return message::SaveTo{std::move(chosen), generation};
      }}};
}

namespace {

// Save, the discarding choice or Cancel about the drawing's unsaved edits, Save the default.
Task unsaved_edits_question(const PreviewerApp& app, std::string_view prompt_key, std::string_view discard_key,
                            PreviewerMessage save, PreviewerMessage discard, std::optional<PreviewerMessage> cancel) {
  const std::string name = app.document_path ? io::open_file_name(*app.document_path) : std::string();
  const std::array<std::pair<std::string_view, std::string_view>, 1> arguments{{{"name", name}}};
  task::QuestionBox question;
  question.caption = std::string(kProductName);
  question.text = app.ui_text.format(prompt_key, arguments);
  question.owner = app.main_hwnd.value_or(NativeHandle{});
  question.buttons = task::QuestionButtons::SaveDiscardCancel;
  question.yes = std::make_unique<PreviewerMessage>(std::move(save));
  question.discard = std::make_unique<PreviewerMessage>(std::move(discard));
  if (cancel) question.no = std::make_unique<PreviewerMessage>(std::move(*cancel));
  question.labels = {app.ui_text.get("dialog.save"), app.ui_text.get(discard_key), app.ui_text.get("dialog.cancel")};
  return Task{std::move(question)};
}

}  // namespace

Task unsaved_edits_quit_question(const PreviewerApp& app) {
  return unsaved_edits_question(app, "dialog.unsavedQuitPrompt", "dialog.quitWithoutSaving",
                                message::Save{.then_exit = true}, message::Exit{}, message::ExitCancelled{});
}

Task unsaved_edits_open_question(const PreviewerApp& app, const std::filesystem::path& next) {
  return unsaved_edits_question(app, "dialog.unsavedOpenPrompt", "dialog.openWithoutSaving",
                                message::Save{false, false, next}, message::OpenPath{next, true}, std::nullopt);
}

Task handle_save_and_open(PreviewerApp& app, std::filesystem::path next) {
  app.open_after_save = std::move(next);
  if (app.save_generation) return Task::none();
  Task save = save_or_save_as(app, false);
  if (save.is_none() && !app.save_generation) app.open_after_save.reset();
  return save;
}

Task handle_save_and_exit(PreviewerApp& app) {
  app.exit_after_save = true;
  // A save under way ends the program when it is done, or asks again when edits came after it.
  if (app.save_generation) return Task::none();
  Task save = save_or_save_as(app, false);
  // Nothing to wait for (a dialog already open): the request is dropped rather than left pending.
  if (save.is_none() && !app.save_generation) app.exit_after_save = false;
  return save;
}

Task handle_save_to(PreviewerApp& app, message::SaveTo to) {
  // The answer of a dialog opened for an earlier drawing, or of none at all.
  if (!app.save_dialog_open || to.dialog_generation != app.save_dialog_generation) return Task::none();
  if (to.target && io::is_existing_dwg_target(*to.target)) {
    app.save_dialog_open = false;
    return dwg_overwrite_question(app, *to.target);
  }
  if (to.target && !io::is_dxf_path(*to.target) && !to.dwg_notice_accepted) {
    // The dialog stays open until the notice is answered: OK goes on with the same target, any
    // other answer cancels like the dialog's own Cancel.
    task::QuestionBox notice;
    notice.caption = app.ui_text.get("save.dwgNoticeCaption");
    notice.text = app.ui_text.get("save.dwgNoticeText");
    notice.buttons = task::QuestionButtons::OkCancel;
    notice.yes = std::make_unique<PreviewerMessage>(message::SaveTo{to.target, to.dialog_generation, true});
    notice.no = std::make_unique<PreviewerMessage>(message::SaveTo{std::nullopt, to.dialog_generation});
    return Task{std::move(notice)};
  }
  app.save_dialog_open = false;
  if (!to.target) {
    app.save_status.reset();
    app.exit_after_save = false;
    app.open_after_save.reset();
    return Task::none();
  }
  return save_drawing_ui(app, *to.target, true);
}

Task save_drawing_ui(PreviewerApp& app, const std::filesystem::path& target, bool from_dialog) {
  const zaruziru::Document& document = app.scene->document;
  const zaruziru::CadVersion version = save_target_version(document, from_dialog);
  const std::uint64_t discarded = count_discarded_objects(document, version, io::is_dxf_path(target));
  if (discarded > 0) {
    const std::string count = fmt::format("{}", discarded);
    const std::array<std::pair<std::string_view, std::string_view>, 1> arguments{{{"count", count}}};
    return refuse(app, app.ui_text.format("save.lossyBlocked", arguments));
  }
  auto expected = expected_target_stamp(app, target);
  if (!expected) return refuse_key(app, "save.verifyFailed", expected.error());
  if (app.save_generation) return Task::none();
  if (io::saves_over_recovered_source(app.document_recovered, app.document_path, target)) {
    return refuse(app, app.ui_text.get("save.recoveryOverwrite"));
  }
  app.save_generation_counter += 1;
  const std::uint64_t generation = app.save_generation_counter;
  app.save_generation = generation;
  app.save_status = SaveStatus::Saving;
  // The status line tells how the save goes also where the title is not shown (fullscreen).
  app.status_text = app.ui_text.get("save.statusSaving");
  app.saving_revision = SavingRevision{generation, app.edit_revision, app.undo_history.position(),
                                       app.undo_history.steps()};
  std::error_code exists_error;
  const bool target_exists = std::filesystem::exists(target, exists_error) && !exists_error;
  // The copy shares the entities with the drawing until one side changes them: cheap here, and the
  // drawing stays free to edit while the job writes.
  return save_job_task(
      io::SaveJob{io::SaveRequest{app.scene->document, target, version, target_exists, *expected}, generation, from_dialog});
}

namespace {

// What follows a save that went through: the quit or the open it was made for, else its notes.
Task after_save(PreviewerApp& app, const SaveOutcome& outcome) {
  if (std::exchange(app.exit_after_save, false)) {
    // Edits made while the save ran are asked about again.
    if (app.has_unsaved_edits()) return unsaved_edits_quit_question(app);
    return Task::ready(message::Exit{});
  }
  if (app.open_after_save) {
    std::filesystem::path next = *std::exchange(app.open_after_save, std::nullopt);
    if (app.has_unsaved_edits()) return unsaved_edits_open_question(app, next);
    return Task::ready(message::OpenPath{std::move(next), true});
  }
  return save_notes_box(app, outcome);
}

}  // namespace

Task handle_save_finished(PreviewerApp& app, message::SaveFinished finished) {
  SaveOutcome& outcome = finished.outcome;
  // A job of an earlier drawing, or one overtaken by an open: its answer changes nothing.
  if (!app.save_generation || *app.save_generation != outcome.generation) return Task::none();
  app.save_generation.reset();
  const bool success = !outcome.error;
  if (success) {
    if (outcome.from_dialog) {
      app.document_path = outcome.target;
      app.document_recovered = false;
    }
    app.document_file_state = outcome.stamp;
    // Without a stamp an outside change to the file cannot be noticed, so the next save asks.
    if (!outcome.stamp) app.document_recovered = true;
    app.save_status = SaveStatus::Saved;
    const std::string name = io::path_text(outcome.target.filename());
    const std::array<std::pair<std::string_view, std::string_view>, 1> arguments{{{"name", name}}};
    app.status_text = app.ui_text.format(outcome.backup_error ? "save.savedWithoutBackup" : "save.savedTo", arguments);
  }
  const std::optional<SavingRevision> saving = std::exchange(app.saving_revision, std::nullopt);
  if (success && saving && saving->generation == outcome.generation) {
    app.saved_revision = saving->revision;
    app.saved_history_position = saving->history_position;
    app.saved_history_steps = saving->history_steps;
  }
  if (success && outcome.from_dialog) {
    app.scene->document.version = outcome.version;
    app.scene->drawing_dir = outcome.target.has_parent_path() ? std::optional(outcome.target.parent_path())
                                                              : std::nullopt;
    app.load_status = load_status::Loaded{outcome.target};
  }
  // The file the save replaced could not be kept as its backup: the save went on, as asked, and the
  // user is told before anything else follows.
  if (success && outcome.backup_error) {
    std::vector<Task> tasks;
    tasks.push_back(no_backup_box(app, outcome));
    tasks.push_back(after_save(app, outcome));
    return Task::batch(std::move(tasks));
  }
  if (success) return after_save(app, outcome);
  const io::SaveError& error = *outcome.error;
  // A DWG file that came into being at the target after it was chosen.
  if (error.kind == io::SaveFailure::DwgOverwriteRefused) return dwg_overwrite_question(app, outcome.target);
  const std::string_view key = error.kind == io::SaveFailure::ChangedOnDisk ? "save.externalModified"
                               : error.kind == io::SaveFailure::FileInUse   ? "save.fileInUse"
                                                                            : "save.genericFailed";
  return refuse_key(app, key, error.reason.text(app.ui_text));
}

}  // namespace vorn::previewer
