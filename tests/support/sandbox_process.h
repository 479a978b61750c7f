/// The sandbox that scripts/windows runs as a Linux process beside the tests under Wine.
#pragma once

#include "base/json.h"
#include "support/environment.h"

namespace zz::test {

/// What sandbox/main.cpp wrote: "rootCertificate", and an object for each service. Throws without a sandbox.
inline Json sandboxProcess() {
    return Json::parse(readFile(qEnvironmentVariable("ZZ_SANDBOX_FILE")).toStdString());
}

} // namespace zz::test
