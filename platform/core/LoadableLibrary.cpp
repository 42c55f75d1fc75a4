#include "platform/core/LoadableLibrary.h"

#include <QByteArray>
#include <QDebug>
#include <dlfcn.h>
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

} // namespace

void* LoadableLibrary::entryPoint(const char* fileName, const char* symbol)
{
    // Already in the process (a program linked with it, such as a test that
    // looks inside it), else beside the executable, else by name: dlopen is
    // called from here, the executable's code, so the executable's run path
    // applies.
    void* handle = dlopen(fileName, RTLD_NOW | RTLD_LOCAL | RTLD_NOLOAD);
    QByteArray why;
    if (!handle) {
        const QByteArray folder = executableFolder();
        const QByteArray beside = folder + '/' + fileName;
        if (!folder.isEmpty() && access(beside.constData(), R_OK) == 0) {
            handle = dlopen(beside.constData(), RTLD_NOW | RTLD_LOCAL);
            if (!handle)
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

} // namespace kit
