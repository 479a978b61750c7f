/// An installer that installs nothing. It adds a line with its arguments to the file that ZZ_INSTALLER_RECORD names,
/// then, where ZZ_INSTALLER_AWAIT names a file, waits until that file exists (for a minute at most), and ends with the
/// code in ZZ_INSTALLER_EXIT_CODE.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

namespace {

void await(const char* path) {
    using namespace std::chrono_literals;
    for (auto waited = 0ms; waited < 60s; waited += 20ms) {
        if (std::FILE* const file = std::fopen(path, "rb")) {
            std::fclose(file);
            return;
        }
        std::this_thread::sleep_for(20ms);
    }
}

} // namespace

int main(int argc, char** argv) {
    const char* const path = std::getenv("ZZ_INSTALLER_RECORD");
    if (std::FILE* const record = path ? std::fopen(path, "ab") : nullptr) {
        for (int i = 1; i < argc; ++i)
            std::fprintf(record, "[%s]", argv[i]);
        std::fputc('\n', record);
        std::fclose(record);
    }
    if (const char* const awaited = std::getenv("ZZ_INSTALLER_AWAIT"))
        await(awaited);
    const char* const code = std::getenv("ZZ_INSTALLER_EXIT_CODE");
    const int exitCode = code ? int(std::strtol(code, nullptr, 10)) : 0;
    if (exitCode != 0)
        std::fputs("setup went wrong", stderr);
    return exitCode;
}
