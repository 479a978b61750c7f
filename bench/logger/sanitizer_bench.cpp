/// The sanitizer's time grows linearly: one text of 100,000 characters against ten of 10,000, for ordinary lines and
/// for the texts on which a regular expression would backtrack. Linear growth gives 1, quadratic 10.

#include "bench/bench.h"
#include "core/logger/log_sanitizer.h"

using namespace zz;

int main() {
    constexpr qsizetype longLength = 100'000;
    constexpr int pieces = 10;
    constexpr int rounds = 15;
    constexpr double bar = 2;

    const LogSanitizer sanitizer({"web.example", "api.example", "support.example", "cdn.example", "gateway.example"},
                                 {"192.0.2.11", "192.0.2.12", "192.0.2.13"}, "zizuvidezez");
    const std::pair<const char*, QString> shapes[]{
        {"log lines", "14:03:27.512 - [I] app: GET https://a.api.example/v1/plans from 10.0.0.2, 2001:db8::1 failed\n"},
        {"one word", "a"},
        {"dotted labels", "a."},
        {"own hosts inside labels", "xweb.example."},
        {"dotted numbers", "1."},
        {"hex groups", "a:"},
        {"nested schemes", "a://"},
        {"stack frames", "source:zizuvidezez/a.cpp:1 source:"},
    };
    for (const auto& [name, unit] : shapes) {
        const QString whole = unit.repeated(longLength / unit.size());
        const QString piece = whole.first(whole.size() / pieces);
        const double atOnce = bench::bestOf(rounds, [&] { sanitizer.sanitize(whole); });
        const double inPieces = bench::bestOf(rounds, [&] {
            for (int i = 0; i < pieces; ++i)
                sanitizer.sanitize(piece);
        });
        bench::reportRatio(QString("sanitizer, 100,000 characters: ") + name, atOnce, inPieces, "ms", bar);
    }
    return bench::exitCode();
}
