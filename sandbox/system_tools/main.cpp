/// A system tool that does nothing, copied under the name of the tool it plays. Beside its own path P it adds a line
/// with its arguments to P.args, prints the content of P.out and ends with the code in P.code (0 without one).
/// Plain C, so that a copy in another folder needs no library beside it.
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

constexpr size_t longestPath = 4096;

/// `self` followed by `suffix`, or null when that would not fit.
std::FILE* openBeside(const char* self, const char* suffix, const char* mode) {
    char path[longestPath];
    if (std::strlen(self) + std::strlen(suffix) >= sizeof path)
        return nullptr;
    std::strcpy(path, self);
    std::strcat(path, suffix);
    return std::fopen(path, mode);
}

} // namespace

int main(int argc, char** argv) {
    if (std::FILE* const record = openBeside(argv[0], ".args", "ab")) {
        for (int i = 1; i < argc; ++i)
            std::fprintf(record, "[%s]", argv[i]);
        std::fputc('\n', record);
        std::fclose(record);
    }
    if (std::FILE* const output = openBeside(argv[0], ".out", "rb")) {
        char buffer[4096];
        for (size_t read; (read = std::fread(buffer, 1, sizeof buffer, output)) > 0;)
            std::fwrite(buffer, 1, read, stdout);
        std::fclose(output);
    }
    int code = 0;
    if (std::FILE* const stored = openBeside(argv[0], ".code", "rb")) {
        if (std::fscanf(stored, "%d", &code) != 1)
            code = 0;
        std::fclose(stored);
    }
    return code;
}
