/// What the tests of the bridge share.
#pragma once

#include "singbox/service/singbox_service_provider.h"
#include "support/environment.h"
#include "support/singbox/sandbox_core.h"
#include "support/test_container.h"
#include "support/waiting.h"

#include <gmock/gmock.h>

namespace zz::test {

inline const QByteArray twoServers = R"({"outbounds":[{"type":"selector","tag":"pick","outbounds":["a","b"]},
                                                      {"type":"vless","tag":"a"},{"type":"trojan","tag":"b"}]})";

/// Listens for as long as it lives.
template <class T> struct Heard {
    explicit Heard(const Stream<T>& stream)
        : listening(stream.listen([this](const T& value) { values.push_back(value); },
                                  [this](const ErrorPtr& error) { errors.append(errorText(error)); },
                                  [this] { done = true; })) {}
    Q_DISABLE_COPY_MOVE(Heard)

    std::vector<T> values;
    QStringList errors;
    bool done = false;
    Subscription listening;
};

struct BridgeTest : testing::Test {
    TestContainer container;
    SandboxCore core{container};
    std::shared_ptr<SingboxService> service = container.read(singboxServiceProvider);
};

} // namespace zz::test
