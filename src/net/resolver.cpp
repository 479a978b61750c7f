#include "net/resolver.h"

#include <QCoreApplication>
#include <QHostInfo>

#include <utility>

namespace zz::net {
namespace {

SystemResolverOverride::Resolve& current() {
    static SystemResolverOverride::Resolve resolve;
    return resolve;
}

} // namespace

Task<QStringList> lookUpHost(QString host) {
    if (const auto answer = SystemResolverOverride::answerFor(host))
        return completed(*answer);
    // Qt's own pool, not our workers: a filtered resolver hangs for long, and would hold up every file write.
    const Completer<QStringList> completer;
    QHostInfo::lookupHost(host, QCoreApplication::instance(), [completer](const QHostInfo& info) {
        QStringList addresses;
        for (const QHostAddress& address : info.addresses())
            addresses << address.toString();
        completer.complete(addresses);
    });
    return completer.task();
}

SystemResolverOverride::SystemResolverOverride(Resolve resolve)
    : previous_(std::exchange(current(), std::move(resolve))) {}

SystemResolverOverride::~SystemResolverOverride() {
    current() = std::move(previous_);
}

std::optional<QStringList> SystemResolverOverride::answerFor(const QString& host) {
    if (!current())
        return std::nullopt;
    return QHostAddress(host).isNull() ? current()(host) : QStringList{host};
}

} // namespace zz::net
