#include "core/appwrite/app_trust_store.h"

#include "async/background.h"
#include "core/directories/app_directories.h"
#include "core/logger/logger.h"
#include "platform/files.h"

namespace zz {

QString AppTrustStore::defaultBundleFile() {
    return assetPath("assets/pki/lumerand-ca-bundle.pem");
}

Task<> AppTrustStore::install(QString bundleFile) {
    if (context)
        co_return;
    try {
        context = co_await runInBackground([bundleFile] {
            const auto bundle = platform::readFile(bundleFile);
            if (!bundle)
                throw Error("The certificate bundle is missing");
            return net::TrustRoots::systemAnd(*bundle);
        });
        Logger::bootstrap().info("Доверенные корни загружены: системные + собственный CA");
    } catch (...) {
        Logger::bootstrap().error("Не удалось загрузить собственный CA — узлы по IP будут недоступны",
                                  std::current_exception());
    }
}

} // namespace zz
