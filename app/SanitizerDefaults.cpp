// Sanitizer builds only read these; the program and every test program link this file.

// D-Bus keeps start-up state that only its process-wide shutdown frees, and SDL leaves that to
// the end of the process; it is not ours to free.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libdbus-1.so\n";
}

// The runtime's own record of dynamic thread-local blocks guesses a block's bounds from the bytes
// before it, and the guess is garbage for some of the GL driver's blocks: the leak check then
// reads a wild range and its tracer dies at exit, depending only on where the heap put the block.
// The blocks come from the ordinary (checked) allocator and hang off each thread's block table, so
// the leak check still reaches what they point to without that record.
extern "C" const char* __asan_default_options() {
    return "intercept_tls_get_addr=0";
}
