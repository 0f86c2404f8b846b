#pragma once

// Opening a drawing from the application: the open dialog, the open by path, the results of the
// opens (only the latest one is taken over; older ones are released off the GUI thread), and the
// measurement of the window that lays out the views of a new drawing.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "previewer/previewer_app.hpp"

namespace vorn::previewer {

// The open dialog's filter lines, in the toolkit's form, named in the interface language.
std::vector<std::string> open_dialog_filters(const i18n::UiText& texts);

// "dwg", "dxf", "bak" or "sv$" in any letter case, and nothing longer.
bool is_openable_drawing(const std::filesystem::path& path);

Task handle_open(PreviewerApp& app);
Task handle_open_dialog_closed(PreviewerApp& app, message::OpenDialogClosed closed);
// Starts the open of a drawing whose path is known; no task when its type is refused.
Task open_drawing_path(PreviewerApp& app, const std::filesystem::path& path);
// The loaded drawing becomes the application's scene: a new scene around the document with the
// worker's prepared build; the previous drawing's history, selection and panel modes go. Then the
// product's marker templates are brought in. Returns the previous drawing's scene, for the caller to
// free apart from the window's thread.
std::unique_ptr<scene::Scene> install_loaded_drawing(PreviewerApp& app, zaruziru::Document document,
                                                     io::LoadPayload payload, const std::filesystem::path& path);
Task handle_drawing_loaded(PreviewerApp& app, message::DrawingLoaded loaded);
Task handle_load_stage_result(PreviewerApp& app, const message::LoadStageResult& stage);
Task handle_viewport_grid_ready(PreviewerApp& app, const message::ViewportGridReady& ready);
// The loading card has gone: the drawing area drew the opened drawing.
Task handle_drawing_shown(PreviewerApp& app, const message::DrawingShown& shown);

// The drawing shown until now, closed: freed on a worker, with the font caches emptied after it.
Task close_scene(std::unique_ptr<scene::Scene> scene);

// Traces the stale result and hands it to the pool, which drops it; ends in TaskFinished.
Task discard_stale_open_result(std::uint64_t generation, std::uint64_t current, io::OpenResult result);

}  // namespace vorn::previewer
