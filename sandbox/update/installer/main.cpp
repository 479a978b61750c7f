/// An installer that installs nothing. It adds a line with its arguments to the file that ZZ_INSTALLER_RECORD names,
/// and ends with the code in ZZ_INSTALLER_EXIT_CODE.
#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    const char* const path = std::getenv("ZZ_INSTALLER_RECORD");
    if (std::FILE* const record = path ? std::fopen(path, "ab") : nullptr) {
        for (int i = 1; i < argc; ++i)
            std::fprintf(record, "[%s]", argv[i]);
        std::fputc('\n', record);
        std::fclose(record);
    }
    const char* const code = std::getenv("ZZ_INSTALLER_EXIT_CODE");
    const int exitCode = code ? int(std::strtol(code, nullptr, 10)) : 0;
    if (exitCode != 0)
        std::fputs("setup went wrong", stderr);
    return exitCode;
}
