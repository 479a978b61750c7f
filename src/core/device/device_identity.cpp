#include "core/device/device_identity.h"

#include "async/background.h"
#include "base/encoding.h"
#include "core/crypto/crypto.h"
#include "core/logger/logger.h"
#include "core/settings/process_settings.h"
#include "core/storage/auth_folder.h"
#include "platform/files.h"
#include "platform/registry.h"

#include <QUuid>

namespace zz {
namespace {

void warnOfError(const QString& prefix) {
    Logger::auth().warning(prefix + errorText(std::current_exception()));
}

QString readMachineId(const DeviceIdentity::Sources& sources) {
    try {
        return sources.machineId().value_or(QString());
    } catch (...) {
        warnOfError("MachineGuid read failed: ");
        return {};
    }
}

QString readStoredId(const QString& path) {
    try {
        return decodeUtf8(platform::readFile(path).value_or(QByteArray())).value_or(QString()).trimmed();
    } catch (const platform::FileSystemException&) {
        return {};
    }
}

/// What the sources hold, or the file where a new random id is to be kept.
struct Found {
    QString raw;
    QString newIdPath = {};
};

Found findRawId(const DeviceIdentity::Sources& sources) {
    if (const QString machineId = readMachineId(sources); !machineId.isEmpty())
        return {"win:" + machineId};
    const QString path = sources.authFolder() + "/device.id";
    const QString stored = readStoredId(path);
    return stored.isEmpty() ? Found{{}, path} : Found{stored};
}

Task<> writeAtOnce(QString path, QByteArray content) {
    return runInBackground([path, content] { platform::writeFileAtomically(path, content); });
}

/// The id serves this run even when it cannot be kept.
Task<QString> makeStoredId(DeviceIdentity::Writer write, QString path) {
    const QString id = QUuid::createUuid().toString(QUuid::WithoutBraces);
    if (const auto kept = co_await attempt((write ? write : writeAtOnce)(path, id.toUtf8())); !kept)
        Logger::auth().warning("DeviceIdentity persist failed: " + errorText(kept.error()));
    co_return id;
}

Task<std::optional<QString>> compute(DeviceIdentity::Sources sources) {
    try {
        const Found found = co_await runInBackground([sources] { return findRawId(sources); });
        const QString raw = found.raw.isEmpty() ? co_await makeStoredId(sources.write, found.newIdPath) : found.raw;
        co_return crypto::sha256Hex(QString(processSettings()->app.deviceIdPrefix + raw).toUtf8());
    } catch (...) {
        warnOfError("DeviceIdentity unavailable: ");
        co_return std::nullopt;
    }
}

std::optional<QString> registryMachineId() {
    return platform::readRegistryText({platform::RegistryRoot::localMachine, R"(SOFTWARE\Microsoft\Cryptography)"},
                                      "MachineGuid");
}

} // namespace

Task<std::optional<QString>> DeviceIdentity::id() {
    static DeviceIdentity identity(systemSources());
    return identity.get();
}

DeviceIdentity::Sources DeviceIdentity::systemSources() {
    return {
        .machineId = &registryMachineId, .authFolder = &zz::authFolder, .write = [](QString path, QByteArray content) {
            return installedWriter ? installedWriter(std::move(path), std::move(content))
                                   : writeAtOnce(std::move(path), std::move(content));
        }};
}

Task<std::optional<QString>> DeviceIdentity::get() {
    if (!latest_ || (latest_->isDone() && (latest_->error() || !latest_->result())))
        latest_ = compute(sources_);
    return *latest_;
}

} // namespace zz
