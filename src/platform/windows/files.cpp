#include "platform/files.h"

#include <QDir>
#include <QFileInfo>
#include <QScopeGuard>

#include <windows.h>

#include <sddl.h>

#include <array>
#include <chrono>
#include <memory>
#include <thread>

namespace zz::platform {
namespace {

constexpr DWORD chunkSize = 64 * 1024;
constexpr DWORD shareEverything = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// Virus scanners and indexers hold a new file open for a moment, and it cannot be renamed meanwhile.
constexpr int replaceAttempts = 6;
constexpr std::chrono::milliseconds replacePause{20};

using LocalMemory = std::unique_ptr<void, decltype(&LocalFree)>;

[[noreturn]] void fail(const char* action, const QString& path) {
    const DWORD code = GetLastError();
    throw FileSystemException(action, path, code);
}

bool wasMissing() {
    return GetLastError() == ERROR_FILE_NOT_FOUND || GetLastError() == ERROR_PATH_NOT_FOUND;
}

bool wasLocked() {
    return GetLastError() == ERROR_SHARING_VIOLATION || GetLastError() == ERROR_ACCESS_DENIED;
}

/// The extended form, which has no limit of 260 characters.
std::wstring nativePath(const QString& path) {
    const QString native = QDir::toNativeSeparators(QDir::cleanPath(QFileInfo(path).absoluteFilePath()));
    return (native.startsWith(R"(\\)") ? R"(\\?\UNC)" + native.sliced(1) : R"(\\?\)" + native).toStdWString();
}

HANDLE toHandle(qintptr value) {
    return reinterpret_cast<HANDLE>(value);
}

/// The user's own id, not the owner's: the files of an elevated process are owned by the administrators.
std::wstring currentUserSid(const QString& path) {
    HANDLE token = nullptr;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token))
        fail("Cannot restrict file", path);
    const auto closeToken = qScopeGuard([token] { CloseHandle(token); });

    struct {
        TOKEN_USER user;
        std::array<BYTE, SECURITY_MAX_SID_SIZE> room;
    } information{};
    DWORD size = 0;
    wchar_t* text = nullptr;
    if (!GetTokenInformation(token, TokenUser, &information, sizeof information, &size) ||
        !ConvertSidToStringSidW(information.user.User.Sid, &text))
        fail("Cannot restrict file", path);
    const LocalMemory owned(text, &LocalFree);
    return text;
}

LocalMemory securityDescriptor(FileAccess access, const QString& path) {
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (access == FileAccess::ownerOnly) {
        const std::wstring fullAccessForUserAlone = L"D:P(A;;FA;;;" + currentUserSid(path) + L")";
        if (!ConvertStringSecurityDescriptorToSecurityDescriptorW(fullAccessForUserAlone.c_str(), SDDL_REVISION_1,
                                                                  &descriptor, nullptr))
            fail("Cannot restrict file", path);
    }
    return {descriptor, &LocalFree};
}

DWORD disposition(OutputFile::Mode mode) {
    switch (mode) {
    case OutputFile::Mode::createNew:
        return CREATE_NEW;
    case OutputFile::Mode::truncate:
        return CREATE_ALWAYS;
    case OutputFile::Mode::append:
        return OPEN_ALWAYS;
    }
    Q_UNREACHABLE();
}

HANDLE openForWriting(const QString& path, OutputFile::Mode mode, FileAccess access) {
    const std::wstring native = nativePath(path);
    const LocalMemory descriptor = securityDescriptor(access, path);
    SECURITY_ATTRIBUTES attributes{sizeof attributes, descriptor.get(), FALSE};
    const DWORD rights = mode == OutputFile::Mode::append ? FILE_GENERIC_WRITE & ~FILE_WRITE_DATA : FILE_GENERIC_WRITE;
    const HANDLE file = CreateFileW(native.c_str(), rights, shareEverything, &attributes, disposition(mode),
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        fail("Cannot open file", path);
    return file;
}

} // namespace

std::optional<QByteArray> readFile(const QString& path) {
    const std::wstring native = nativePath(path);
    const HANDLE file = CreateFileW(native.c_str(), GENERIC_READ, shareEverything, nullptr, OPEN_EXISTING,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        if (wasMissing())
            return std::nullopt;
        fail("Cannot open file", path);
    }
    const auto closeFile = qScopeGuard([file] { CloseHandle(file); });

    QByteArray content;
    std::array<char, chunkSize> chunk;
    for (DWORD count = 0;;) {
        if (!ReadFile(file, chunk.data(), chunkSize, &count, nullptr))
            fail("Cannot read file", path);
        if (count == 0)
            return content;
        content.append(chunk.data(), count);
    }
}

void replaceFile(const QString& from, const QString& to) {
    const std::wstring source = nativePath(from);
    const std::wstring target = nativePath(to);
    for (int attempt = 1;; ++attempt) {
        if (MoveFileExW(source.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
            return;
        if (!wasLocked() || attempt == replaceAttempts)
            fail("Cannot replace file", to);
        std::this_thread::sleep_for(replacePause * attempt);
    }
}

bool removeFile(const QString& path) {
    const std::wstring native = nativePath(path);
    if (DeleteFileW(native.c_str()))
        return true;
    if (!wasMissing())
        fail("Cannot delete file", path);
    return false;
}

OutputFile::OutputFile(QString path, Mode mode, FileAccess access)
    : path_(std::move(path)), handle_(reinterpret_cast<qintptr>(openForWriting(path_, mode, access))) {}

OutputFile::~OutputFile() {
    CloseHandle(toHandle(handle_));
}

void OutputFile::write(QByteArrayView bytes) {
    while (!bytes.empty()) {
        const auto wanted = static_cast<DWORD>(std::min<qsizetype>(bytes.size(), chunkSize));
        DWORD count = 0;
        if (!WriteFile(toHandle(handle_), bytes.data(), wanted, &count, nullptr))
            fail("Cannot write file", path_);
        bytes = bytes.sliced(count);
    }
}

void OutputFile::flushToDisk() {
    if (!FlushFileBuffers(toHandle(handle_)))
        fail("Cannot flush file", path_);
}

} // namespace zz::platform
