#include "support/singbox/sandbox_core.h"

#include "platform/process.h"
#include "platform/shared_library.h"
#include "singbox/service/singbox_service_provider.h"
#include "support/environment.h"
#include "support/waiting.h"

#include <QFileInfo>

#include <gtest/gtest.h>

namespace zz::test {
namespace {

QString libraryPath(const QString& name) {
    return QFileInfo(platform::executablePath()).path() + "/libcore/" + name + platform::SharedLibrary::suffix();
}

sandbox::CoreControl* loadControl() {
    const platform::SharedLibrary library(libraryPath("libcore"));
    return reinterpret_cast<sandbox::CoreControl* (*)()>(library.resolve(sandbox::coreControlExport))();
}

void mustSucceed(const CoreTask<>& task) {
    if (const CoreResult<> result = await(task()); !result)
        throw Error("the sandbox core refused: " + result.error());
}

} // namespace

SandboxCore::SandboxCore(Container& container, Init init) : control_(loadControl()), scope_(container) {
    control_->reset();
    use(Library::complete);
    container.overrideWithValue(coreLocatorProvider, [path = path_] { return *path; });
    if (init == Init::now)
        container.read(singboxServiceProvider)->init().result();
}

SandboxCore::~SandboxCore() {
    EXPECT_EQ(control_->overlaps(), 0) << "calls into the core overlapped";
    control_->reset();
}

void SandboxCore::use(Library library) {
    switch (library) {
    case Library::complete:
        *path_ = libraryPath("libcore");
        break;
    case Library::missing:
        *path_ = libraryPath("absent");
        break;
    case Library::withoutSetupExport:
        *path_ = libraryPath("libcore_incomplete");
        break;
    }
}

QStringList SandboxCore::entries() const {
    QStringList entries;
    for (const sandbox::CoreCall& call : control_->calls())
        entries.append(QString::fromStdString(call.entry));
    return entries;
}

std::vector<sandbox::CoreCall> SandboxCore::callsOf(const std::string& entry) const {
    std::vector<sandbox::CoreCall> calls = control_->calls();
    std::erase_if(calls, [&](const sandbox::CoreCall& call) { return call.entry != entry; });
    return calls;
}

void SandboxCore::waitUntilHolding() const {
    waitUntil([this] { return control_->isHolding(); });
}

void SandboxCore::startWith(const QByteArray& config) const {
    const auto service = scope_.read(singboxServiceProvider);
    const QString folder = homePath("core");
    writeFile(folder + "/config.json", config);
    mustSucceed(service->setup({folder, folder, folder}, false));
    mustSucceed(service->start(folder + "/config.json", true));
}

} // namespace zz::test
