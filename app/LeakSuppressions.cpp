// Sanitizer builds only read this. D-Bus keeps start-up state that only its process-wide
// shutdown frees, and SDL leaves that to the end of the process; it is not ours to free.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libdbus-1.so\n";
}
