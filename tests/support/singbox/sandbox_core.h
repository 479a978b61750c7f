/// The stand-in core behind the real bridge.
///
///     StoreContainer container;
///     SandboxCore core(container);                       // `singboxServiceProvider` now loads it, and `init` has run
///     core->script("start", {.text = "no route"});       // see sandbox/core/core_control.h
#pragma once

#include "core/state/container.h"
#include "sandbox/core/core_control.h"
#include "singbox/service/singbox_service.h"

#include <QStringList>

namespace zz::test {

class SandboxCore {
public:
    enum class Library { complete, missing, withoutSetupExport };
    /// Leave `init` to the code under test when that is the app's start-up.
    enum class Init { now, leftToTheTest };

    explicit SandboxCore(Container& container, Init init = Init::now);
    ~SandboxCore();
    Q_DISABLE_COPY_MOVE(SandboxCore)

    sandbox::CoreControl* operator->() const { return control_; }

    /// What the bridge finds from now on.
    void use(Library library);

    /// The entries that were called, in order.
    QStringList entries() const;
    std::vector<sandbox::CoreCall> callsOf(const std::string& entry) const;

    /// Runs the event loop until a call that was scripted with `hold` is blocking. Until `release`, do not call
    /// `settleBackground`: it would wait for that call.
    void waitUntilHolding() const;

    /// For tests of what builds on a running core: sets it up in the test's home and starts it with this document.
    void startWith(const QByteArray& config) const;

private:
    sandbox::CoreControl* control_;
    std::shared_ptr<QString> path_ = std::make_shared<QString>();
    Scope scope_;
};

} // namespace zz::test
