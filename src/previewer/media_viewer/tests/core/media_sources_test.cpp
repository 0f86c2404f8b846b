/*
 * Checks how a typed address becomes a media source, and which files and pages the viewer may use.
 * The tests for local files create real ones in a temporary folder, because the lookup depends on
 * what exists on disk. Escaping, file URLs and page navigation are checked on plain strings.
 * Refused addresses come back as a source whose uri starts with "error:", so those cases compare
 * the message text.
 */
#include <fstream>

#include <unistd.h>

#include <gtest/gtest.h>

#include "previewer/media_viewer/media_sources.hpp"

namespace vorn::previewer::media {
namespace {

// A folder that lives as long as one test. The test name and process id keep parallel runs apart,
// and a leftover of the same name is removed before use. The subfolder is spelled Clips with a
// capital so that lookups in other case can be tested.
class Folder {
 public:
  Folder() {
    path_ = std::filesystem::temp_directory_path() /
            ("vorn-media-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "-" +
             std::to_string(::getpid()));
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_ / "Clips");
  }
  ~Folder() { std::filesystem::remove_all(path_); }
  // Writes a one-byte file and returns its path. The parent folder must exist already, so names
  // may use Clips but no new subfolder.
  std::filesystem::path file(std::string_view name) const {
    const auto p = path_ / name;
    std::ofstream(p) << "x";
    return p;
  }
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

TEST(MediaSourceForUrl, WebAddressesErrorsAndLocalFiles) {
  Folder folder;
  const auto video = folder.file("Clips/A.MP4");
  const auto drawing = folder.path() / "plan.dwg";
  struct Case {
    std::string url;
    std::string uri;
    bool native;
    bool video;
  };
  // Relative paths are taken from the drawing's folder, with backslashes as separators and case
  // ignored. Thus clips\a.mp4 finds Clips/A.MP4, and the uri carries the spelling on disk. The
  // video test skips the query and fragment, so Clip.MP4?x=1#t counts as video. A file URL may
  // name localhost but no other host.
  const Case cases[] = {
      {" \"   \" ", "error:URL 属性为空", false, false},
      {"HTTPS://example.org/Clip.MP4?x=1#t", "HTTPS://example.org/Clip.MP4?x=1#t", true, true},
      {"http://example.org/page", "http://example.org/page", true, false},
      {"ftp://example.org/a.mp4", "error:仅允许 http、https、file 或本地文件路径", false, false},
      {"file://otherhost/share/a.mp4", "error:无效的本地 file:// 地址", false, false},
      {"file:///tmp/%zz", "error:无效的本地 file:// 地址", false, false},
      {"clips\\a.mp4", "file://" + video.string(), true, true},
      {"CLIPS/a.mp4", "file://" + video.string(), true, true},
      {"\"" + video.string() + "\"", "file://" + video.string(), true, true},
      {"file://" + video.string(), "file://" + video.string(), true, true},
      {"file://localhost" + video.string(), "file://" + video.string(), true, true},
  };
  for (const Case& c : cases) {
    const MediaSource source = media_source_for_url(c.url, drawing);
    EXPECT_EQ(source.uri, c.uri) << c.url;
    EXPECT_EQ(source.browser_native, c.native) << c.url;
    EXPECT_EQ(source.is_video, c.video) << c.url;
  }
  // This is not refused as a scheme, unlike the ftp address above: it is looked up as a local path
  // and not found. An existing folder is reported as missing too, since a source must be a file.
  const MediaSource missing = media_source_for_url("mailto:x", drawing);
  EXPECT_TRUE(missing.uri.starts_with("error:本地文件不存在：")) << missing.uri;
  EXPECT_EQ(missing.title, "媒体 Viewer");
  EXPECT_TRUE(media_source_for_url(folder.path().string(), drawing).uri.starts_with("error:本地文件不存在："));

  const MediaSource docx = local_media_source(folder.file("report.docx"));
  EXPECT_FALSE(docx.browser_native);
  ASSERT_TRUE(docx.external_path);
  EXPECT_EQ(docx.title, "report.docx");
  const MediaSource pdf = local_media_source(folder.file("a.pdf"));
  EXPECT_TRUE(pdf.browser_native);
  EXPECT_FALSE(pdf.is_video);
}

TEST(MediaSourceForUrl, WithoutADrawingARelativePathIsTakenFromTheCurrentFolder) {
  Folder folder;
  const auto video = folder.file("Clips/a.mp4");
  // The current folder belongs to the whole process. It is put back before the checks, so a
  // failing one cannot leave later tests in a folder that is about to be deleted.
  const auto before = std::filesystem::current_path();
  std::filesystem::current_path(folder.path());
  const MediaSource found = media_source_for_url("clips\\A.MP4", std::nullopt);
  const MediaSource missing = media_source_for_url("clips\\b.mp4", std::nullopt);
  std::filesystem::current_path(before);
  EXPECT_EQ(found.uri, "file://" + video.string());
  EXPECT_TRUE(found.is_video);
  EXPECT_TRUE(missing.uri.starts_with("error:本地文件不存在：")) << missing.uri;
}

TEST(EscapeHtml, EveryMarkupCharacterOnce) {
  // The ampersand must not be escaped after the other characters, or the & of &lt; would be turned
  // into &amp;lt;.
  EXPECT_EQ(escape_html("<a href=\"x\">&</a> it's"), "&lt;a href=&quot;x&quot;&gt;&amp;&lt;/a&gt; it&#39;s");
}

TEST(FileUrls, PercentEncodingBothWays) {
  // Encoding works on UTF-8 bytes, so each of the two Chinese characters becomes three escapes,
  // while the slashes stay as they are.
  EXPECT_EQ(file_url_from_path("/tmp/a b/视频.mp4"), "file:///tmp/a%20b/%E8%A7%86%E9%A2%91.mp4");
  EXPECT_EQ(path_from_file_url("file:///tmp/a%20b/%E8%A7%86%E9%A2%91.mp4"), std::filesystem::path("/tmp/a b/视频.mp4"));
  EXPECT_FALSE(file_url_from_path("relative/a.mp4"));
  // An encoded zero byte is refused, because system calls would end the path there and reach a
  // different file.
  EXPECT_FALSE(path_from_file_url("file:///tmp/a%00b"));
  EXPECT_FALSE(path_from_file_url("file://host/tmp/a"));
  EXPECT_FALSE(path_from_file_url("file:///tmp/a%2"));
}

TEST(LocalFileUse, FilesOutsideTheDrawingsFolderOrForOtherProgramsAreConfirmedProgramsNeverRun) {
  Folder folder;
  const auto drawing = folder.path() / "plan.dxf";
  EXPECT_EQ(local_file_in_viewer(folder.file("Clips/a.mp4"), drawing), LocalFileUse::Allowed);
  // Lying in the drawing's folder is not enough: a type meant for another program still needs a
  // question.
  EXPECT_EQ(local_file_in_viewer(folder.file("Clips/a.docx"), drawing), LocalFileUse::Confirm);
  // The suite also runs under other locales at the same time: each run has files of its own.
  const auto outside = std::filesystem::temp_directory_path() / ("vorn-media-outside-" + std::to_string(::getpid()) + ".mp4");
  std::ofstream(outside) << "x";
  EXPECT_EQ(local_file_in_viewer(outside, drawing), LocalFileUse::Confirm);
  std::filesystem::remove(outside);
  // The path steps into Clips and out again, ending inside the drawing's folder. The place is
  // judged by where the path leads, so the dots alone do not cause a question.
  EXPECT_EQ(local_file_in_viewer(folder.file("Clips/../a.mp4"), drawing), LocalFileUse::Allowed);

  EXPECT_EQ(local_file_with_system_program(folder.file("a.docx")), LocalFileUse::Confirm);
  EXPECT_EQ(local_file_with_system_program(folder.file("setup.EXE")), LocalFileUse::Refused);
  EXPECT_EQ(local_file_with_system_program(folder.file("run.desktop")), LocalFileUse::Refused);
  // The name has no extension, so the refusal here rests on the execute permission added below.
  const auto script = folder.file("tool");
  std::filesystem::permissions(script, std::filesystem::perms::owner_exec, std::filesystem::perm_options::add);
  EXPECT_EQ(local_file_with_system_program(script), LocalFileUse::Refused);
  EXPECT_EQ(local_file_with_system_program(folder.path() / "missing.docx"), LocalFileUse::Refused);
}

TEST(PageNavigation, TheWebBlankAndTheSourceOnly) {
  struct Case {
    const char* url;
    const char* source;
    bool allowed;
  };
  const Case cases[] = {
      {"https://example.org/next", "file:///d/a.html", true},
      {"HTTP://example.org", "file:///d/a.html", true},
      {"ABOUT:BLANK", "file:///d/a.html", true},
      {"about:blank#x", "file:///d/a.html", false},
      {"file:///d/a.html", "file:///d/a.html", true},
      {"file:///d/a.html#chapter-2", "file:///d/a.html", true},
      {"file:///d/b.html", "file:///d/a.html", false},
      {"file:///etc/passwd", "https://example.org/", false},
      {"file://server/share/a.html", "file://server/share/a.html", false},
      {"file://localhost/d/a.html", "file:///d/a.html", false},
      {"javascript:alert(1)", "file:///d/a.html", false},
      {"data:text/html,<p>x</p>", "file:///d/a.html", false},
      {"ftp://example.org/a.mp4", "file:///d/a.html", false},
      {"vorn-media://host/page.html", "vorn-media://host/page.html", true},
      {"vorn-media://host/other", "vorn-media://host/page.html", false},
      {"", "", false},
  };
  for (const Case& c : cases) EXPECT_EQ(page_navigation_allowed(c.url, c.source), c.allowed) << c.url;
}

}  // namespace
}  // namespace vorn::previewer::media
