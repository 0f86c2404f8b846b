/*
 * Maps the window in which help was asked for to a topic, finds that topic's page on disk and
 * returns a task that opens it or shows why it can't. help_task drives the rest: help_topic_for
 * picks the topic, find_help_topic_page searches the roots, and its error text goes unchanged into
 * the notice box. Nothing is opened here; the returned task only describes what to do.
 */
#include "previewer/local_help.hpp"

#include <sys/vfs.h>

#include <algorithm>
#include <array>
#include <system_error>

#include "io/path_text.hpp"

namespace vorn::previewer {
namespace {

// A topic is also the file name of its page without ".html", so a name returned by help_topic_of
// must be listed here or its page is refused as an invalid topic.
constexpr std::array<std::string_view, 7> kTopics{"quick-start", "one-to-one", "path", "circuit",
                                                  "media",       "settings",   "serial"};

// Magic numbers of the network file systems in statfs(2).
constexpr std::array<long, 8> kNetworkFileSystems{
    0x6969,      // NFS
    0xFF534D42,  // CIFS
    0xFE534D42,  // SMB2
    0x517B,      // SMB
    0x564C,      // NCP
    0x65735546,  // FUSE (sshfs and the like)
    0x7461636F,  // OCFS2
    0x0BD00BD0,  // Lustre
};

// The lossy conversion changes only text that is not valid UTF-8, so an unchanged result means the
// path was valid.
bool is_valid_utf8(const std::filesystem::path& path) { return io::utf8_lossy(path.native()) == path.native(); }

// Compares whole path components, not characters: /a/help2 is not inside /a/help. A path equal to
// the root counts as inside. Both paths should be canonical, since ".." and links are not resolved
// here.
bool lies_inside(const std::filesystem::path& inner, const std::filesystem::path& root) {
  auto i = inner.begin();
  for (auto r = root.begin(); r != root.end(); ++r, ++i) {
    if (i == inner.end() || *i != *r) return false;
  }
  return true;
}

}  // namespace

std::string_view help_topic_of(PanelTab tab) {
  switch (tab) {
    case PanelTab::OneToOne: return "one-to-one";
    case PanelTab::Path: return "path";
    case PanelTab::Circuit: return "circuit";
    case PanelTab::Media: return "media";
    case PanelTab::Settings: return "settings";
    case PanelTab::Serial: return "serial";
  }
  return "quick-start";
}

std::string_view help_topic_for(const PreviewerApp& app, WindowId window) {
  if (app.one_to_one_window && *app.one_to_one_window == window) return help_topic_of(app.active_tab);
  return "quick-start";
}

bool is_known_help_topic(std::string_view product, std::string_view topic) {
  return product == kHelpProduct && std::find(kTopics.begin(), kTopics.end(), topic) != kTopics.end();
}

// A path that can't be queried, such as a missing one, counts as not on a share; the search then
// drops it when canonical fails.
bool is_on_network_share(const std::filesystem::path& path) {
  struct statfs info {};
  if (::statfs(path.c_str(), &info) != 0) return false;
  const long type = static_cast<long>(info.f_type);
  return std::find(kNetworkFileSystems.begin(), kNetworkFileSystems.end(), type) != kNetworkFileSystems.end();
}

std::expected<void, std::string> help_url_check(const std::filesystem::path& page) {
  if (!is_valid_utf8(page)) return std::unexpected(std::string(kHelpBadEncoding));
  if (is_on_network_share(page)) return std::unexpected(std::string(kHelpOnNetworkShare));
  return {};
}

// The topic check comes first because product and topic become parts of a file path below. A root
// that lacks the index or the page is skipped in favour of the next one.
std::expected<std::filesystem::path, std::string> find_help_topic_page(std::string_view product, std::string_view topic,
                                                                      std::span<const std::filesystem::path> roots) {
  if (!is_known_help_topic(product, topic)) return std::unexpected(std::string(kHelpInvalidTopic));
  for (const std::filesystem::path& root : roots) {
    // A root on a network share is passed over like a missing one.
    if (is_on_network_share(root)) continue;
    std::error_code ec;
    const std::filesystem::path canonical_root = std::filesystem::canonical(root, ec);
    if (ec) continue;
    // canonical fails for a missing file and resolves links, so the containment test below sees
    // where the files really lie.
    const std::filesystem::path index = std::filesystem::canonical(canonical_root / product / "index.html", ec);
    if (ec) continue;
    const std::filesystem::path page =
        std::filesystem::canonical(canonical_root / product / "topics" / (std::string(topic) + ".html"), ec);
    if (ec) continue;
    if (!lies_inside(index, canonical_root) || !lies_inside(page, canonical_root)) continue;
    if (!std::filesystem::is_regular_file(index, ec) || !std::filesystem::is_regular_file(page, ec)) continue;
    // Unlike the checks above, a failure here ends the search with its own text instead of trying
    // the next root.
    if (auto checked = help_url_check(page); !checked) return std::unexpected(checked.error());
    return page;
  }
  return std::unexpected(std::string(kHelpNotFound));
}

Task help_task(const PreviewerApp& app, WindowId window, const std::optional<std::filesystem::path>& program_dir) {
  const auto notice = [&app](std::string text) {
    return Task{task::NoticeBox{app.ui_text.get("help.caption"), std::move(text), 0}};
  };
  if (!program_dir) return notice(std::string(kHelpNotFound));
  const std::array<std::filesystem::path, 1> roots{*program_dir / "help"};
  auto page = find_help_topic_page(kHelpProduct, help_topic_for(app, window), roots);
  if (!page) return notice(page.error());
  // Without a browser the user opens the index by hand: the box names the folder that holds it
  // (the topic pages lie in its "topics").
  const std::string folder = io::path_text(page->parent_path().parent_path());
  // For /opt/app/help/tvl/topics/path.html the folder is /opt/app/help/tvl. The array holds a view
  // of it, so the string must outlive the format call.
  const std::array<std::pair<std::string_view, std::string_view>, 1> arguments{{{"folder", folder}}};
  return Task{task::OpenUrl{{}, *page, app.ui_text.get("help.caption"), app.ui_text.format("help.noBrowser", arguments)}};
}

}  // namespace vorn::previewer
