/// A system tool that does nothing, copied under the name of the tool it plays. Beside its own path P it adds a line
/// with its arguments to P.args, prints the content of P.out and ends with the code in P.code (0 without one).
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

std::string contentOf(const std::string& path) {
    std::string content;
    if (std::FILE* const file = std::fopen(path.c_str(), "rb")) {
        char buffer[4096];
        for (size_t read; (read = std::fread(buffer, 1, sizeof buffer, file)) > 0;)
            content.append(buffer, read);
        std::fclose(file);
    }
    return content;
}

} // namespace

int main(int argc, char** argv) {
    const std::string self = argv[0];
    if (std::FILE* const record = std::fopen((self + ".args").c_str(), "ab")) {
        for (int i = 1; i < argc; ++i)
            std::fprintf(record, "[%s]", argv[i]);
        std::fputc('\n', record);
        std::fclose(record);
    }
    const std::string output = contentOf(self + ".out");
    std::fwrite(output.data(), 1, output.size(), stdout);
    return int(std::strtol(contentOf(self + ".code").c_str(), nullptr, 10));
}
