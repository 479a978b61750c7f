#include "platform/shared_library.h"

#include <QFile>

#include <cstdlib>

#include <dlfcn.h>

namespace zz::platform {

QString SharedLibrary::suffix() {
    return ".so";
}

SharedLibrary::SharedLibrary(const QString& path) {
    if (!path.startsWith('/'))
        throw Error("not an absolute library path: '" + path + "'");
    handle_ = dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_LOCAL);
    if (!handle_)
        throw Error("cannot load the library '" + path + "': " + QString::fromLocal8Bit(dlerror()));
}

void* SharedLibrary::resolve(const char* name) const {
    void* address = dlsym(handle_, name);
    if (!address)
        throw Error(QString("the library has no export '%1'").arg(name));
    return address;
}

void* allocateForLibrary(std::size_t size) {
    void* block = std::malloc(size);
    if (!block)
        throw Error("out of memory");
    return block;
}

} // namespace zz::platform
