#include "base/store_gate.h"

namespace zz {

QString StoreGate::closedText() const {
    return "the " + store_ + " is closed: the app's data has been wiped";
}

ErrorPtr StoreGate::refusal(const QString& what) const {
    if (!closed_)
        return nullptr;
    const QString text = closedText();
    if (warn_)
        warn_("refusing " + what + ": " + text);
    return std::make_exception_ptr(StoreClosedException(text));
}

void StoreGate::requireOpen() const {
    if (closed_)
        throw StoreClosedException(closedText());
}

} // namespace zz
