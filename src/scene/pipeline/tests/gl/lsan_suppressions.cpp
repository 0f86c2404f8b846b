// The toolkit's and the window system's libraries keep some allocations for the life of the process
// (font engines, the D-Bus connection, the GL painter's shaders); they are not the renderer's. So does
// the software GL driver for draw code it makes outside a submit, where the executor's pause of the
// leak check does not reach.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libdbus-1.so\nleak:libfontconfig.so\nleak:libfreetype.so\nleak:libharfbuzz.so\nleak:libxcb\n"
         "leak:libX11\nleak:libQt6Gui.so\nleak:libQt6OpenGL.so\nleak:libQt6XcbQpa.so\nleak:swrast_dri.so\n";
}
extern "C" const char* __lsan_default_options() { return "print_suppressions=0"; }
