#pragma once

// The local help: static pages in the "help" folder beside the program, opened in the desktop's
// browser by topic. Nothing is fetched from a network, and help that lies on a network share is
// refused. The boxes' caption and the note that no browser opened are in the user's language; the
// other texts are the product's own and are not translated.

#include <expected>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>

#include "previewer/previewer_app.hpp"

namespace vorn::previewer {

inline constexpr std::string_view kHelpProduct = "tvl";
inline constexpr std::string_view kHelpNotFound = "未找到本地帮助。请完整解压含 help 文件夹的软件包，再按 F1。";
inline constexpr std::string_view kHelpInvalidTopic = "无效的帮助主题";
inline constexpr std::string_view kHelpBadEncoding = "帮助路径编码无效";
inline constexpr std::string_view kHelpOnNetworkShare = "本地帮助不能位于网络共享";

// The page of a side-panel tab.
std::string_view help_topic_of(PanelTab tab);

// The topic of a HELP pressed in that window: the tab shown in the 1:1 window, else the quick start.
std::string_view help_topic_for(const PreviewerApp& app, WindowId window);

bool is_known_help_topic(std::string_view product, std::string_view topic);

// True when the path lies on a network file system (NFS, CIFS/SMB and the like).
bool is_on_network_share(const std::filesystem::path& path);

// Nothing, or why the page must not be opened.
std::expected<void, std::string> help_url_check(const std::filesystem::path& page);

// The canonical path of the topic's page under the first root that has the help's index and the
// page, or the text to show.
std::expected<std::filesystem::path, std::string> find_help_topic_page(std::string_view product, std::string_view topic,
                                                                      std::span<const std::filesystem::path> roots);

// The HELP command: the page opened in the browser, or a notice box with the reason.
Task help_task(const PreviewerApp& app, WindowId window, const std::optional<std::filesystem::path>& program_dir);

}  // namespace vorn::previewer
