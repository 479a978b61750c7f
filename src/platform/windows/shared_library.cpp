#include "platform/shared_library.h"

#include <QDir>

#include <objbase.h>
#include <windows.h>

namespace zz::platform {

QString SharedLibrary::suffix() {
    return ".dll";
}

SharedLibrary::SharedLibrary(const QString& path) {
    if (!QDir::isAbsolutePath(path))
        throw Error("not an absolute library path: '" + path + "'");
    const std::wstring nativePath = QDir::toNativeSeparators(path).toStdWString();
    // A damaged library is an error for the caller, not a message box of the system's.
    DWORD errorMode = 0;
    SetThreadErrorMode(SEM_FAILCRITICALERRORS, &errorMode);
    handle_ = LoadLibraryExW(nativePath.c_str(), nullptr,
                             LOAD_LIBRARY_SEARCH_DLL_LOAD_DIR | LOAD_LIBRARY_SEARCH_APPLICATION_DIR |
                                 LOAD_LIBRARY_SEARCH_SYSTEM32);
    const DWORD code = GetLastError();
    SetThreadErrorMode(errorMode, nullptr);
    if (!handle_)
        throw SystemException("cannot load the library '" + path + "'", code);
}

void* SharedLibrary::resolve(const char* name) const {
    const FARPROC address = GetProcAddress(static_cast<HMODULE>(handle_), name);
    if (!address)
        throw Error(QString("the library has no export '%1'").arg(name));
    return reinterpret_cast<void*>(address);
}

void* allocateForLibrary(std::size_t size) {
    void* block = CoTaskMemAlloc(size);
    if (!block)
        throw Error("out of memory");
    return block;
}

} // namespace zz::platform
