#include "platform/files.h"
#include "platform/windows/file_queries.h"

#include <QDir>
#include <QFileInfo>
#include <QScopeGuard>
#include <QUuid>

#include <windows.h>

#include <io.h>
#include <sddl.h>

#include <array>
#include <chrono>
#include <memory>
#include <optional>
#include <thread>
#include <utility>

namespace zz::platform {

bool systemAttributeTag(HANDLE file, FILE_ATTRIBUTE_TAG_INFO& information) {
    return GetFileInformationByHandleEx(file, FileAttributeTagInfo, &information, sizeof information) != 0;
}

namespace {

/// The query of the innermost `ScopedAttributeTagQuery` on this thread, which owns it. A plain pointer, as nothing that
/// lies in a thread's storage may need destroying.
thread_local const AttributeTagQuery* attributeTagQuery = nullptr;

bool attributeTagOf(HANDLE file, FILE_ATTRIBUTE_TAG_INFO& information) {
    return attributeTagQuery && *attributeTagQuery ? (*attributeTagQuery)(file, information)
                                                   : systemAttributeTag(file, information);
}

} // namespace

ScopedAttributeTagQuery::ScopedAttributeTagQuery(AttributeTagQuery query)
    : query_(std::move(query)), previous_(std::exchange(attributeTagQuery, &query_)) {}

ScopedAttributeTagQuery::~ScopedAttributeTagQuery() {
    attributeTagQuery = previous_;
}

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

/// The path that the system gives for an open file or folder, or nothing when it cannot tell.
std::optional<std::wstring> finalPathOf(HANDLE handle) {
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = GetFinalPathNameByHandleW(handle, path.data(), static_cast<DWORD>(path.size()),
                                                       FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
        if (length == 0)
            return std::nullopt;
        if (length < path.size()) {
            path.resize(length);
            return path;
        }
        path.resize(length);
    }
}

bool sameName(const std::wstring& one, const std::wstring& other) {
    return CompareStringOrdinal(one.data(), static_cast<int>(one.size()), other.data(), static_cast<int>(other.size()),
                                TRUE) == CSTR_EQUAL;
}

/// What an open file turned out to be.
enum class Found {
    file,
    link,   ///< A link, a junction or a mount point, or a file elsewhere.
    served, ///< A file that a filter of the system serves, as one in the cloud or deduplicated, whose marker was
            ///< opened.
};

/// Whether the file that the system names is `path` in its folder: where links do not show themselves so (Wine
/// follows those of the host in silence), and where a filter serves what the name leads to. True where it cannot tell.
bool isNamed(HANDLE file, const QString& path) {
    const QFileInfo asked(path);
    const HANDLE folder = CreateFileW(nativePath(asked.absolutePath()).c_str(), FILE_READ_ATTRIBUTES, shareEverything,
                                      nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (folder == INVALID_HANDLE_VALUE)
        return true;
    const auto closeFolder = qScopeGuard([folder] { CloseHandle(folder); });
    const std::optional<std::wstring> folderPath = finalPathOf(folder);
    const std::optional<std::wstring> filePath = finalPathOf(file);
    if (!folderPath || !filePath)
        return true;
    std::wstring expected = *folderPath;
    if (!expected.ends_with(L'\\'))
        expected += L'\\';
    return sameName(expected + asked.fileName().toStdWString(), *filePath);
}

/// What an open file is. A link, a junction or a mount point shows itself by its attribute; a file system or a
/// redirector that cannot tell has none of them, and then only the name tells.
Found whatIsOpen(HANDLE file, const QString& path) {
    FILE_ATTRIBUTE_TAG_INFO information{};
    if (attributeTagOf(file, information) && (information.FileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0)
        return IsReparseTagNameSurrogate(information.ReparseTag) ? Found::link : Found::served;
    return isNamed(file, path) ? Found::file : Found::link;
}

/// Whether the file has other names too: a hard link, which writes in place would reach through.
bool hasOtherNames(HANDLE file) {
    BY_HANDLE_FILE_INFORMATION information{};
    return GetFileInformationByHandle(file, &information) && information.nNumberOfLinks > 1;
}

/// What an open file is, by every check: a served file that was reopened has been served already, by what its name
/// now leads to. A file opened only for its lock may have other names.
Found whatIsOpenForWriting(HANDLE file, const QString& path, OutputFile::Mode mode, bool reopened) {
    Found found = whatIsOpen(file, path);
    // The reopen follows whatever the name leads to by then, another served file among them: only its name tells.
    if (found == Found::served && reopened)
        found = isNamed(file, path) ? Found::file : Found::link;
    return found == Found::file && mode != OutputFile::Mode::lock && hasOtherNames(file) ? Found::link : found;
}

/// Puts an empty plain file in the place of a link. A rename replaces the link itself, never what it leads to.
void replaceLink(const QString& path, SECURITY_ATTRIBUTES& attributes) {
    const QString fresh = path + '.' + QUuid::createUuid().toString(QUuid::Id128) + ".new";
    const HANDLE file = CreateFileW(nativePath(fresh).c_str(), FILE_GENERIC_WRITE, shareEverything, &attributes,
                                    CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        fail("Cannot replace link", path);
    CloseHandle(file);
    try {
        replaceFile(fresh, path);
    } catch (const FileSystemException&) {
        // No file can replace a folder, but removing a junction or a folder link leaves what it leads to.
        if (!removeFolderLink(path)) {
            DeleteFileW(nativePath(fresh).c_str());
            throw;
        }
        replaceFile(fresh, path);
    }
    reportReplacedLink(path);
}

HANDLE tryOpen(const std::wstring& native, DWORD rights, DWORD disposition, SECURITY_ATTRIBUTES* attributes) {
    return CreateFileW(native.c_str(), rights, shareEverything, attributes, disposition,
                       FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
}

/// Whether a junction, a folder link or a mount point stands at the name. Keeps the error of the open that was refused.
bool isFolderLink(const QString& path) {
    const DWORD refused = GetLastError();
    const auto keepError = qScopeGuard([refused] { SetLastError(refused); });
    return isLink(path);
}

/// Opens what is there without changing it, or creates a new file, so that nothing is truncated or created before the
/// check that it is no link.
HANDLE openForWriting(const QString& path, OutputFile::Mode mode, FileAccess access) {
    const std::wstring native = nativePath(path);
    const LocalMemory descriptor = securityDescriptor(access, path);
    SECURITY_ATTRIBUTES attributes{sizeof attributes, descriptor.get(), FALSE};
    // Reading too, which the system's lock requires.
    const bool appends = mode == OutputFile::Mode::append || mode == OutputFile::Mode::lock;
    const DWORD rights =
        FILE_READ_DATA | FILE_READ_ATTRIBUTES | (appends ? FILE_GENERIC_WRITE & ~FILE_WRITE_DATA : FILE_GENERIC_WRITE);
    for (bool replaced = false;; replaced = true) {
        HANDLE file = INVALID_HANDLE_VALUE;
        if (mode != OutputFile::Mode::createNew) {
            file = tryOpen(native, rights, OPEN_EXISTING, nullptr);
            if (file == INVALID_HANDLE_VALUE && !wasMissing()) {
                // A junction or a folder link opens only as a folder.
                if (GetLastError() != ERROR_ACCESS_DENIED || replaced || !isFolderLink(path))
                    fail("Cannot open file", path);
                replaceLink(path, attributes);
                continue;
            }
        }
        if (file == INVALID_HANDLE_VALUE) {
            file = tryOpen(native, rights, CREATE_NEW, &attributes);
            if (file == INVALID_HANDLE_VALUE) {
                if (mode == OutputFile::Mode::createNew || GetLastError() != ERROR_FILE_EXISTS || replaced)
                    fail("Cannot open file", path);
                // Something is there that cannot be opened: a link that leads nowhere, or a file just made.
                if (const HANDLE again = tryOpen(native, rights, OPEN_EXISTING, nullptr);
                    again != INVALID_HANDLE_VALUE) {
                    file = again;
                } else {
                    replaceLink(path, attributes);
                    continue;
                }
            }
        }
        Found found = whatIsOpenForWriting(file, path, mode, false);
        if (found == Found::served) {
            // Opened so, the filter serves the file; what it serves is checked again, as the name may lead elsewhere
            // by now.
            CloseHandle(file);
            file = CreateFileW(native.c_str(), rights, shareEverything, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                               nullptr);
            if (file == INVALID_HANDLE_VALUE)
                fail("Cannot open file", path);
            found = whatIsOpenForWriting(file, path, mode, true);
        }
        if (found != Found::link) {
            if (mode == OutputFile::Mode::truncate && !SetEndOfFile(file)) {
                const DWORD code = GetLastError();
                CloseHandle(file);
                throw FileSystemException("Cannot empty file", path, code);
            }
            return file;
        }
        CloseHandle(file);
        if (mode == OutputFile::Mode::createNew || replaced) {
            SetLastError(ERROR_CANT_ACCESS_FILE);
            fail("Cannot open file", path);
        }
        replaceLink(path, attributes);
    }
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

bool isLink(const QString& path) {
    const HANDLE file = CreateFileW(nativePath(path).c_str(), FILE_READ_ATTRIBUTES, shareEverything, nullptr,
                                    OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    const auto closeFile = qScopeGuard([file] { CloseHandle(file); });
    return whatIsOpen(file, path) == Found::link;
}

bool removeFolderLink(const QString& path) {
    const std::wstring native = nativePath(path);
    const DWORD found = GetFileAttributesW(native.c_str());
    return found != INVALID_FILE_ATTRIBUTES && (found & FILE_ATTRIBUTE_DIRECTORY) != 0 && isLink(path) &&
           RemoveDirectoryW(native.c_str());
}

bool removeFile(const QString& path) {
    const std::wstring native = nativePath(path);
    if (DeleteFileW(native.c_str()))
        return true;
    if (!wasMissing())
        fail("Cannot delete file", path);
    return false;
}

void openForReading(QFile& file) {
    // Nothing in a folder of the file system is a pipe here: those have a namespace of their own.
    if (!file.open(QIODevice::ReadOnly))
        fail("Cannot open file", file.fileName());
}

FileIdentity identityOf(const QFile& file) {
    // Qt gives the C runtime's descriptor of its own handle.
    const auto handle = toHandle(_get_osfhandle(file.handle()));
    BY_HANDLE_FILE_INFORMATION information{};
    if (handle == INVALID_HANDLE_VALUE || !GetFileInformationByHandle(handle, &information))
        fail("Cannot identify file", file.fileName());
    return {.volume = information.dwVolumeSerialNumber,
            .index = quint64(information.nFileIndexHigh) << 32 | information.nFileIndexLow};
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

qint64 OutputFile::size() const {
    LARGE_INTEGER size{};
    if (!GetFileSizeEx(toHandle(handle_), &size))
        fail("Cannot measure file", path_);
    return size.QuadPart;
}

bool OutputFile::tryLock() {
    OVERLAPPED whole{};
    if (LockFileEx(toHandle(handle_), LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, MAXDWORD, MAXDWORD,
                   &whole))
        return true;
    if (GetLastError() != ERROR_LOCK_VIOLATION)
        fail("Cannot lock file", path_);
    return false;
}

namespace {

/// Shares reading alone: a write, a rename or a delete needs an access that this denies to every other open.
HANDLE openHeld(const QString& path) {
    const HANDLE file = CreateFileW(nativePath(path).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                    FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        fail("Cannot open file", path);
    if (whatIsOpen(file, path) != Found::file) {
        CloseHandle(file);
        SetLastError(ERROR_CANT_ACCESS_FILE);
        fail("Cannot open file", path);
    }
    return file;
}

} // namespace

HeldFile::HeldFile(QString path) : path_(std::move(path)), handle_(reinterpret_cast<qintptr>(openHeld(path_))) {}

HeldFile::~HeldFile() {
    CloseHandle(toHandle(handle_));
}

} // namespace zz::platform
