#include "base/error.h"

#include <cstdlib>
#include <cxxabi.h>
#include <memory>

namespace zz {

const char* Error::what() const noexcept {
    what_ = toString().toUtf8();
    return what_.constData();
}

QString errorText(const ErrorPtr& error) {
    if (const auto* own = errorAs<Error>(error))
        return own->toString();
    if (const auto* standard = errorAs<std::exception>(error))
        return QString::fromUtf8(standard->what());
    return error ? QStringLiteral("unknown error") : QString();
}

QString errorTypeName(const ErrorPtr& error) {
    const auto* standard = errorAs<std::exception>(error);
    if (!standard)
        return QStringLiteral("unknown");
    const std::unique_ptr<char, decltype(&std::free)> name(
        abi::__cxa_demangle(typeid(*standard).name(), nullptr, nullptr, nullptr), &std::free);
    return QString::fromUtf8(name.get()).section(QStringLiteral("::"), -1);
}

} // namespace zz
