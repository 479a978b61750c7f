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

QString makeStoredId(const QString& path) {
    const QString id = QUuid::createUuid().toString(QUuid::WithoutBraces);
    try {
        platform::writeFileAtomically(path, id.toUtf8());
    } catch (const platform::FileSystemException&) {
        warnOfError("DeviceIdentity persist failed: ");
    }
    return id;
}

QString rawId(const DeviceIdentity::Sources& sources) {
    if (const QString machineId = readMachineId(sources); !machineId.isEmpty())
        return "win:" + machineId;
    const QString path = sources.authFolder() + "/device.id";
    const QString stored = readStoredId(path);
    return stored.isEmpty() ? makeStoredId(path) : stored;
}

Task<std::optional<QString>> compute(DeviceIdentity::Sources sources) {
    try {
        const QString raw = co_await runInBackground([sources] { return rawId(sources); });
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
    return {.machineId = &registryMachineId, .authFolder = &zz::authFolder};
}

Task<std::optional<QString>> DeviceIdentity::get() {
    if (!latest_ || (latest_->isDone() && (latest_->error() || !latest_->result())))
        latest_ = compute(sources_);
    return *latest_;
}

} // namespace zz
