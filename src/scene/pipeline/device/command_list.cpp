/*
 * Records passes as plain data and answers questions about the recorded list. Each begin call
 * appends a pass, and add appends to the newest one, so a pass's commands must be added before the
 * next pass begins.
 */
#include "scene/pipeline/device/command_list.hpp"

namespace vorn::gpu {

namespace {

// An indirect draw counts as one command, whatever its buffer holds; a Dispatch is not counted.
bool is_draw(const Command& c) {
  return std::holds_alternative<Draw>(c) || std::holds_alternative<DrawIndexed>(c) ||
         std::holds_alternative<DrawIndirect>(c) || std::holds_alternative<DrawIndexedIndirect>(c);
}

std::size_t draws_of(const Pass& pass) {
  std::size_t n = 0;
  for (const Command& c : pass.commands) n += is_draw(c) ? 1 : 0;
  return n;
}

}  // namespace

std::size_t CommandList::draw_count() const {
  std::size_t n = 0;
  for (const Pass& p : passes) n += draws_of(p);
  return n;
}

// Labels need not be unique: passes sharing one are summed, and an unknown label gives 0.
std::size_t CommandList::draw_count(std::string_view pass_label) const {
  std::size_t n = 0;
  for (const Pass& p : passes)
    if (p.label == pass_label) n += draws_of(p);
  return n;
}

std::vector<std::string> CommandList::pass_labels() const {
  std::vector<std::string> labels;
  labels.reserve(passes.size());
  for (const Pass& p : passes) labels.push_back(p.label);
  return labels;
}

Pass& CommandEncoder::begin_render_pass(std::string label, std::optional<ColorAttachment> color,
                                        std::optional<DepthStencilAttachment> depth_stencil) {
  // The returned reference points into the passes vector, so beginning another pass may reallocate
  // and leave it dangling. Finish with it first.
  Pass& pass = list_.passes.emplace_back();
  pass.label = std::move(label);
  pass.color = std::move(color);
  pass.depth_stencil = std::move(depth_stencil);
  return pass;
}

Pass& CommandEncoder::begin_compute_pass(std::string label) {
  Pass& pass = list_.passes.emplace_back();
  pass.label = std::move(label);
  pass.compute = true;
  return pass;
}

Pass& CommandEncoder::begin_copy_pass(std::string label, TextureCopy copy) {
  Pass& pass = list_.passes.emplace_back();
  pass.label = std::move(label);
  pass.copy = std::move(copy);
  return pass;
}

void CommandEncoder::add(Command command) {
  if (list_.passes.empty()) return;  // a command outside a pass records nothing
  list_.passes.back().commands.push_back(std::move(command));
}

}  // namespace vorn::gpu
