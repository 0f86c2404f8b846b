#pragma once

// The typed command "X": every selected MTEXT replaced by single-line TEXT entities, one per line
// of its display layout, as one undoable edit.

#include <array>
#include <string>
#include <utility>
#include <vector>

#include "zaruziru/document/document.hpp"
#include "zaruziru/entities/records/texts.hpp"
#include "previewer/previewer_app.hpp"

namespace vorn::previewer {

// The selected MTEXT entities with a copy of each as it is drawn, in the drawing's order (so that
// the new handles repeat from run to run).
std::vector<std::pair<Handle, zaruziru::MText>> collect_selected_mtext(const scene::HandleSet& selected,
                                                                      const zaruziru::Document& document);

// The TEXT of one laid-out line: none for a line that is empty or only white space.
std::optional<zaruziru::Text> text_from_layout_line(const zaruziru::MText& mtext, std::string_view line,
                                                    const std::array<double, 3>& origin, double width_factor,
                                                    double oblique_angle);

// The TEXT entities of the MTEXT's lines, possibly none.
std::vector<zaruziru::Text> explode_mtext(const zaruziru::MText& mtext, const zaruziru::Document& document);

Task handle_explode_selection(PreviewerApp& app);

}  // namespace vorn::previewer
