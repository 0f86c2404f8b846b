#pragma once

// The program's speech output over the toolkit's text-to-speech: every announcement gets a speech
// object of its own on the GUI thread, speaks once and goes; the speech service queues what comes
// close together, so no announcement cuts another off, and nothing waits for speech.

namespace vorn::previewer::circuit {

// Installs the output; called once the toolkit's application object exists, on the GUI thread.
void install_qt_speech_output();

}  // namespace vorn::previewer::circuit
