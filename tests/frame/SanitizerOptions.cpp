// Leak-checker settings of this test program in sanitised builds.
//
// The tests keep an EGL context of the host current around every command,
// as a host does. With that, the leak checker's scan of the threads'
// dynamically loaded thread-local blocks (the plug-ins' and the GL
// driver's, all loaded with dlopen) meets a block whose recorded bounds
// are not addresses and stops the program at exit. Thread-local storage is
// therefore not scanned as a root: that can only add reports, never hide a
// leak. The one block it then reports is the loader's own list of loaded
// libraries, kept for the life of the process.
extern "C" __attribute__((used)) const char* __lsan_default_options()
{
    return "use_tls=0";
}

extern "C" __attribute__((used)) const char* __lsan_default_suppressions()
{
    return "leak:add_to_global_resize\n"
           "leak:libfontconfig.so\n";
}
