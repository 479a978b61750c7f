#include "singbox/service/singbox_service_provider.h"

#include "core/state/ambient.h"
#include "platform/process.h"
#include "singbox/service/ffi_singbox_service.h"

#include <QDir>
#include <QFileInfo>

namespace zz {
namespace {

QString libraryBesideExecutable() {
    return QFileInfo(platform::executablePath()).dir().absoluteFilePath("libcore" + platform::SharedLibrary::suffix());
}

} // namespace

const Provider<CoreLocator> coreLocatorProvider("coreLocator", [](Ref) { return libraryBesideExecutable; });

const Provider<std::shared_ptr<SingboxService>> singboxServiceProvider("singboxService", [](Ref ref) {
    return std::make_shared<FFISingboxService>(CoreCaller(ref.read(coreLocatorProvider)), *ref.read(clockProvider));
});

} // namespace zz
