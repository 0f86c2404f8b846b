/*
 * Checks the parts of launching and talking to a viewer host that need neither a window nor a
 * second process: fitting the rectangle, the JSON launch record, the private launch folder, the
 * line protocol, the pan messages and the HTML pages. Several groups write a value, read it back
 * and compare, then feed altered input that has to come back without a value. The launch record
 * cases start from sample_config or a short literal, so a refusal can be put down to one change.
 * Only the folder test touches the disk, and it removes what it made.
 */
#include <sys/stat.h>

#include <gtest/gtest.h>

#include "previewer/media_viewer/host_protocol.hpp"
#include "previewer/media_viewer/launch_record.hpp"
#include "previewer/media_viewer/page_content.hpp"
#include "previewer/media_viewer/viewer_rect.hpp"

namespace vorn::previewer::media {
namespace {

// The arguments are the window's x, y, width and height, then the same four of the viewport. In a
// viewport 500 wide the limit is 450, so 800x400 becomes 450x225 while the corner stays at 10,20.
TEST(FitViewerRect, ShrinksToNinetyPercentKeepingTheAspect) {
  EXPECT_EQ(fit_viewer_rect(10, 20, 800, 400, 0, 0, 1000, 1000), (ViewerRect{10, 20, 800, 400}));
  EXPECT_EQ(fit_viewer_rect(10, 20, 800, 400, 0, 0, 500, 1000), (ViewerRect{10, 20, 450, 225}));
  // Being too small gives no rectangle: 200x100 is refused although it fits, and in the next case
  // 90 % of a 200 wide viewport leaves only 180x90.
  EXPECT_EQ(fit_viewer_rect(10, 20, 200, 100, 0, 0, 1000, 1000), std::nullopt);
  EXPECT_EQ(fit_viewer_rect(10, 20, 800, 400, 0, 0, 200, 1000), std::nullopt);
  // The viewport spans x 0 to 1000, so a window that starts at 1000 has no part inside it.
  EXPECT_EQ(fit_viewer_rect(1000, 20, 800, 400, 0, 0, 1000, 1000), std::nullopt);
  // Halves round away from zero: 10.5 becomes 11 and -20.5 becomes -21.
  EXPECT_EQ(fit_viewer_rect(10.5f, -20.5f, 800, 400, 0, -100, 1000, 1000), (ViewerRect{11, -21, 800, 400}));
}

TEST(NearestViewport, TheFirstOfEquallyNearViewports) {
  const ViewportBox boxes[] = {{0, 0, 100, 100}, {200, 0, 100, 100}, {200, 0, 100, 100}};
  EXPECT_EQ(nearest_viewport(boxes, 50, 50), 0u);
  EXPECT_EQ(nearest_viewport(boxes, 250, 50), 1u);
  // Distance counts to the box, not to its centre: 160 is 60 past the first box and 40 before the
  // second. At 150 both are 50 away and the lower index wins.
  EXPECT_EQ(nearest_viewport(boxes, 160, 50), 1u);
  EXPECT_EQ(nearest_viewport(boxes, 150, 50), 0u);
}

ViewerHostConfig sample_config() {
  // The expected JSON text and the snippets that ReadingRules replaces repeat these values
  // literally, so a change here has to be made there too.
  ViewerHostConfig config;
  config.key = 7;
  config.parent_pid = 1234;
  config.source = MediaSource{"file:///tmp/a.mp4", "a.mp4", std::filesystem::path("/tmp/a.mp4"), true, true};
  config.x = -1920;
  config.y = 10;
  config.width = 640;
  config.height = 400;
  config.autoplay = true;
  config.socket = "vorn-media-1";
  config.launch_key = "00ff";
  return config;
}

TEST(LaunchRecord, CompactInTheRecordsOrderAndReadBack) {
  const auto text = serialize_viewer_host_config(sample_config());
  ASSERT_TRUE(text);
  EXPECT_EQ(*text,
            R"({"key":7,"parent_pid":1234,"owner_hwnd":0,"source":{"uri":"file:///tmp/a.mp4","title":"a.mp4",)"
            R"("external_path":"/tmp/a.mp4","browser_native":true,"is_video":true},"x":-1920,"y":10,"width":640,)"
            R"("height":400,"autoplay":true,"socket":"vorn-media-1","launch_key":"00ff"})");
  // Whitespace after the record is accepted, whereas other trailing text is refused in
  // ReadingRules.
  EXPECT_EQ(parse_viewer_host_config(*text + " \r\n\t"), sample_config());

  ViewerHostConfig bad = sample_config();
  // A POSIX path may hold the byte 0xff, but UTF-8 never does, so this path cannot be written as
  // JSON text and the caller gets an error instead of a record.
  bad.source.external_path = std::filesystem::path("/tmp/\xff.mp4");
  ASSERT_FALSE(serialize_viewer_host_config(bad));
  EXPECT_EQ(serialize_viewer_host_config(bad).error(), "无法创建 Viewer 启动参数：path contains invalid UTF-8 characters");
}

TEST(LaunchRecord, ReadingRules) {
  const std::string good = *serialize_viewer_host_config(sample_config());
  // Replaces the first occurrence of a snippet in a good record. The snippet has to be present:
  // otherwise find gives npos and replace throws.
  auto with = [&](std::string_view from, std::string_view to) {
    std::string s = good;
    s.replace(s.find(from), from.size(), to);
    return s;
  };
  EXPECT_TRUE(parse_viewer_host_config(with(R"("external_path":"/tmp/a.mp4",)", R"("external_path":null,)")));
  // A left out external_path reads like null, as no path; a left out autoplay is refused below.
  EXPECT_FALSE(parse_viewer_host_config(with(R"("external_path":"/tmp/a.mp4",)", ""))->source.external_path);
  EXPECT_TRUE(parse_viewer_host_config(with(R"("key":7,)", R"("key":7,"extra":[1,2],)")));
  // Each text breaks one rule. For example, 2147483648 is one more than the largest signed 32-bit
  // number, and the repeated key is refused rather than letting the last value win.
  const std::pair<std::string, const char*> refused[] = {
      {good + " x", "trailing text"},
      {good + good, "a second value"},
      {with(R"("key":7,)", R"("key":7,"key":8,)"), "a key twice"},
      {with(R"("key":7)", R"("key":-7)"), "a negative key"},
      {with(R"("x":-1920)", R"("x":2147483648)"), "x beyond 32 bits"},
      {with(R"("autoplay":true,)", ""), "a missing field"},
      {with(R"("is_video":true)", R"("is_video":1)"), "a wrong kind"},
      {"[]", "no record"},
      {R"({"key":1,"parent_pid":1,"owner_hwnd":0,"source":5})", "a number for the source"},
  };
  for (const auto& [text, name] : refused) EXPECT_FALSE(parse_viewer_host_config(text)) << name;
  EXPECT_NE(parse_viewer_host_config("[]").error().find("struct ViewerHostConfig"), std::string::npos);
}

TEST(LaunchFolder, PrivateFolderAndExclusiveFile) {
  const auto folder = make_private_launch_folder();
  ASSERT_TRUE(folder) << folder.error();
  struct stat info {};
  ASSERT_EQ(::stat(folder->c_str(), &info), 0);
  // The mask drops the file type bits, leaving the permissions: full access for the owner, none
  // for group and others.
  EXPECT_EQ(info.st_mode & 0777, 0700u);
  const auto file = *folder / "launch.json";
  ASSERT_TRUE(write_exclusive_file(file, "{}"));
  // The second write has to fail because the file now exists; it is not overwritten.
  EXPECT_FALSE(write_exclusive_file(file, "{}"));
  std::filesystem::remove_all(*folder);
  EXPECT_EQ(random_launch_key().size(), 32u);
  EXPECT_NE(random_launch_key(), random_launch_key());
}

TEST(HostProtocol, LinesBothWays) {
  // The revision 4294967295 is the largest unsigned 32-bit value, so a signed type on the way
  // would show up in the round trip.
  const HostEvent events[] = {host_event::Hello{"ab12", 9}, host_event::Ready{},
                              host_event::Rect{{-5, 6, 700, 500}, 4294967295u}, host_event::Interacting{true}};
  for (const auto& event : events) EXPECT_EQ(parse_host_event(host_event_line(event)), event);
  const ViewerCommand commands[] = {viewer_command::Target{{1, 2, 240, 160}}, viewer_command::Play{},
                                    viewer_command::Pause{}, viewer_command::Hide{}};
  for (const auto& command : commands) EXPECT_EQ(parse_viewer_command(viewer_command_line(command)), command);
  EXPECT_FALSE(parse_host_event(R"({"event":"rect","x":1,"y":2,"w":3})"));
  EXPECT_FALSE(parse_host_event(R"({"event":"rect","x":1,"y":2,"w":3,"h":4,"rev":-1})"));
  EXPECT_FALSE(parse_viewer_command(R"({"cmd":"target","x":1e99,"y":2,"w":3,"h":4})"));
  EXPECT_FALSE(parse_viewer_command("not json"));
  // The command itself is valid and JSON allows leading spaces, so the length limit is what
  // refuses this line.
  EXPECT_FALSE(parse_viewer_command(std::string(kMaxProtocolLine + 1, ' ') + R"({"cmd":"play"})"));
  // After the largest revision the count wraps to 1, not to 0.
  EXPECT_EQ(next_rect_rev(0xFFFFFFFFu), 1u);
}

TEST(PanMessages, HeadsAndPoints) {
  struct Case {
    const char* text;
    bool pan;
    PanKind kind;
    std::optional<std::pair<std::int32_t, std::int32_t>> point;
  };
  // A bad point does not void the message: its kind is still reported, without a point. A leading
  // plus is read, text after a second colon is ignored, and an unknown action becomes Other.
  const Case cases[] = {
      {"tvl-pan-start:10,-20", true, PanKind::Start, std::pair{10, -20}},
      {"tvl-pan-move:+3,4:extra", true, PanKind::Move, std::pair{3, 4}},
      {"tvl-pan-end", true, PanKind::End, std::nullopt},
      {"tvl-pan-start:10,y", true, PanKind::Start, std::nullopt},
      {"tvl-pan-start:-,5", true, PanKind::Start, std::nullopt},
      {"tvl-pan-start:99999999999,5", true, PanKind::Start, std::nullopt},
      {"tvl-pan-zoom:1,2", true, PanKind::Other, std::pair{1, 2}},
      {"tvl-pan", false, PanKind::Other, std::nullopt},
      {"external", false, PanKind::Other, std::nullopt},
  };
  for (const Case& c : cases) {
    const auto message = parse_pan_message(c.text);
    ASSERT_EQ(message.has_value(), c.pan) << c.text;
    if (!message) continue;
    EXPECT_EQ(message->kind, c.kind) << c.text;
    EXPECT_EQ(message->point, c.point) << c.text;
  }
}

TEST(PageContent, EscapedTextsAndTheOfferOfTheSystemProgram) {
  // The quote in the address has to become &quot;, or it would end the src attribute early.
  const std::string video = video_page_html("file:///a\"b.mp4", false);
  EXPECT_NE(video.find(R"(<video controls playsinline preload="metadata" src="file:///a&quot;b.mp4">)"), std::string::npos);
  EXPECT_NE(video_page_html("x", true).find(R"(preload="auto" autoplay src="x")"), std::string::npos);
  const std::string error = fallback_page_html(error_media_source(""));
  EXPECT_NE(error.find("<h2>无法打开媒体</h2><p></p></main>"), std::string::npos);
  MediaSource external{"file:///a.docx", "<t>", std::filesystem::path("/x/<a>&.docx"), false, false};
  const std::string offer = fallback_page_html(external);
  EXPECT_NE(offer.find("<p>/x/&lt;a&gt;&amp;.docx</p><button"), std::string::npos);
  // Without an external path the page falls back to the escaped title and has no button.
  external.external_path.reset();
  EXPECT_NE(fallback_page_html(external).find("<p>&lt;t&gt;</p></main>"), std::string::npos);
  EXPECT_NE(playback_script(true, false).find("let allowed = true;"), std::string::npos);
  EXPECT_NE(playback_script(false, true).find("const videoPage = true;"), std::string::npos);
}

}  // namespace
}  // namespace vorn::previewer::media
