/// Whatever the core posts, through the ports of the core service itself. The first byte picks the statistics, the
/// groups or the active groups client, and whether the core posts a null pointer; the rest is the text. Every message
/// becomes one value or one error on that client's stream: "error:" and the reason, "invalid type" for no text, that
/// the message is not JSON, or the reader's own error; a value reads back the same from the JSON it is written as.
/// The status port gets the same text and gives one status or one error.

#include "singbox/model/singbox_outbound.h"
#include "singbox/model/singbox_stats.h"
#include "singbox/service/singbox_service_provider.h"
#include "singbox/service/status_receiver.h"

#include "async/jobs.h"
#include "base/encoding.h"
#include "core/settings/process_settings.h"
#include "core/settings/settings.h"
#include "fuzz/require.h"
#include "support/singbox/sandbox_core.h"
#include "support/test_container.h"
#include "support/waiting.h"

#include <QCoreApplication>
#include <QTemporaryDir>

namespace {

using namespace zz;

using zz::fuzz::require;

/// What one client's stream gave.
template <class T> struct Heard {
    explicit Heard(const Stream<T>& stream)
        : listening(stream.listen([this](const T& value) { values.push_back(value); },
                                  [this](const ErrorPtr& error) { errors.push_back(error); },
                                  [this] { done = true; })) {}
    Q_DISABLE_COPY_MOVE(Heard)

    void clear() {
        values.clear();
        errors.clear();
    }

    std::vector<T> values;
    std::vector<ErrorPtr> errors;
    bool done = false;
    Subscription listening;
};

Json groupsJson(const QList<SingboxOutboundGroup>& groups) {
    Json array = Json::array();
    for (const SingboxOutboundGroup& group : groups)
        array.push_back(group.toJson());
    return array;
}

/// The text of an error that the service gave, which must be the program's own kind.
QString textOf(const ErrorPtr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const Error& known) {
        return known.message();
    } catch (...) {
        require(false);
    }
    return {};
}

/// The core service on the stand-in core, set up, with a listener on each client.
struct Service {
    Service() {
        require(test::await(service->setup({}, false)()).has_value());
        test::settle();
        for (const sandbox::CoreCall& call : core.callsOf("startCommandClient"))
            ports[std::stoi(call.arguments[0])] = std::stoll(call.arguments[1]);
        require(ports.size() == 3);
    }

    test::TestContainer container;
    test::SandboxCore core{container};
    std::shared_ptr<SingboxService> service = container.read(singboxServiceProvider);
    Heard<SingboxStats> stats{service->watchStats()};
    Heard<QList<SingboxOutboundGroup>> groups{service->watchGroups()};
    Heard<QList<SingboxOutboundGroup>> activeGroups{service->watchActiveGroups()};
    std::map<int, std::int64_t> ports;
};

Service& running() {
    static auto* const service = new Service;
    return *service;
}

void post(std::int64_t port, const char* text) {
    require(portMessagingApi().post(port, text));
    while (runPostedJobs()) {
    }
}

/// What a client must give for a message: its error's text, or none when the message reads as `read` reads it.
template <class T>
void checkClient(Heard<T>& heard, std::int64_t port, const char* text, const QString& name, T (*read)(const Json&),
                 const std::function<Json(const T&)>& write) {
    heard.clear();
    post(port, text);
    require(heard.values.size() + heard.errors.size() == 1 && !heard.done);
    const std::optional<QString> message = text ? decodeUtf8(text) : std::nullopt;
    std::optional<QString> expectedError;
    std::optional<Json> json;
    if (!message)
        expectedError = "invalid type";
    else if (message->startsWith("error:"))
        expectedError = message->mid(6);
    else if (json = parseJson(message->toUtf8()); !json)
        expectedError = "the message of the " + name + " client is not JSON";
    if (expectedError) {
        require(heard.errors.size() == 1 && textOf(heard.errors.front()) == *expectedError);
        return;
    }
    if (!heard.errors.empty()) {
        // The reader refused the JSON; it gives its own error, which must be the program's kind.
        textOf(heard.errors.front());
        return;
    }
    const T& value = heard.values.front();
    require(read(*json) == value);
    require(read(write(value)) == value);
    require(read(*parseJson(dumpJson(write(value)))) == value);
}

void checkStatus(const char* text) {
    static StatusReceiver receiver;
    static std::vector<Result<SingboxStatus>> heard;
    static const Subscription listening =
        receiver.stream().listen([](const SingboxStatus& status) { heard.emplace_back(status); },
                                 [](const ErrorPtr& error) { heard.emplace_back(std::unexpected(error)); });
    heard.clear();
    post(receiver.port(), text);
    require(heard.size() == 1);
    if (!heard.front()) {
        textOf(heard.front().error());
        return;
    }
    const SingboxStatus& status = *heard.front();
    require(status.kind == SingboxStatus::Kind::stopped || (!status.alert && !status.message));
    require(!status.toString().isEmpty());
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    static const QTemporaryDir home;
    qputenv("XDG_DATA_HOME", home.path().toUtf8());
    setProcessSettings(loopbackSettings());
    static QCoreApplication application(*argc, *argv);
    running();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0)
        return 0;
    const unsigned choice = data[0];
    // The core posts C strings.
    const QByteArray posted =
        QByteArray(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1)).split('\0').front();
    const char* text = (choice & 4) != 0 ? nullptr : posted.constData();
    Service& service = running();
    const auto writeGroups = std::function<Json(const QList<SingboxOutboundGroup>&)>(&groupsJson);
    switch (choice % 3) {
    case 0:
        checkClient(service.stats, service.ports.at(1), text, "stats", &SingboxStats::fromJson,
                    std::function<Json(const SingboxStats&)>(&SingboxStats::toJson));
        break;
    case 1:
        checkClient(service.groups, service.ports.at(5), text, "groups", &SingboxOutboundGroup::listFromJson,
                    writeGroups);
        break;
    default:
        checkClient(service.activeGroups, service.ports.at(13), text, "active groups",
                    &SingboxOutboundGroup::listFromJson, writeGroups);
        break;
    }
    checkStatus(text);
    return 0;
}
