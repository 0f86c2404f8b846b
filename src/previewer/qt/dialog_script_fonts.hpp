#pragma once

// The toolkit's own dialogs (message boxes, file dialogs) draw a Tibetan text in the font the panels
// give it: Tibetan letters take a small part of their font's height, and in the toolkit's default
// size a box's Tibetan text and buttons are too small to read.

namespace vorn::previewer {

// Watches the dialogs the application shows from now on; once per process, later calls do nothing.
void enlarge_tibetan_in_dialogs();

}  // namespace vorn::previewer
