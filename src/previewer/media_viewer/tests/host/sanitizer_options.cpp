// The web engine runs inside this test program and inside the host processes it starts. Its own
// allocations pair new and delete of different sizes on purpose, and it keeps caches to the end of
// the process: the sanitizers are told so, for this program and (through the environment) for the
// hosts it starts.

extern "C" const char* __asan_default_options() { return "new_delete_type_mismatch=0"; }

extern "C" const char* __lsan_default_options() { return "print_suppressions=0"; }

extern "C" const char* __lsan_default_suppressions() {
  return "leak:libQt6WebEngineCore.so\n"
         "leak:libQt6WebEngineWidgets.so\n"
         "leak:libfontconfig.so\n"
         "leak:libnss3.so\n"
         "leak:libdbus-1.so\n";
}
