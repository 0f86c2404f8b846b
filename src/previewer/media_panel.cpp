/*
 * Runs the media viewers attached to marker blocks: opens them, keeps their windows placed over
 * the drawing, writes moved windows back into the markers, and inserts or relinks markers by pick.
 * app.media.viewers holds one entry per open viewer, and its key addresses the viewer in
 * MediaViewerRegistry; mirror then copies the entries to app.media_viewers for the shell. Panel
 * messages enter through media_panel_update, while place_media_viewers_quietly is the recurring
 * pass that collects failures and moves, then places or hides. Errors queue in
 * app.media.pending_errors until take_media_errors turns them into boxes.
 */
#include "previewer/media_panel.hpp"

#include <algorithm>
#include <array>
#include <set>

#include <fmt/format.h>

#include "zaruziru/basic_types/unicode_text.hpp"
#include "previewer/settings_record.hpp"
#include "zaruziru/entities/records.hpp"
#include "previewer/edit_history.hpp"
#include "previewer/edit_ops/undo_steps.hpp"
#include "previewer/edit_ops/world_pick.hpp"
#include "previewer/media_viewer/attachment_markers.hpp"
#include "previewer/media_viewer/media_sources.hpp"
#include "previewer/media_viewer/qt/viewer_registry.hpp"
#include "previewer/viewer_placement.hpp"
#include "previewer/named_commands.hpp"
#include "previewer/previewer_app.hpp"
#include "previewer/side_panel_pick.hpp"
#include "previewer/templates/template_import.hpp"
#include "scene/mod/marker_references.hpp"
#include "scene/viewport_navigation/model_tiles.hpp"

namespace vorn::previewer::media {
namespace {

using zaruziru::Handle;
namespace m = media_message;

// Null until set_drawing_area_origin_source is called. Without it no viewer rectangle can be
// computed, so open_media_viewer launches nothing.
DrawingAreaOrigin g_origin_source = nullptr;

// A pick ended with a message box: the box, and the side-panel window back once no pick is left.
Task with_pick_ended(PreviewerApp& app, Task box) {
  std::vector<Task> tasks;
  tasks.push_back(std::move(box));
  tasks.push_back(emit_pending_message(app));
  return Task::batch(std::move(tasks));
}

std::set<Handle> marker_set(const PreviewerApp& app) {
  return std::set<Handle>(app.media_marker_handles.begin(), app.media_marker_handles.end());
}

// None when the handle yields no marker information; callers take that as "nothing to show" and
// not as an error.
std::optional<MediaMarkerInfo> info_of(const PreviewerApp& app, Handle marker) {
  return media_marker_info(app.scene->document, marker_set(app), marker);
}

ViewerSettings settings_of(const PreviewerApp& app) {
  return viewer_settings_from_texts(app.media_viewer_width_text, app.media_viewer_height_text,
                                    app.media_viewer_offset_x_text, app.media_viewer_offset_y_text);
}

// Gathers what turns model positions into window positions: the drawing area's origin, the screens
// and the viewport layout. None when the origin is not known.
std::optional<PlacementView> placement_view(const PreviewerApp& app) {
  if (!g_origin_source) return std::nullopt;
  const auto origin = g_origin_source();
  if (!origin) return std::nullopt;
  PlacementView view;
  view.client_x = origin->x;
  view.client_y = origin->y;
  view.screens = origin->screens;
  // Window positions go through the toolkit's own screen coordinates on both sides of the socket.
  view.scale = 1.0;
  // The canvas is taken as at least 1 x 1 so that the layout never gets a zero size.
  view.viewports = scene::layout_viewports_for_size(app.views.view, app.scene->layout_name,
                                                    std::max(app.canvas_size[0], 1.0f), std::max(app.canvas_size[1], 1.0f));
  return view;
}

// The rectangle the marker itself asks for under the present view. It ignores an entry's target,
// which may hold a position the user dragged the window to.
std::optional<ViewerRect> rect_of(const PreviewerApp& app, Handle marker) {
  const auto info = info_of(app, marker);
  if (!info) return std::nullopt;
  const auto view = placement_view(app);
  if (!view) return std::nullopt;
  return media_viewer_rect(*info, *view, settings_of(app));
}

bool drawing_open(const PreviewerApp& app) { return app.document_path.has_value(); }

// A marker placed in the world, or at an offset in the model, with a size in the model: its window
// follows the view as it is. Any other form is written in these at the first idle pass after its
// window opened.
bool placed_in_model_forms(const MediaMarkerInfo& info) {
  const bool placed = info.placement && (std::holds_alternative<media_placement::World>(*info.placement) ||
                                         std::holds_alternative<media_placement::ModelOffset>(*info.placement));
  const bool sized = info.size && std::holds_alternative<media_size::Model>(*info.size);
  return placed && sized;
}

// The shell's view of the open viewers follows the entries.
void mirror(PreviewerApp& app) {
  const MediaViewerRegistry& registry = MediaViewerRegistry::instance();
  // Rebuilt from scratch, so it has to be called after a change to the entries or their
  // visibility; otherwise the shell goes on seeing the old list.
  app.media_viewers.clear();
  // A host still starting is waited for: the passes place its window once it is up, or say why it
  // did not start.
  for (const auto& entry : app.media.viewers)
    app.media_viewers.push_back(
        MediaViewer{entry.marker, entry.url, entry.visible || entry.write_back || !registry.is_ready(entry.key)});
}

Task warning_box(PreviewerApp& app, std::string text) {
  // The status line takes a copy first, because the text is moved into the box on the next line.
  app.status_text = text;
  return Task{task::NoticeBox{app.ui_text.get("viewer.title"), std::move(text), app.main_hwnd.value_or(NativeHandle{})}};
}

bool entity_exists(const PreviewerApp& app, Handle h) { return app.scene->document.get_entity(h) != nullptr; }

// Drops entries for two reasons: the marker is gone, in which case the viewer still runs and must
// be closed, or the viewer itself has ended, in which case only the entry is left to remove.
void retain_live(PreviewerApp& app) {
  MediaViewerRegistry& registry = MediaViewerRegistry::instance();
  std::erase_if(app.media.viewers, [&](const MarkerViewerEntry& entry) {
    if (!entity_exists(app, entry.marker)) {
      registry.close(entry.key);
      return true;
    }
    return !registry.is_alive(entry.key);
  });
}

std::string format_text(const PreviewerApp& app, std::string_view key, std::string_view name, std::string_view value) {
  const std::array<std::pair<std::string_view, std::string_view>, 1> args{{{name, value}}};
  return app.ui_text.format(key, args);
}

// The written texts of a marker's attributes (tags trimmed, any case): url, local, size.
struct MarkerTexts {
  // The flags tell a missing attribute from one that is present but empty. Of several attributes
  // with the same tag, the last one's text is kept.
  bool has_url = false, has_local = false, has_size = false;
  std::string url, local, size;
};

MarkerTexts texts_of(const zaruziru::Insert& insert) {
  MarkerTexts out;
  for (const auto& attribute : insert.attributes) {
    const std::string_view tag = zaruziru::trim_unicode_whitespace(attribute.tag);
    if (zaruziru::ascii_iequals(tag, "url")) {
      out.has_url = true;
      out.url = attribute.value;
    } else if (zaruziru::ascii_iequals(tag, "local")) {
      out.has_local = true;
      out.local = attribute.value;
    } else if (zaruziru::ascii_iequals(tag, "size")) {
      out.has_size = true;
      out.size = attribute.value;
    }
  }
  return out;
}

// A moved window's rectangle written into its marker, as one undoable edit.
bool write_back(PreviewerApp& app, MarkerViewerEntry& entry) {
  const auto* insert = app.scene->document.get_entity_as<zaruziru::Insert>(entry.marker);
  const auto info = info_of(app, entry.marker);
  const auto view = placement_view(app);
  if (!insert || !info || !view || !entry.target) return false;
  const auto texts = marker_texts_for_rect(*info, *view, *entry.target);
  if (!texts) return false;
  // The edit is made on a copy, since the entity in the document must stay as it is until
  // replace_entity swaps the copy in.
  auto copy = std::make_shared<zaruziru::Insert>(*insert);
  bool changed = false, has_local = false, has_size = false;
  std::string url;
  bool has_url = false;
  for (auto& attribute : copy->attributes) {
    const std::string_view tag = zaruziru::trim_unicode_whitespace(attribute.tag);
    if (zaruziru::ascii_iequals(tag, "local")) {
      has_local = true;
      changed = changed || attribute.value != texts->first;
      attribute.value = texts->first;
    } else if (zaruziru::ascii_iequals(tag, "size")) {
      has_size = true;
      changed = changed || attribute.value != texts->second;
      attribute.value = texts->second;
    } else if (zaruziru::ascii_iequals(tag, "url")) {
      has_url = true;
      url = attribute.value;
    }
  }
  // A marker lacking one of the three attributes is left untouched, before an undo step is begun.
  if (!has_local || !has_size || !has_url) return false;
  // Equal texts count as done, so a window reported at its old place leaves no empty undo step.
  if (!changed) return true;
  begin_undo_step(app);
  if (!app.scene->replace_entity(copy)) {
    abandon_undo_step(app);
    return false;
  }
  // Comes between the replacement and record_undo_step, so that the extended data belongs to the
  // same undo step as the attribute texts.
  tag_attachment_xdata(app.scene->document, entry.marker, url, *texts);
  record_undo_step(app);
  app.autosave_pending = true;
  return true;
}

}  // namespace

void set_drawing_area_origin_source(DrawingAreaOrigin source) { g_origin_source = source; }

// Shortens a picked path to one relative to the drawing's folder when it lies below it: for a
// drawing in /p/a, /p/a/img/x.png becomes img/x.png, while /p/ab/x.png stays whole. The comparison
// is by components and purely textual, so links and ".." are not resolved. Without a drawing
// folder the path is kept as picked.
std::string media_file_path(const std::filesystem::path& picked, const std::optional<std::filesystem::path>& drawing) {
  std::filesystem::path result = picked;
  if (drawing && drawing->has_parent_path()) {
    const std::filesystem::path folder = drawing->parent_path();
    auto p = picked.begin();
    bool inside = true;
    for (auto f = folder.begin(); f != folder.end(); ++f, ++p)
      if (p == picked.end() || *p != *f) {
        inside = false;
        break;
      }
    // A path equal to the folder itself is kept whole, since nothing would be left of it.
    if (inside && p != picked.end()) {
      std::filesystem::path rest;
      for (; p != picked.end(); ++p) rest /= *p;
      result = rest;
    }
  }
  const std::string raw = result.string();
  // Valid text is returned byte for byte. Otherwise the text is decoded and encoded again one code
  // point at a time, so the result may no longer name the file on disk.
  if (zaruziru::is_valid_utf8(raw)) return raw;
  std::string out;
  std::size_t pos = 0;
  while (pos < raw.size()) zaruziru::utf8_append(out, zaruziru::utf8_next(raw, pos));
  return out;
}

Task media_marker_clicked(PreviewerApp& app, std::optional<Handle> picked, std::chrono::steady_clock::time_point now) {
  // The stored click is taken out before anything else, so a click elsewhere in between breaks the
  // pair, and after a double click the next click counts as a first one.
  const auto last = std::exchange(app.last_marker_click, std::nullopt);
  if (!picked || !marker_set(app).contains(*picked)) return Task::none();
  if (last && last->marker == *picked && now - last->at <= kMarkerDoubleClick) return open_media_viewer(app, *picked);
  app.last_marker_click = PreviewerApp::MarkerClick{*picked, now, app.canvas_cursor};
  return Task::none();
}

// Shows the marker's viewer, reusing a running one when its address still matches and launching a
// new one otherwise. A file that needs consent returns a question instead; its "yes" comes back as
// OpenConfirmed and runs this method again with the path agreed to.
Task open_media_viewer(PreviewerApp& app, Handle marker, const std::optional<std::string>& confirmed_path) {
  MediaViewerRegistry& registry = MediaViewerRegistry::instance();
  // Opening a single viewer also ends "hide all"; otherwise the next placement pass would run with
  // hiding still on.
  app.media.hidden = false;
  const auto info = info_of(app, marker);
  if (!info) return Task::none();
  std::erase_if(app.media.viewers, [&](const MarkerViewerEntry& entry) {
    if (entity_exists(app, entry.marker)) return false;
    registry.close(entry.key);
    return true;
  });
  retain_live(app);
  for (auto it = app.media.viewers.begin(); it != app.media.viewers.end(); ++it) {
    if (it->marker != marker) continue;
    if (it->url == info->url) {
      if (!it->visible) {
        // A hidden viewer returns to its last known target, so a position the user gave it is
        // kept; the marker's own rectangle serves only when there is none.
        const auto rect = it->target ? it->target : rect_of(app, marker);
        if (rect && registry.set_target_rect(it->key, *rect)) {
          it->visible = true;
          it->target = rect;
        }
      } else if (app.media_viewer_autoplay) {
        registry.play(it->key);
      }
      mirror(app);
      return Task::none();
    }
    // The marker now names another address, so the old viewer is closed and a fresh one is
    // launched below. The break is needed because erase invalidates the iterator.
    registry.close(it->key);
    app.media.viewers.erase(it);
    break;
  }
  // Checked before the question and the launch, so the user is not asked about a marker that can't
  // be placed.
  const auto rect = rect_of(app, marker);
  if (!rect) return Task::none();
  // A file the drawing names outside its own folder, or one the viewer does not show itself, is
  // shown only after the operator agreed to that very path.
  MediaSource source = media_source_for_url(info->url, app.document_path);
  // The source is resolved again after the answer and its path compared with the confirmed one. If
  // the marker's address changed while the box was open and leads to a different such file, the
  // question is asked again. Without a confirmed path the comparison always differs.
  if (source.external_path && local_file_in_viewer(*source.external_path, app.document_path) != LocalFileUse::Allowed &&
      confirmed_path != source.external_path->string()) {
    const std::string path = source.external_path->string();
    auto yes = std::make_unique<PreviewerMessage>(message::Media{m::OpenConfirmed{marker.value, path}});
    // The panel tables hold no text for this question: it is asked in Chinese when the panels are
    // Chinese and in English otherwise, as a missing table text would be.
    std::string question = app.ui_text.current_language.starts_with("zh")
                               ? fmt::format("显示图纸所在文件夹以外的文件？\n{}", path)
                               : fmt::format("Show a file from outside the drawing's folder?\n{}", path);
    return Task{task::QuestionBox{.caption = app.ui_text.get("media.viewerCaption"),
                                  .text = std::move(question),
                                  .owner = app.main_hwnd.value_or(NativeHandle{}),
                                  .yes = std::move(yes)}};
  }
  const std::uint64_t key = app.media.next_key;
  // Wraps to 1 and skips 0.
  app.media.next_key = app.media.next_key == UINT64_MAX ? 1 : app.media.next_key + 1;
  // A failed launch adds no entry. Its text is shown in the panel status and also queued for a
  // box, which the caller of this method has to fetch through take_media_errors.
  if (auto error = registry.launch(LaunchRequest{key, std::move(source), 0, *rect, app.media_viewer_autoplay})) {
    app.media.status = *error;
    app.media.pending_errors.push_back(*error);
    return Task::none();
  }
  app.media.status.reset();
  // The last field requests a write-back for markers not yet in the model forms, so that the
  // rectangle just used is written into them once the viewer is ready.
  app.media.viewers.push_back(MarkerViewerEntry{info->url, key, marker, rect, true, !placed_in_model_forms(*info)});
  if (app.media_viewer_autoplay) registry.play(key);
  mirror(app);
  return Task::none();
}

Task place_media_viewers(PreviewerApp& app) {
  place_media_viewers_quietly(app);
  return take_media_errors(app);
}

// One full pass, in a fixed order: failed launches, moves reported by the viewers, write-back into
// the markers, removal of ended viewers, then placement. Errors stay queued, so a caller that
// can't show a box may use this form.
void place_media_viewers_quietly(PreviewerApp& app) {
  MediaViewerRegistry& registry = MediaViewerRegistry::instance();
  for (auto& [key, text] : registry.take_launch_failures()) {
    // The entry goes first, so the later steps don't address a viewer that never started.
    std::erase_if(app.media.viewers, [key = key](const MarkerViewerEntry& e) { return e.key == key; });
    // Said in the media tab at once: the box waits for the next step of the media panel.
    app.media.status = text;
    app.media.pending_errors.push_back(std::move(text));
  }
  // A reported rectangle becomes the new target and is marked for write-back. It stays marked
  // until the write succeeds, even across many passes.
  for (auto& entry : app.media.viewers)
    if (auto reported = registry.poll_rect(entry.key)) {
      entry.target = reported;
      entry.write_back = true;
    }
  // Write-back makes an undo step, so it waits until no interactive command runs and the scene
  // holds no change log.
  if (!app.in_interactive_mode() && !app.scene->change_log) {
    for (auto& entry : app.media.viewers)
      if (entry.write_back && entry.target && registry.is_ready(entry.key) && write_back(app, entry))
        entry.write_back = false;
  }
  // Must run before the plan is made: steps are matched to entries by index, so nothing may add or
  // remove an entry from here to the end of the loop.
  retain_live(app);
  // While grips are dragged the windows are hidden, but their entries and targets remain, so a
  // pass after the drag can place them again.
  if (app.grip_drag) {
    for (auto& entry : app.media.viewers)
      if (entry.visible) {
        registry.hide(entry.key, true);
        entry.visible = false;
      }
  } else {
    std::vector<OpenViewerState> open;
    open.reserve(app.media.viewers.size());
    // The user's hold on a window is passed along as is_interacting, so the plan can take it into
    // account.
    for (const auto& entry : app.media.viewers)
      open.push_back(OpenViewerState{entry.marker, entry.target, entry.visible, registry.is_interacting(entry.key)});
    const auto view = placement_view(app);
    const auto steps = plan_viewer_placements(app.scene->document, marker_set(app), open, view ? &*view : nullptr,
                                              settings_of(app), app.media.hidden);
    for (std::size_t i = 0; i < steps.size(); ++i) {
      MarkerViewerEntry& entry = app.media.viewers[i];
      switch (steps[i].act) {
        case PlacementAct::Keep:
          // Keep without a rectangle means there is no place for the window, so it is recorded as
          // not visible though no hide is sent.
          if (!steps[i].rect) entry.visible = false;
          break;
        case PlacementAct::Hide:
          registry.hide(entry.key, true);
          entry.visible = false;
          break;
        case PlacementAct::Place:
          // Visibility follows the registry's answer, while the target is stored either way.
          entry.visible = registry.set_target_rect(entry.key, *steps[i].rect);
          entry.target = steps[i].rect;
          break;
      }
    }
  }
  mirror(app);
}

Task take_media_errors(PreviewerApp& app) {
  std::vector<Task> boxes;
  // The list is swapped for an empty one, so an error is shown in one box and not again on the
  // next call.
  for (std::string& text : std::exchange(app.media.pending_errors, {}))
    boxes.push_back(
        Task{task::NoticeBox{app.ui_text.get("media.viewerCaption"), std::move(text), app.main_hwnd.value_or(NativeHandle{})}});
  if (boxes.empty()) return Task::none();
  return boxes.size() == 1 ? std::move(boxes.front()) : Task::batch(std::move(boxes));
}

// Puts the windows back where their markers ask, replacing targets that came from the user. An
// entry changes only when its rectangle can be computed and the registry accepts it.
void reapply_media_viewer_rects(PreviewerApp& app) {
  // Hidden viewers stay hidden: the placement pass that follows would only hide them again.
  if (app.media.hidden) return;
  MediaViewerRegistry& registry = MediaViewerRegistry::instance();
  for (auto& entry : app.media.viewers)
    if (const auto rect = rect_of(app, entry.marker); rect && registry.set_target_rect(entry.key, *rect)) {
      entry.visible = true;
      entry.target = rect;
    }
  mirror(app);
}

void close_all_media_viewers(PreviewerApp& app) {
  // Runs a last pass first, so that a window moved shortly before closing can still be written
  // into its marker. Errors from it stay queued.
  place_media_viewers_quietly(app);
  MediaViewerRegistry& registry = MediaViewerRegistry::instance();
  // Goes through the registry's keys and not the entries, so a viewer without an entry is closed
  // too.
  for (std::uint64_t key : registry.keys()) registry.close(key);
  app.media.viewers.clear();
  mirror(app);
}

std::optional<Task> insert_media_attachment(PreviewerApp& app) {
  // An empty result tells the caller that no insertion was waiting for this click, in contrast to
  // a task, which means the click was used up.
  if (!app.media_insert_url) return std::nullopt;
  // Taking the address out ends the pick whatever happens below, so a failed or cancelled
  // insertion is not repeated by the next click.
  const std::string url = *std::exchange(app.media_insert_url, std::nullopt);
  std::optional<scene::ViewportPlacement> view;
  std::optional<zaruziru::Vector3> point;
  if (app.canvas_cursor) {
    const Size2 cursor = *app.canvas_cursor;
    view = scene::view_at_point(app.views.view, app.scene->layout_name, cursor[0], cursor[1], app.canvas_size[0],
                                app.canvas_size[1]);
    // The marker lands on the object snap point near the pointer when there is one.
    if (const std::optional<WorldPick> pick = pick_world_point(app, cursor, app.canvas_size)) {
      const snap::Point3d target = pick->target();
      point = zaruziru::Vector3{target[0], target[1], target[2]};
    }
  }
  app.snap_hit.reset();
  if (!point) {
    app.status_text = app.ui_text.get("viewer.insertCancelled");
    return emit_pending_message(app);
  }
  const ViewerSettings settings = settings_of(app);
  // Used when no viewport lies under the pointer: pixels can't be converted to model units then,
  // so the settings' width and height are written as model sizes.
  std::string local = "MODEL_OFFSET:0,0,0";
  std::string size = fmt::format("MODEL:{},{}", format_number(settings.width), format_number(settings.height));
  if (view) {
    const ViewportRect rect{0.0f, 0.0f, view->rect[2], view->rect[3]};
    // Starts from the pointer, relative to the viewport's corner, and moves to the picked point's
    // own projection when there is one, as a snap point may lie beside the pointer.
    std::array<float, 2> s{(*app.canvas_cursor)[0] - view->rect[0], (*app.canvas_cursor)[1] - view->rect[1]};
    if (const auto projected = view->view.world_to_screen(*point, rect)) s = *projected;
    // The window is centred on the point and then shifted by the offsets. With the point at (500,
    // 400), a 400 x 300 window and no offset, the top left is (300, 250) and the bottom right
    // (700, 550); both corners are then taken back into the model.
    const float tl_x = s[0] + settings.offset_x - settings.width / 2, tl_y = s[1] + settings.offset_y - settings.height / 2;
    const zaruziru::Vector3 a = view->view.screen_to_plane(tl_x, tl_y, rect);
    const zaruziru::Vector3 b = view->view.screen_to_plane(tl_x + settings.width, tl_y + settings.height, rect);
    // The offset runs from the inserted point to the window's top left corner, so the window moves
    // with the marker.
    local = fmt::format("MODEL_OFFSET:{},{},{}", format_number(a.x - point->x), format_number(a.y - point->y),
                        format_number(a.z - point->z));
    // The lower limit keeps the written size above zero when both corners fall on the same
    // coordinate.
    size = fmt::format("MODEL:{},{}", format_number(std::max(std::fabs(b.x - a.x), 1e-9)),
                       format_number(std::max(std::fabs(b.y - a.y), 1e-9)));
  }
  zaruziru::Insert insert =
      scene::new_block_reference(app.scene->document, "Attachment", *point, 1.0, {{"URL", url}, {"SIZE", size}, {"LOCAL", local}});
  // Checks the new block reference before it is added: one without all three attributes could not
  // be read back as a marker, and at this point the drawing and the undo history are still
  // unchanged.
  const MarkerTexts texts = texts_of(insert);
  if (!texts.has_url || !texts.has_local || !texts.has_size)
    return with_pick_ended(app, warning_box(app, format_text(app, "viewer.insertFailed", "error",
                                                             "Attachment.dwg: URL / SIZE / LOCAL")));
  begin_undo_step(app);
  const auto added = app.scene->add_entity(std::make_shared<zaruziru::Insert>(std::move(insert)));
  if (!added) {
    abandon_undo_step(app);
    return with_pick_ended(
        app, warning_box(app, format_text(app, "viewer.insertFailed", "error", app.ui_text.get("serial.addFailed"))));
  }
  // Needs the handle that add_entity returned, and comes before record_undo_step so that one undo
  // step covers the marker and its extended data.
  tag_attachment_xdata(app.scene->document, *added, url, std::pair{local, size});
  app.scene->select_handle(*added, true);
  record_undo_step(app);
  // The list is what marker_set reads, so without this the new marker would not react to clicks or
  // get a viewer.
  app.media_marker_handles.push_back(*added);
  app.status_text = app.ui_text.get("viewer.inserted");
  return emit_pending_message(app);
}

std::optional<Task> pick_media_markers(PreviewerApp& app) {
  if (!app.media_pick_url) return std::nullopt;
  // Only copied here, not taken out: the pick stays active until a marker is selected, as the
  // early return below shows.
  const std::string url = *app.media_pick_url;
  const std::set<Handle> markers = marker_set(app);
  std::vector<Handle> picked;
  // Other entities in the selection are ignored, so a window selection across the drawing picks
  // just its markers.
  for (Handle h : sorted_selection(*app.scene))
    if (markers.contains(h)) picked.push_back(h);
  if (picked.empty()) {
    app.status_text = app.ui_text.get("viewer.pickMarkers");
    return Task::none();
  }
  begin_undo_step(app);
  std::vector<Handle> updated;
  for (Handle h : picked) {
    const auto* insert = app.scene->document.get_entity_as<zaruziru::Insert>(h);
    if (!insert) continue;
    auto copy = std::make_shared<zaruziru::Insert>(*insert);
    bool changed = false;
    for (auto& attribute : copy->attributes)
      if (zaruziru::ascii_iequals(zaruziru::trim_unicode_whitespace(attribute.tag), "url")) {
        changed = changed || attribute.value != url;
        attribute.value = url;
      }
    const MarkerTexts texts = texts_of(*copy);
    // A marker with a missing attribute, or one that already has this address, is passed over and
    // keeps its viewer.
    if (!texts.has_url || !texts.has_local || !texts.has_size || !changed) continue;
    if (!app.scene->replace_entity(copy)) continue;
    tag_attachment_xdata(app.scene->document, h, url, std::pair{texts.local, texts.size});
    updated.push_back(h);
  }
  record_undo_step(app);
  if (!updated.empty()) {
    MediaViewerRegistry& registry = MediaViewerRegistry::instance();
    // Viewers of changed markers still show the old address, so they are closed; the new one
    // appears when the marker is opened again.
    std::erase_if(app.media.viewers, [&](const MarkerViewerEntry& entry) {
      if (std::find(updated.begin(), updated.end(), entry.marker) == updated.end()) return false;
      registry.close(entry.key);
      return true;
    });
    app.autosave_pending = true;
    mirror(app);
  }
  app.media_pick_url.reset();
  app.scene->clear_selection();
  app.status_text = format_text(app, "viewer.urlUpdated", "count", fmt::format("{}", picked.size()));
  return emit_pending_message(app);
}

// Handles one panel message. A return inside the visitor leaves only the visitor, so queued errors
// are still added at the end. The message is held by value, which lets the branches move its texts
// out.
Task media_panel_update(PreviewerApp& app, MediaMessage message) {
  Task out = Task::none();
  std::visit(
      [&](auto& msg) {
        using M = std::decay_t<decltype(msg)>;
        if constexpr (std::is_same_v<M, m::UrlChanged>) {
          app.media.url_text = std::move(msg.text);
        } else if constexpr (std::is_same_v<M, m::Browse>) {
          const std::string title = app.ui_text.get("viewer.fileDialog");
          task::FileDialog dialog;
          dialog.title = title;
          // Attachments usually sit beside the drawing they belong to.
          if (app.document_path && app.document_path->has_parent_path()) dialog.start_folder = app.document_path->parent_path();
          dialog.filters = {fmt::format("{} (*.mp4 *.webm *.m4v *.mov *.mp3 *.wav *.ogg *.m4a *.pdf *.html *.htm *.svg "
                                        "*.png *.jpg *.jpeg *.gif *.bmp *.webp *.txt *.md *.xml *.json)",
                                        title)};
          // Nothing changes until the dialog is answered; the choice, or none on cancel, comes
          // back as a separate message.
          dialog.answer = [](std::optional<std::filesystem::path> picked) -> PreviewerMessage {
            return message::MediaFileChosen{std::move(picked)};
          };
          out = Task{std::move(dialog)};
        } else if constexpr (std::is_same_v<M, m::UpdateUrl> || std::is_same_v<M, m::InsertAttachment>) {
          if (!drawing_open(app)) {
            app.status_text = app.ui_text.get("viewer.noDrawing");
            return;
          }
          const std::string url(zaruziru::trim_unicode_whitespace(app.media.url_text));
          if (url.empty()) {
            out = warning_box(app, app.ui_text.get("viewer.noUrl"));
            return;
          }
          if constexpr (std::is_same_v<M, m::UpdateUrl>) {
            // The marker pick replaces whatever pick, placement or drawing was under way.
            refresh_scene(app);
            // Set after refresh_scene, which ends the picks under way, and with the selection
            // cleared next, so that entities selected earlier don't count as picked.
            app.media_pick_url = url;
            app.scene->clear_selection();
            app.status_text = app.ui_text.get("viewer.pickMarkers");
            out = start_pick_task(app);
          } else {
            // Imported before refresh_scene, so a failed import leaves a pick under way as it was.
            // The block must be in the drawing by the time the point is clicked.
            if (auto imported = templates::import_template_blocks(*app.scene, "Attachment.dwg", "Attachment");
                !imported) {
              out = warning_box(app, format_text(app, "viewer.insertFailed", "error", imported.error()));
              return;
            }
            // Ends the picks under way and clears the preview overlay they drew.
            refresh_scene(app);
            app.object_snap.enable_point_snaps();
            app.media_insert_url = url;
            app.status_text = app.ui_text.get("viewer.pickPoint");
            out = start_pick_task(app);
          }
        } else if constexpr (std::is_same_v<M, m::AutoplayToggled>) {
          app.media_viewer_autoplay = msg.on;
          // Turning autoplay off pauses the open viewers, while turning it on starts none here; it
          // takes effect when a viewer is opened.
          if (!msg.on)
            for (const auto& entry : app.media.viewers) MediaViewerRegistry::instance().pause(entry.key);
          save_settings_now(app);
        } else if constexpr (std::is_same_v<M, m::WidthChanged>) {
          app.media_viewer_width_text = std::move(msg.text);
          save_settings_now(app);
        } else if constexpr (std::is_same_v<M, m::HeightChanged>) {
          app.media_viewer_height_text = std::move(msg.text);
          save_settings_now(app);
        } else if constexpr (std::is_same_v<M, m::OffsetXChanged>) {
          app.media_viewer_offset_x_text = std::move(msg.text);
          save_settings_now(app);
        } else if constexpr (std::is_same_v<M, m::OffsetYChanged>) {
          app.media_viewer_offset_y_text = std::move(msg.text);
          save_settings_now(app);
        } else if constexpr (std::is_same_v<M, m::ShowAll>) {
          app.media.hidden = false;
          // Sorted as a copy, so viewers open in handle order and the application's own list keeps
          // its order.
          std::vector<Handle> handles = app.media_marker_handles;
          std::sort(handles.begin(), handles.end());
          std::vector<Task> tasks;
          for (Handle h : handles)
            if (rect_of(app, h))
              if (Task t = open_media_viewer(app, h); !t.is_none()) tasks.push_back(std::move(t));
          // Also collects errors queued by the launches above, so their boxes follow the questions
          // in the same batch.
          tasks.push_back(media::place_media_viewers(app));
          out = Task::batch(std::move(tasks));
        } else if constexpr (std::is_same_v<M, m::OpenConfirmed>) {
          out = open_media_viewer(app, Handle{msg.marker}, msg.path);
        } else if constexpr (std::is_same_v<M, m::HideAll>) {
          // The flag outlasts this message: the placement passes read it, and it is cleared by
          // opening a viewer or by ShowAll.
          app.media.hidden = true;
          for (auto& entry : app.media.viewers) {
            MediaViewerRegistry::instance().hide(entry.key, true);
            entry.visible = false;
          }
          mirror(app);
        }
      },
      message);
  // Covers branches that queue an error without fetching it, such as a failed launch after
  // OpenConfirmed; the branch's own task is placed first.
  if (app.media.pending_errors.empty()) return out;
  std::vector<Task> tasks;
  tasks.push_back(std::move(out));
  tasks.push_back(take_media_errors(app));
  return Task::batch(std::move(tasks));
}

}  // namespace vorn::previewer::media
