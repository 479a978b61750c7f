#include "core/device/windows_dpapi.h"

#include "core/settings/process_settings.h"
#include "platform/data_protection.h"

namespace zz {
namespace {

std::optional<QByteArray> withOwnEntropy(decltype(&platform::protectData) transform, QByteArrayView bytes) {
    try {
        return transform(bytes, {.entropy = processSettings()->app.dpapiEntropy.toLatin1(), .forbidPrompt = true});
    } catch (const platform::SystemException&) {
        return std::nullopt;
    }
}

} // namespace

std::optional<QByteArray> WindowsDpapi::protect(QByteArrayView plain) {
    return withOwnEntropy(&platform::protectData, plain);
}

std::optional<QByteArray> WindowsDpapi::unprotect(QByteArrayView blob) {
    return withOwnEntropy(&platform::unprotectData, blob);
}

} // namespace zz
