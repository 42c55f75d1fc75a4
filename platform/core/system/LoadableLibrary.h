#pragma once

#include <atomic>
#include <mutex>

namespace kit {

// The kit's parts that pull in large libraries of their own (the media
// engine: FFmpeg and Qt Multimedia; the web engine: Qt WebEngine) are shared
// libraries loaded on first use, so that starting the application maps and
// relocates none of them. Each exports one C entry point that makes its
// object; the part's interface is a class of the kit, implemented inside.
class LoadableLibrary {
public:
    // The entry point `symbol` of the library `fileName` (a plain file name),
    // loading the library if it is not in the process yet: it is looked for
    // beside the executable, then on the executable's run path (the build
    // tree) and the system's library path. Null, with a warning saying why,
    // when it cannot be loaded. A loaded library stays for the life of the
    // process. Callers load each library once (std::call_once).
    static void* entryPoint(const char* fileName, const char* symbol);

    // Opens the libraries `names` (plain file names, found as the dynamic
    // loader finds them; the list ends with a null) one after the other and
    // keeps them for the life of the process. Loading a library maps all it
    // needs under the dynamic loader's lock, which every other thread's
    // dlopen (a Qt plugin, say) waits for; opened one by one, deepest first,
    // each holds the lock for about one library. One that cannot be opened
    // is passed over: the library that needs it says why when it loads.
    static void preload(const char* const* names);

    // The object that the entry point `symbol` of the library `fileName`
    // makes (a function taking nothing and answering a T*), made on the first
    // call with `load` from any thread, once; null when the library cannot be
    // loaded or has not been yet (a call without `load` never loads it). One
    // object per type T.
    template <typename T>
    static T* made(const char* fileName, const char* symbol, bool load = true)
    {
        static std::atomic<T*> object{nullptr};
        static std::once_flag once;
        if (load)
            std::call_once(once, [&] {
                using Create = T* (*)();
                auto create = reinterpret_cast<Create>(entryPoint(fileName, symbol));
                object = create ? create() : nullptr;
            });
        return object.load();
    }

    // A library of the system that a part calls through a table of its own
    // functions, opened on the part's first use: `fileName` as the dynamic
    // loader finds it. Null, with a warning saying why, when it cannot be
    // opened. It stays for the life of the process.
    static void* open(const char* fileName);
    // The function `symbol` of a library open() gave (`fileName` names it in
    // the warning); null, with a warning, when it has none.
    static void* function(void* handle, const char* fileName, const char* symbol);

    // A table of functions of the library `fileName`, filled once (the
    // library opened on the first call) by fill(handle, table), which answers
    // whether it found them all; null when the library cannot be opened or
    // fill says no. One table per type Functions.
    template <typename Functions, typename Fill>
    static const Functions* functions(const char* fileName, Fill fill)
    {
        static Functions table;
        static const Functions* loaded = nullptr;
        static std::once_flag once;
        std::call_once(once, [&] {
            void* handle = open(fileName);
            if (handle && fill(handle, table))
                loaded = &table;
        });
        return loaded;
    }
};

} // namespace kit
