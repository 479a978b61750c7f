/// Whatever the core posts: on the status port every message becomes one status or one error, and a statistics or
/// groups message that is taken reads back the same from the JSON it is written as.

#include "singbox/model/singbox_outbound.h"
#include "singbox/model/singbox_stats.h"
#include "singbox/service/status_receiver.h"

#include "async/jobs.h"
#include "base/encoding.h"
#include "fuzz/require.h"

namespace {

using namespace zz;

using zz::fuzz::require;

/// What the app does with a message of a command client: a rejection is the reader's own error and nothing else.
template <class T> std::optional<T> take(const QString& message, T (*read)(const Json&)) {
    const auto json = parseJson(message.toUtf8());
    if (!json)
        return std::nullopt;
    try {
        return read(*json);
    } catch (const Error&) {
        return std::nullopt;
    }
}

Json groupsJson(const QList<SingboxOutboundGroup>& groups) {
    Json array = Json::array();
    for (const SingboxOutboundGroup& group : groups)
        array.push_back(group.toJson());
    return array;
}

void checkStatus(const QByteArray& posted) {
    static StatusReceiver receiver;
    static std::vector<Result<SingboxStatus>> heard;
    static const Subscription listening =
        receiver.stream().listen([](const SingboxStatus& status) { heard.emplace_back(status); },
                                 [](const ErrorPtr& error) { heard.emplace_back(std::unexpected(error)); });
    heard.clear();
    require(portMessagingApi().post(receiver.port(), posted.constData()));
    while (runPostedJobs()) {
    }
    require(heard.size() == 1);
    if (!heard.front()) {
        try {
            std::rethrow_exception(heard.front().error());
        } catch (const Error&) {
        }
        return;
    }
    const SingboxStatus& status = *heard.front();
    require(status.kind == SingboxStatus::Kind::stopped || (!status.alert && !status.message));
    require(!status.toString().isEmpty());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The core posts C strings.
    const QByteArray posted = QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)).split('\0').front();
    checkStatus(posted);

    const std::optional<QString> message = decodeUtf8(posted);
    if (!message)
        return 0;
    if (const auto stats = take(*message, &SingboxStats::fromJson)) {
        require(SingboxStats::fromJson(stats->toJson()) == *stats);
        require(take(QString::fromUtf8(dumpJson(stats->toJson())), &SingboxStats::fromJson) == stats);
    }
    if (const auto groups = take(*message, &SingboxOutboundGroup::listFromJson)) {
        require(SingboxOutboundGroup::listFromJson(groupsJson(*groups)) == *groups);
        require(take(QString::fromUtf8(dumpJson(groupsJson(*groups))), &SingboxOutboundGroup::listFromJson) == groups);
    }
    return 0;
}
