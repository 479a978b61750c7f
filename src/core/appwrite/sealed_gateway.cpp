#include "core/appwrite/sealed_gateway.h"

#include "async/background.h"
#include "core/appwrite/sealed_session.h"
#include "core/directories/app_directories.h"
#include "core/logger/logger.h"
#include "platform/files.h"

namespace zz {

QString SealedGateway::defaultKeyFile() {
    return assetPath("assets/pki/sealed_pub.b64");
}

Task<> SealedGateway::install(QString keyFile) {
    if (serverKey)
        co_return;
    try {
        serverKey = co_await runInBackground([keyFile] {
            return SealedSession::parseServerKey(QString::fromLatin1(platform::readFile(keyFile).value_or("")));
        });
        Logger::bootstrap().info("Запечатанный канал: ключ приёмника загружен");
    } catch (...) {
        Logger::bootstrap().info("Запечатанный канал недоступен — ключ приёмника не загружен");
    }
}

} // namespace zz
