#include "platform/core/system/LoadableLibrary.h"

#include <QByteArray>
#include <QDebug>
#include <cstdlib>
#include <dlfcn.h>
#include <link.h>
#include <thread>
#include <unistd.h>

namespace kit {

namespace {

// The folder of the running executable.
QByteArray executableFolder()
{
    char path[4096];
    const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    if (n <= 0)
        return {};
    const QByteArray p(path, int(n));
    const int slash = p.lastIndexOf('/');
    return slash > 0 ? p.left(slash) : QByteArray();
}

// The folders the dynamic loader searches for the executable's own
// libraries (its run path first). A dlopen by bare name searches the run path
// of the code that calls it, which is not the executable when a tool wraps
// dlopen (the address sanitizer does), so the folders are asked for here and
// tried one by one.
QList<QByteArray> executableSearchPath()
{
    QList<QByteArray> folders;
    void* self = dlopen(nullptr, RTLD_NOW);
    if (!self)
        return folders;
    Dl_serinfo size;
    if (dlinfo(self, RTLD_DI_SERINFOSIZE, &size) == 0 && size.dls_size >= sizeof(Dl_serinfo)) {
        auto* info = static_cast<Dl_serinfo*>(std::malloc(size.dls_size));
        if (info) {
            info->dls_size = size.dls_size;
            info->dls_cnt = size.dls_cnt;
            if (dlinfo(self, RTLD_DI_SERINFOSIZE, info) == 0 && dlinfo(self, RTLD_DI_SERINFO, info) == 0) {
                for (unsigned i = 0; i < info->dls_cnt; ++i)
                    folders.append(QByteArray(info->dls_serpath[i].dls_name));
            }
            std::free(info);
        }
    }
    dlclose(self);
    return folders;
}

} // namespace

void* LoadableLibrary::entryPoint(const char* fileName, const char* symbol)
{
    // Already in the process (a program linked with it, such as a test that
    // looks inside it), else beside the executable, else in the folders of
    // the executable's search path (its run path: the build tree), else by
    // name.
    void* handle = dlopen(fileName, RTLD_NOW | RTLD_LOCAL | RTLD_NOLOAD);
    QByteArray why;
    if (!handle) {
        QList<QByteArray> folders{executableFolder()};
        folders += executableSearchPath();
        for (const QByteArray& folder : folders) {
            const QByteArray path = folder + '/' + fileName;
            if (folder.isEmpty() || access(path.constData(), R_OK) != 0)
                continue;
            handle = dlopen(path.constData(), RTLD_NOW | RTLD_LOCAL);
            if (handle)
                break;
            if (why.isEmpty())
                why = dlerror();
        }
    }
    if (!handle) {
        handle = dlopen(fileName, RTLD_NOW | RTLD_LOCAL);
        if (!handle && why.isEmpty())
            why = dlerror();
    }
    if (!handle) {
        qWarning().noquote() << "cannot load" << fileName << "-" << why;
        return nullptr;
    }
    void* entry = dlsym(handle, symbol);
    if (!entry)
        qWarning().noquote() << fileName << "has no entry point" << symbol;
    return entry;
}

void* LoadableLibrary::open(const char* fileName)
{
    void* handle = dlopen(fileName, RTLD_NOW | RTLD_LOCAL);
    if (!handle)
        qWarning().noquote() << "cannot load" << fileName << "-" << dlerror();
    return handle;
}

void* LoadableLibrary::function(void* handle, const char* fileName, const char* symbol)
{
    void* f = handle ? dlsym(handle, symbol) : nullptr;
    if (!f)
        qWarning().noquote() << fileName << "has no" << symbol;
    return f;
}

void LoadableLibrary::preload(const char* const* names)
{
    for (; names && *names; ++names) {
        if (!dlopen(*names, RTLD_NOW | RTLD_LOCAL))
            dlerror(); // not kept: the error is reported where it matters
        // A thread that waited for the lock is woken as it is let go, but
        // this one would take it again for the next library before that one
        // runs; giving up the processor lets it in.
        std::this_thread::yield();
    }
}

} // namespace kit
