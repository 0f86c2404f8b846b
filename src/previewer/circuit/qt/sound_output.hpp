#pragma once

// Whether the machine has anything to play sound into. A speech service that cannot reach a sound
// output takes announcements without ever finishing them, or reports no voices when it cannot start
// without one: what the speech output then tells is the missing sound, not a missing voice.

namespace vorn::previewer::circuit {

// A sound server's socket (PulseAudio, or PipeWire in its place; the one PULSE_SERVER names when it
// is set) or a sound card's playback device.
bool sound_output_present();

}  // namespace vorn::previewer::circuit
