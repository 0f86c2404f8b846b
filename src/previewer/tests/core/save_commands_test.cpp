// Saving from the application: which road SAVE and SAVEAS take and the names the dialog proposes,
// the dialog's and the job's generations, the checks before anything is written, and the answers
// of finished jobs.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <tuple>

#include "zaruziru/entities/records.hpp"
#include "io/drawing_read.hpp"
#include "io/file_identity.hpp"
#include "io/save/save_verification.hpp"
#include "zaruziru/objects/family_objects.hpp"
#include "previewer/previewer_app.hpp"
#include "previewer/save_commands.hpp"
#include "previewer/task.hpp"

namespace vorn::previewer {
namespace {

PreviewerApp english_app() {
  DisplayCalibration settings;
  settings.start_fullscreen = false;
  settings.language = "en-US";
  return PreviewerApp::boot_with(settings, std::nullopt).first;
}

void open_as(PreviewerApp& app, const std::filesystem::path& path, bool recovered = false) {
  app.load_status = load_status::Loaded{path};
  app.document_path = path;
  app.document_recovered = recovered;
}

std::string notice_text(const Task& task) {
  const auto* box = std::get_if<task::NoticeBox>(&task.kind);
  return box ? box->text : std::string("<no box>");
}

// A folder of its own under the temporary folder, removed at the end.
struct ScratchFolder {
  std::filesystem::path path =
      std::filesystem::temp_directory_path() / ("vorn-save-commands-" + std::to_string(::getpid()));
  ScratchFolder() { std::filesystem::create_directories(path); }
  ~ScratchFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
  }
  std::filesystem::path file(const char* name) const {
    std::ofstream(path / name) << "0\nEOF\n";
    return path / name;
  }
};

// An environment variable set for a while, then put back as it was.
struct KeptVariable {
  std::string name;
  std::optional<std::string> kept;
  KeptVariable(const char* variable, const char* value) : name(variable) {
    if (const char* now = std::getenv(variable)) kept = now;
    ::setenv(variable, value, 1);
  }
  ~KeptVariable() {
    if (kept) {
      ::setenv(name.c_str(), kept->c_str(), 1);
    } else {
      ::unsetenv(name.c_str());
    }
  }
};

TEST(SaveRoutes, SaveWritesOnlyDxfInPlaceAndEverythingElseAsksWithAProposedName) {
  struct Case {
    const char* name;
    std::optional<std::filesystem::path> document;
    bool recovered;
    bool save_as;
    bool busy_job;
    bool busy_dialog;
    std::size_t route;  // index into SaveRoute
    std::filesystem::path proposed;
  };
  constexpr std::size_t busy = 0, no_path = 1, ask = 2, in_place = 3;
  const Case cases[] = {
      {"SAVE on plan.DXF writes in place", "/d/plans/plan.DXF", false, false, false, false, in_place, "/d/plans/plan_copy.dxf"},
      {"SAVE on plan.dwg asks", "/d/plans/plan.dwg", false, false, false, false, ask, "/d/plans/plan_copy.dwg"},
      {"SAVE on a file without extension asks", "/d/plans/plan", false, false, false, false, ask, "/d/plans/plan_copy.dwg"},
      {"SAVE on a recovered plan.dxf asks", "/d/plans/plan.dxf", true, false, false, false, ask, "/d/plans/plan_recovered.dxf"},
      {"a recovered plan.dwg", "/d/plans/plan.dwg", true, false, false, false, ask, "/d/plans/plan_recovered.dwg"},
      {"SAVEAS on plan.dxf asks", "/d/plans/plan.dxf", false, true, false, false, ask, "/d/plans/plan_copy.dxf"},
      {"an empty stem becomes drawing", "/d/plans/", false, true, false, false, ask, "/d/plans/drawing_copy.dwg"},
      {"a bare name stays in the current folder", "plan.dwg", false, true, false, false, ask, "./plan_copy.dwg"},
      {"a running job makes both wait", "/d/plans/plan.dxf", false, true, true, false, busy, ""},
      {"an open dialog makes both wait", "/d/plans/plan.dxf", false, false, false, true, busy, ""},
      {"no path", std::nullopt, false, false, false, false, no_path, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PreviewerApp app = english_app();
    app.document_path = c.document;
    app.document_recovered = c.recovered;
    if (c.busy_job) app.save_generation = 4;
    app.save_dialog_open = c.busy_dialog;
    const SaveRoute route = save_target_for_command(app, c.save_as);
    EXPECT_EQ(route.index(), c.route);
    if (const auto* place = std::get_if<save_route::InPlace>(&route)) {
      EXPECT_EQ(place->path, *c.document);
    }
    if (!c.proposed.empty()) {
      EXPECT_EQ(default_save_name(*c.document, c.recovered), c.proposed);
    }
  }
}

TEST(SaveRoutes, WithoutAReadyDrawingNeitherCommandShowsTheDialog) {
  for (const bool save_as : {false, true}) {
    for (const int state : {0, 1, 2}) {
      SCOPED_TRACE(testing::Message() << "save-as " << save_as << " state " << state);
      PreviewerApp app = english_app();
      if (state == 1) app.load_status = load_status::Failed{"bad"};
      if (state == 2) app.load_status = load_status::Loading{"/d/b.dxf", {}};
      if (state != 0) app.document_path = "/d/a.dxf";
      const Task task = app.update(message::Save{save_as});
      EXPECT_EQ(notice_text(task), "No drawing is ready to save.");
      EXPECT_EQ(app.save_status, SaveStatus::Failed);
      EXPECT_FALSE(app.save_dialog_open);
    }
  }
}

TEST(SaveDialog, ProposesTheNameTakesOnlyItsOwnAnswerAndCancellingClearsTheStatus) {
  PreviewerApp app = english_app();
  open_as(app, "/d/plans/plan.dwg");
  app.save_status = SaveStatus::Saved;
  Task task = app.update(message::Save{false});
  auto* dialog = std::get_if<task::FileDialog>(&task.kind);
  ASSERT_NE(dialog, nullptr);
  EXPECT_TRUE(dialog->save);
  EXPECT_EQ(dialog->title, "Save Drawing As");
  EXPECT_EQ(dialog->proposed, std::filesystem::path("/d/plans/plan_copy.dwg"));
  EXPECT_TRUE(app.save_dialog_open);
  // The dialog is open: both commands wait.
  EXPECT_TRUE(app.update(message::Save{true}).is_none());
  // The answer of a dialog of an earlier drawing changes nothing.
  EXPECT_TRUE(app.update(message::SaveTo{std::nullopt, app.save_dialog_generation + 1}).is_none());
  EXPECT_TRUE(app.save_dialog_open);
  EXPECT_EQ(app.save_status, SaveStatus::Saved);
  // The dialog's own answer: cancelled.
  std::optional<PreviewerMessage> answer = dialog->answer(std::nullopt);
  task = app.update(std::move(*answer));
  EXPECT_TRUE(task.is_none());
  EXPECT_FALSE(app.save_dialog_open);
  EXPECT_FALSE(app.save_status.has_value());
}

TEST(SaveJob, StartsOnceAndTakesOnlyTheLatestJobsAnswer) {
  ScratchFolder folder;
  PreviewerApp app = english_app();
  open_as(app, "/d/plans/plan.dwg");
  app.edit_revision = 7;
  ASSERT_FALSE(app.update(message::Save{true}).is_none());
  const std::filesystem::path target = folder.path / "new.dxf";
  const Task job = app.update(message::SaveTo{target, app.save_dialog_generation});
  EXPECT_TRUE(std::holds_alternative<task::Background>(job.kind));
  ASSERT_EQ(app.save_generation, std::optional<std::uint64_t>(1));
  EXPECT_EQ(app.save_status, SaveStatus::Saving);
  ASSERT_TRUE(app.saving_revision);
  EXPECT_EQ(app.saving_revision->revision, 7u);
  // A second press while the job runs starts nothing.
  EXPECT_TRUE(app.update(message::Save{true}).is_none());
  EXPECT_EQ(app.save_generation_counter, 1u);
  app.edit_revision = 8;  // an edit made while the job runs is not in the saved file

  // An older job's answer changes nothing, not even the status.
  SaveOutcome stale{0, target, std::nullopt, std::nullopt, true};
  EXPECT_TRUE(app.update(message::SaveFinished{stale}).is_none());
  EXPECT_EQ(app.save_status, SaveStatus::Saving);
  EXPECT_EQ(app.document_path, std::filesystem::path("/d/plans/plan.dwg"));

  const auto stamp = io::file_stamp(folder.file("new.dxf"));
  ASSERT_TRUE(stamp);
  SaveOutcome done{1, target, std::nullopt, *stamp, true};
  EXPECT_TRUE(app.update(message::SaveFinished{done}).is_none());
  EXPECT_FALSE(app.save_generation);
  EXPECT_EQ(app.save_status, SaveStatus::Saved);
  EXPECT_EQ(app.document_path, target);
  EXPECT_EQ(app.document_file_state, *stamp);
  EXPECT_EQ(app.saved_revision, 7u);
  EXPECT_FALSE(app.saving_revision);
  ASSERT_TRUE(std::holds_alternative<load_status::Loaded>(app.load_status));
  EXPECT_EQ(std::get<load_status::Loaded>(app.load_status).path, target);
  EXPECT_EQ(app.scene->drawing_dir, folder.path);
  // The new file is a DXF: SAVE now writes it in place.
  EXPECT_TRUE(std::holds_alternative<save_route::InPlace>(save_target_for_command(app, false)));
}

TEST(SaveJob, FailedJobsSayWhyAndKeepTheDrawingsFile) {
  struct Case {
    const char* name;
    io::SaveFailure kind;
    const char* text;
  };
  const Case cases[] = {
      {"changed by another program", io::SaveFailure::ChangedOnDisk,
       "The source drawing was changed by another program. It was not overwritten. Use CTRL+SHIFT+S to save a new "
       "copy.\n\nThe drawing cannot be written: boom"},
      {"in use", io::SaveFailure::FileInUse,
       "The destination is in use by another program. Close it there, or use CTRL+SHIFT+S to save a new copy.\n\nThe "
       "drawing cannot be written: boom"},
      {"anything else", io::SaveFailure::Failed, "The drawing could not be saved.\n\nThe drawing cannot be written: boom"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchFolder folder;
    PreviewerApp app = english_app();
    const std::filesystem::path file = folder.file("plan.dxf");
    open_as(app, file);
    const auto stamp = io::file_stamp(file);
    ASSERT_TRUE(stamp);
    app.document_file_state = *stamp;
    ASSERT_TRUE(std::holds_alternative<task::Background>(app.update(message::Save{false}).kind));
    SaveOutcome failed{1, file, io::SaveError{c.kind, io::UiMessage("save.error.write", {{"error", "boom"}})}, std::nullopt,
                       false};
    const Task box = app.update(message::SaveFinished{failed});
    EXPECT_EQ(notice_text(box), c.text);
    EXPECT_EQ(app.save_status, SaveStatus::Failed);
    EXPECT_FALSE(app.save_generation);
    EXPECT_EQ(app.document_path, file);
    EXPECT_EQ(app.document_file_state, *stamp);
    EXPECT_FALSE(app.document_recovered);
    EXPECT_EQ(app.saved_revision, 0u);
  }
}

// A save that failed is told in the interface language, the finding of the read-back check and the
// failure of a step alike; the Chinese finding is the check's own wording.
TEST(SaveJob, AFailedSaveIsToldInTheInterfaceLanguage) {
  struct Case {
    io::UiMessage reason;
    const char* english;
    const char* german;
    const char* chinese;
  };
  const Case cases[] = {
      {{"save.checkIncompleteRecord", {}}, "DXF record incomplete; the file on disk was not replaced",
       "DXF-Datensatz unvollständig; die Datei auf dem Datenträger wurde nicht ersetzt", "DXF 记录不完整，原文件未替换"},
      {{"save.checkBadGroupCode", {}}, "DXF group code invalid; the file on disk was not replaced",
       "DXF-Gruppencode ungültig; die Datei auf dem Datenträger wurde nicht ersetzt", "DXF 组码无效，原文件未替换"},
      {{"save.checkBadHandle", {}}, "DXF handle malformed; the file on disk was not replaced",
       "DXF-Handle fehlerhaft; die Datei auf dem Datenträger wurde nicht ersetzt", "DXF 句柄格式无效，原文件未替换"},
      {{"save.checkMissingEof", {}}, "DXF end record missing; the file on disk was not replaced",
       "DXF-Endedatensatz fehlt; die Datei auf dem Datenträger wurde nicht ersetzt", "DXF 缺少结束记录，原文件未替换"},
      {{"save.checkBadHandleSeed", {}}, "DXF handle count invalid; the file on disk was not replaced",
       "DXF-Handle-Zähler ungültig; die Datei auf dem Datenträger wurde nicht ersetzt", "DXF 句柄计数无效，原文件未替换"},
      {{"save.checkZeroHandle", {{"record", "LAYER"}}}, "DXF LAYER handle is zero; the file on disk was not replaced",
       "DXF LAYER: Handle ist null; die Datei auf dem Datenträger wurde nicht ersetzt", "DXF LAYER 句柄为零，原文件未替换"},
      {{"save.checkDuplicateHandle", {{"first", "LINE"}, {"second", "XRECORD"}}},
       "DXF LINE/XRECORD handle used twice; the file on disk was not replaced",
       "DXF LINE/XRECORD: Handle doppelt vergeben; die Datei auf dem Datenträger wurde nicht ersetzt",
       "DXF LINE/XRECORD 句柄重复，原文件未替换"},
      {{"save.checkBadOwner", {{"record", "ARC"}}}, "DXF ARC owner reference invalid; the file on disk was not replaced",
       "DXF ARC: Besitzerverweis ungültig; die Datei auf dem Datenträger wurde nicht ersetzt",
       "DXF ARC 所属对象引用无效，原文件未替换"},
      // A step's failure: its words around the system's text.
      {{"save.error.write", {{"error", "disk full"}}}, "The drawing cannot be written: disk full",
       "Die Zeichnung kann nicht geschrieben werden: disk full", "无法写入图纸：disk full"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reason.key);
    for (const auto& [language, frame, finding] :
         {std::tuple<const char*, const char*, const char*>{"en-US", "The drawing could not be saved.\n\n", c.english},
          {"de", "Die Zeichnung konnte nicht gespeichert werden.\n\n", c.german},
          {"zh-CN", "图纸保存失败。\n\n", c.chinese}}) {
      SCOPED_TRACE(language);
      ScratchFolder folder;
      // The language choice is written to the user's folder: one of the test's own.
      const KeptVariable user_folder("LOCALAPPDATA", folder.path.c_str());
      PreviewerApp app = english_app();
      ASSERT_TRUE(app.ui_text.set_language(language));
      const std::filesystem::path file = folder.file("plan.dxf");
      open_as(app, file);
      app.document_file_state = *io::file_stamp(file);
      ASSERT_TRUE(std::holds_alternative<task::Background>(app.update(message::Save{false}).kind));
      SaveOutcome failed{1, file, io::SaveError{io::SaveFailure::Failed, c.reason}, std::nullopt, false};
      EXPECT_EQ(notice_text(app.update(message::SaveFinished{failed})), std::string(frame) + finding);
    }
  }
}

TEST(SaveJob, TargetsThatCannotBeCheckedOrMustNotBeOverwrittenAreRefused) {
  ScratchFolder folder;
  const std::filesystem::path own = folder.file("plan.dxf");
  {
    // A save whose stamp could not be taken: the next SAVE asks, and saving over the file is refused.
    PreviewerApp app = english_app();
    open_as(app, own);
    app.document_file_state = *io::file_stamp(own);
    ASSERT_FALSE(app.update(message::Save{false}).is_none());
    app.update(message::SaveFinished{SaveOutcome{1, own, std::nullopt, std::nullopt, false}});
    EXPECT_TRUE(app.document_recovered);
    EXPECT_EQ(app.save_status, SaveStatus::Saved);
    const Task dialog = app.update(message::Save{false});
    ASSERT_TRUE(std::holds_alternative<task::FileDialog>(dialog.kind));
    const Task refused = app.update(message::SaveTo{own, app.save_dialog_generation});
    EXPECT_EQ(notice_text(refused),
              "The destination could not be checked safely, so no file was overwritten. Choose another path.\n\n"
              "source fingerprint is unavailable");
    EXPECT_EQ(app.save_status, SaveStatus::Failed);
    EXPECT_FALSE(app.save_generation);
  }
  {
    // A recovered drawing is never written over its own file, but may be saved under another name.
    PreviewerApp app = english_app();
    open_as(app, own, true);
    app.document_file_state = *io::file_stamp(own);
    ASSERT_FALSE(app.update(message::Save{true}).is_none());
    const Task refused = app.update(message::SaveTo{own, app.save_dialog_generation});
    EXPECT_EQ(notice_text(refused), "A recovered drawing cannot overwrite its source. Choose a new DWG/DXF file.");
    EXPECT_FALSE(app.save_generation);
    ASSERT_FALSE(app.update(message::Save{true}).is_none());
    const Task job = app.update(message::SaveTo{folder.path / "plan_recovered.dxf", app.save_dialog_generation});
    EXPECT_TRUE(std::holds_alternative<task::Background>(job.kind));
    // A new file has no stamp to keep; an existing one its own.
    EXPECT_EQ(expected_target_stamp(app, folder.path / "absent.dxf").value(), std::optional<io::FileStamp>{});
    const std::filesystem::path other = folder.file("other.dxf");
    EXPECT_EQ(expected_target_stamp(app, other).value(), std::optional<io::FileStamp>(*io::file_stamp(other)));
  }
}

TEST(SaveJob, TheDeferredSaveWritesOnlyADxfDrawingInPlace) {
  struct Case {
    const char* name;
    const char* path;
    bool recovered;
    bool saves;
  };
  const Case cases[] = {
      {"a DXF drawing", "plan.dxf", false, true},
      {"a DWG drawing", "plan.dwg", false, false},
      {"a recovered DXF drawing", "plan.dxf", true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchFolder folder;
    PreviewerApp app = english_app();
    const std::filesystem::path file = folder.file(c.path);
    open_as(app, file, c.recovered);
    app.document_file_state = *io::file_stamp(file);
    app.autosave_pending = true;
    const Task task = app.update(message::HoverTick{});
    EXPECT_FALSE(app.autosave_pending);
    EXPECT_EQ(std::holds_alternative<task::Background>(task.kind), c.saves);
    EXPECT_EQ(app.save_generation.has_value(), c.saves);
  }
}


// The job itself: SAVEAS to a new DXF name runs the safe save on a worker with its own copy of the
// drawing; the answer installs the new file, which reads back with the drawing's entities.
TEST(SaveJob, TheJobWritesTheDrawingAndItsAnswerInstallsTheNewFile) {
  ScratchFolder folder;
  PreviewerApp app = english_app();
  const std::filesystem::path source = folder.file("plan.dxf");
  open_as(app, source);
  app.document_file_state = *io::file_stamp(source);
  ASSERT_TRUE(app.scene->add_entity(std::make_shared<zaruziru::Line>(zaruziru::Line({0, 0, 0}, {3, 4, 0}))));
  const std::size_t entities = app.scene->document.entity_count();
  ASSERT_FALSE(app.update(message::Save{true}).is_none());
  const auto source_stamp = io::file_stamp(source);
  ASSERT_TRUE(source_stamp);
  // A second SAVEAS while the dialog is open shows no second dialog.
  EXPECT_TRUE(app.update(message::Save{true}).is_none());
  Task job = app.update(message::SaveTo{folder.path / "copy.dxf", app.save_dialog_generation});
  auto* background = std::get_if<task::Background>(&job.kind);
  ASSERT_NE(background, nullptr);
  PreviewerMessage answer = background->work();
  auto* finished = std::get_if<message::SaveFinished>(&answer);
  ASSERT_NE(finished, nullptr);
  EXPECT_FALSE(finished->outcome.error) << finished->outcome.error->reason.english();
  EXPECT_TRUE(finished->outcome.stamp);
  const std::optional<io::FileStamp> finished_stamp = finished->outcome.stamp;
  EXPECT_TRUE(app.update(std::move(answer)).is_none());
  EXPECT_EQ(app.save_status, SaveStatus::Saved);
  EXPECT_EQ(app.document_path, folder.path / "copy.dxf");
  const auto read = io::load_drawing_file(folder.path / "copy.dxf", {});
  ASSERT_TRUE(read.has_value());
  EXPECT_EQ(read->document.entity_count(), entities);
  // The drawing's own file was not touched.
  EXPECT_EQ(io::file_stamp(source).value(), *source_stamp);
  EXPECT_EQ(app.document_file_state, finished_stamp);
}

TEST(SaveDialog, TheChosenNameGetsADrawingExtension) {
  PreviewerApp app = english_app();
  open_as(app, "/d/plans/plan.dwg");
  Task dialog = app.update(message::Save{true});
  auto* file_dialog = std::get_if<task::FileDialog>(&dialog.kind);
  ASSERT_NE(file_dialog, nullptr);
  EXPECT_TRUE(file_dialog->save);
  const struct {
    const char* chosen;
    const char* kept;
  } cases[] = {{"/d/new", "/d/new.dwg"}, {"/d/new.txt", "/d/new.dwg"}, {"/d/new.DXF", "/d/new.DXF"}, {"/d/new.dwg", "/d/new.dwg"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.chosen);
    PreviewerMessage answer = file_dialog->answer(std::filesystem::path(c.chosen));
    ASSERT_TRUE(std::holds_alternative<message::SaveTo>(answer));
    EXPECT_EQ(std::get<message::SaveTo>(answer).target, std::filesystem::path(c.kept));
  }
  EXPECT_FALSE(std::get<message::SaveTo>(file_dialog->answer(std::nullopt)).target);
}

TEST(SaveDialog, ADwgTargetIsWrittenOnlyAfterTheNoticeIsAccepted) {
  ScratchFolder folder;
  PreviewerApp app = english_app();
  open_as(app, "/d/plans/plan.dwg");
  ASSERT_TRUE(std::holds_alternative<task::FileDialog>(app.update(message::Save{true}).kind));
  const std::filesystem::path target = folder.path / "copy.dwg";
  Task notice = app.update(message::SaveTo{target, app.save_dialog_generation});
  auto* box = std::get_if<task::QuestionBox>(&notice.kind);
  ASSERT_NE(box, nullptr);
  // In the user's language: English here, the Chinese of the zh-CN table below.
  EXPECT_EQ(box->caption, "DWG compatibility notice");
  EXPECT_EQ(box->text, "DWG output is experimental: it is not yet verified for AutoCAD compatibility and may not open. "
                       "Only a new file name is allowed; no existing drawing is overwritten. DXF is recommended. "
                       "Write the DWG file anyway?");
  {
    PreviewerApp chinese = english_app();
    chinese.ui_text.current_language = "zh-CN";
    open_as(chinese, "/d/plans/plan.dwg");
    ASSERT_TRUE(std::holds_alternative<task::FileDialog>(chinese.update(message::Save{true}).kind));
    Task asked = chinese.update(message::SaveTo{target, chinese.save_dialog_generation});
    const auto* zh = std::get_if<task::QuestionBox>(&asked.kind);
    ASSERT_NE(zh, nullptr);
    EXPECT_EQ(zh->caption, "DWG 兼容性提示");
    EXPECT_EQ(zh->text, "DWG 为实验输出，尚未通过 AutoCAD 兼容验证，可能无法打开。只允许新文件名，不会覆盖原图。"
                        "建议选择 DXF。是否继续生成？");
  }
  EXPECT_EQ(box->buttons, task::QuestionButtons::OkCancel);
  EXPECT_EQ(box->owner, 0u);
  // Nothing is written while the notice is open, and the dialog still counts as open.
  EXPECT_FALSE(app.save_generation);
  EXPECT_TRUE(app.save_dialog_open);
  EXPECT_TRUE(app.update(message::Save{true}).is_none());
  // Cancel: as if the dialog had been cancelled.
  ASSERT_TRUE(box->no && box->yes);
  EXPECT_TRUE(app.update(std::move(*box->no)).is_none());
  EXPECT_FALSE(app.save_dialog_open);
  EXPECT_FALSE(app.save_generation);
  // Again, and OK: the job starts with the same target.
  ASSERT_TRUE(std::holds_alternative<task::FileDialog>(app.update(message::Save{true}).kind));
  notice = app.update(message::SaveTo{target, app.save_dialog_generation});
  box = std::get_if<task::QuestionBox>(&notice.kind);
  ASSERT_NE(box, nullptr);
  const Task job = app.update(std::move(*box->yes));
  EXPECT_TRUE(std::holds_alternative<task::Background>(job.kind));
  EXPECT_FALSE(app.save_dialog_open);
  EXPECT_TRUE(app.save_generation);
  // A DXF target never asks.
  PreviewerApp other = english_app();
  open_as(other, "/d/plans/plan.dwg");
  ASSERT_FALSE(other.update(message::Save{true}).is_none());
  const Task direct = other.update(message::SaveTo{folder.path / "copy.DXF", other.save_dialog_generation});
  EXPECT_TRUE(std::holds_alternative<task::Background>(direct.kind));
}

TEST(SaveJob, TheVersionWrittenIsNeverNewerThanTheFileInPlace) {
  using zaruziru::CadVersion;
  const struct {
    CadVersion version;
    std::optional<CadVersion> source;
    bool from_dialog;
    CadVersion written;
  } cases[] = {
      {CadVersion::AC1032, std::nullopt, false, CadVersion::AC1032},
      {CadVersion::AC1032, CadVersion::AC1015, false, CadVersion::AC1015},
      {CadVersion::AC1015, CadVersion::AC1032, false, CadVersion::AC1015},
      {CadVersion::AC1032, CadVersion::Unknown, false, CadVersion::AC1032},
      {CadVersion::Unknown, CadVersion::AC1018, false, CadVersion::AC1018},
      {CadVersion::Unknown, std::nullopt, false, CadVersion::AC1032},
      {CadVersion::AC1032, CadVersion::AC1015, true, CadVersion::AC1032},
      {CadVersion::Unknown, CadVersion::AC1015, true, CadVersion::AC1032},
      {CadVersion::Unknown, std::nullopt, true, CadVersion::AC1032},
  };
  for (const auto& c : cases) {
    zaruziru::Document document;
    document.version = c.version;
    document.source_version = c.source;
    EXPECT_EQ(save_target_version(document, c.from_dialog), c.written)
        << static_cast<int>(c.version) << " " << (c.source ? static_cast<int>(*c.source) : -1) << " " << c.from_dialog;
  }
}

TEST(SaveJob, RecordsOfUnmodelledKindsThatTheTargetWouldLoseBlockTheSave) {
  using zaruziru::CadVersion;
  zaruziru::Document document;
  document.version = CadVersion::AC1018;
  document.source_version = CadVersion::AC1018;
  // Kept as DXF pairs only; kept as a DWG record of its version only; kept both ways; a DWG record
  // of no version.
  zaruziru::UnknownEntity pairs_only("THING");
  pairs_only.raw_pairs.emplace();
  zaruziru::UnknownEntity record_only("THING");
  record_only.raw_record = {1, 2, 3};
  record_only.further_byte = static_cast<std::uint8_t>(CadVersion::AC1018);
  zaruziru::UnknownEntity both("THING");
  both.raw_pairs.emplace();
  both.raw_record = {1};
  both.further_byte = 255;
  for (auto* e : {&pairs_only, &record_only, &both}) ASSERT_TRUE(document.add_entity(*e));
  zaruziru::UnknownObject object;
  object.handle = zaruziru::Handle(0x7000);
  object.type_name = "THING";
  object.raw_bytes.emplace();
  object.source_version = static_cast<std::uint8_t>(CadVersion::AC1018);
  document.insert_object(object);
  // An object of a DWG class no decoder knows, with its class's own data: DXF keeps it as a proxy.
  zaruziru::UnknownObject dwg_class = object;
  dwg_class.handle = zaruziru::Handle(0x7001);
  dwg_class.type_name = "AEC_DISP_PROPS_DOOR";
  const std::vector<std::uint8_t> class_data{0x5A, 0xC0};
  dwg_class.data = zaruziru::split_binary_chunks(class_data, 10, 0);
  document.insert_object(dwg_class);
  const struct {
    CadVersion version;
    bool to_dxf;
    std::uint64_t lost;
  } cases[] = {
      {CadVersion::AC1018, false, 0},  // the drawing's own version keeps everything
      {CadVersion::AC1018, true, 1},   // the raw object without pairs or class data; the rest go out as proxies
      {CadVersion::AC1032, false, 4},  // the pairs-only entity, and the three records of AC1018
  };
  for (const auto& c : cases) {
    EXPECT_EQ(count_discarded_objects(document, c.version, c.to_dxf), c.lost)
        << static_cast<int>(c.version) << " dxf " << c.to_dxf;
  }
  // SAVE in place of such a DXF drawing is refused with the count and writes nothing.
  ScratchFolder folder;
  PreviewerApp app = english_app();
  const std::filesystem::path file = folder.file("plan.dxf");
  open_as(app, file);
  app.document_file_state = *io::file_stamp(file);
  app.scene->document = document;
  const Task refused = app.update(message::Save{false});
  EXPECT_EQ(notice_text(refused),
            "Save cancelled: this format would discard 1 unsupported object(s). Choose a same-version DWG file.");
  EXPECT_EQ(app.save_status, SaveStatus::Failed);
  EXPECT_FALSE(app.save_generation);
}

// An architecture add-on's floor plan holds 305 display objects of classes no decoder knows (and a
// BINRECORD); each keeps its class's data, so a DXF save takes them all as proxies.
TEST(SaveJob, ObjectsOfUnknownDwgClassesDoNotBlockADxfSave) {
  const std::filesystem::path path = std::filesystem::path(VORN_TESTDATA_DIR) / "wild/floorplan-PWR07-AC1021.dwg";
  if (!std::filesystem::exists(path)) GTEST_SKIP() << "no test drawings";
  auto read = io::read_drawing_quiet(path, {});
  ASSERT_TRUE(read.has_value()) << read.error();
  const zaruziru::Document& document = read->document;
  std::uint64_t unknown = 0;
  for (const auto& [handle, object] : document.objects) unknown += object && object->get_if<zaruziru::UnknownObject>();
  EXPECT_GE(unknown, 305u);
  EXPECT_EQ(count_discarded_objects(document, zaruziru::CadVersion::AC1021, true), 0u);
}

}  // namespace
}  // namespace vorn::previewer

namespace vorn::previewer {
namespace {

// Opens the drawing through the application, its open worker run on this thread.
void open_through_the_application(PreviewerApp& app, const std::filesystem::path& path) {
  Task open = app.update(message::OpenPath{path});
  auto* work = std::get_if<task::Background>(&open.kind);
  ASSERT_NE(work, nullptr);
  app.update(work->work());
  ASSERT_TRUE(std::holds_alternative<load_status::Loaded>(app.load_status));
}

// Runs a save job the update started and hands its answer back; the box the answer shows, if any.
Task finish_save_job(PreviewerApp& app, Task job) {
  auto* work = std::get_if<task::Background>(&job.kind);
  if (!work) return Task{task::NoticeBox{"", "<no save job>", 0}};
  return app.update(work->work());
}

std::string file_text(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// The open keeps the file's identity from before its read: a file another program rewrote after
// the drawing was opened is not overwritten by SAVE, and the user is told why.
TEST(SaveThroughTheApplication, AFileRewrittenAfterTheOpenIsNotOverwritten) {
  ScratchFolder folder;
  const std::filesystem::path file = folder.path / "plan.dxf";
  std::filesystem::copy_file(std::filesystem::path(VORN_TESTDATA_DIR) / "peer-a" / "example_2018.dxf", file);
  // The test drawings are read-only; the copy is the user's own, writable file.
  std::filesystem::permissions(file, std::filesystem::perms::owner_write, std::filesystem::perm_options::add);
  PreviewerApp app = english_app();
  ASSERT_NO_FATAL_FAILURE(open_through_the_application(app, file));
  EXPECT_FALSE(app.document_recovered);
  std::ofstream(file, std::ios::app) << "999\nanother program's line\n";
  const std::string theirs = file_text(file);
  const Task box = finish_save_job(app, app.update(message::Save{false}));
  EXPECT_EQ(notice_text(box),
            "The source drawing was changed by another program. It was not overwritten. Use CTRL+SHIFT+S to save a new "
            "copy.\n\n" + file.string() + " changed on disk after it was opened");
  EXPECT_EQ(app.save_status, SaveStatus::Failed);
  EXPECT_EQ(file_text(file), theirs);
}

// A drawing without its end record opens only through the recovery read; SAVE then asks for a new
// name, refuses its own file and writes a new one that passes the read-back check.
TEST(SaveThroughTheApplication, ARecoveredDrawingIsSavedOnlyUnderANewName) {
  ScratchFolder folder;
  const std::filesystem::path source = folder.path / "recover01.dxf";
  std::filesystem::copy_file(std::filesystem::path(VORN_TESTDATA_DIR) / "peer-b" / "recover01.dxf", source);
  const std::string before = file_text(source);
  PreviewerApp app = english_app();
  ASSERT_NO_FATAL_FAILURE(open_through_the_application(app, source));
  EXPECT_TRUE(app.document_recovered);
  const Task dialog = app.update(message::Save{false});
  const auto* asked = std::get_if<task::FileDialog>(&dialog.kind);
  ASSERT_NE(asked, nullptr);
  EXPECT_EQ(asked->proposed, folder.path / "recover01_recovered.dxf");
  const Task refused = app.update(message::SaveTo{source, app.save_dialog_generation});
  EXPECT_EQ(notice_text(refused), "A recovered drawing cannot overwrite its source. Choose a new DWG/DXF file.");
  ASSERT_FALSE(app.update(message::Save{false}).is_none());
  const Task saved = finish_save_job(app, app.update(message::SaveTo{asked->proposed, app.save_dialog_generation}));
  EXPECT_TRUE(saved.is_none()) << notice_text(saved);
  EXPECT_EQ(app.save_status, SaveStatus::Saved);
  EXPECT_EQ(app.document_path, asked->proposed);
  EXPECT_TRUE(io::read_drawing_quiet(asked->proposed, {}).has_value()) << "the new file reads strictly";
  EXPECT_EQ(file_text(source), before);
}

}  // namespace
}  // namespace vorn::previewer

namespace vorn::previewer {
namespace {

TEST(SaveDialog, AnExistingDwgTargetIsRefusedBeforeTheNoticeWithSaveAsOffered) {
  ScratchFolder folder;
  PreviewerApp app = english_app();
  open_as(app, "/d/plans/plan.dwg");
  const std::filesystem::path target = folder.path / "there.dwg";
  std::ofstream(target) << "AC1032";
  const Task dialog = app.update(message::Save{true});
  const auto* file_dialog = std::get_if<task::FileDialog>(&dialog.kind);
  ASSERT_NE(file_dialog, nullptr);
  // The dialog itself refuses such a name, in the user's language.
  EXPECT_EQ(file_dialog->existing_dwg_caption, "DWG file not overwritten");
  EXPECT_TRUE(file_dialog->existing_dwg_text.starts_with("{path} already exists.")) << file_dialog->existing_dwg_text;
  // A name that reaches the save all the same is refused before any notice, and a new name offered.
  Task refused = app.update(message::SaveTo{target, app.save_dialog_generation});
  const auto* question = std::get_if<task::QuestionBox>(&refused.kind);
  ASSERT_NE(question, nullptr);
  EXPECT_EQ(question->caption, "DWG file not overwritten");
  EXPECT_NE(question->text.find("there.dwg already exists"), std::string::npos) << question->text;
  ASSERT_TRUE(question->yes);
  EXPECT_TRUE(std::get<message::Save>(*question->yes).save_as);
  EXPECT_FALSE(app.save_dialog_open);
  EXPECT_FALSE(app.save_generation);
  EXPECT_EQ(app.save_status, std::optional(SaveStatus::Failed));
}

}  // namespace
}  // namespace vorn::previewer
