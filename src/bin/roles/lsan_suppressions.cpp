// Linked into the programs of the sanitizer build only. The C library keeps the message of a failed
// dlopen in a buffer of the thread that asked (the task pool probes for optional helper libraries it
// may not find); when that thread is still running at exit, the leak checker sees the buffer as lost
// on some runs and the program exits with an error that is not its own.
extern "C" const char* __lsan_default_suppressions() { return "leak:_dlerror_run\n"; }
// A matched suppression is otherwise listed on the standard error at exit, after the program's own
// messages, which the headless modes' callers read as the program's output.
extern "C" const char* __lsan_default_options() { return "print_suppressions=0"; }
