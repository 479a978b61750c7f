#include "base/store_gate.h"

namespace zz {

ErrorPtr StoreGate::refusal(const QString& what) const {
    if (!closed_)
        return nullptr;
    const QString text = "the " + store_ + " is closed: the app's data has been wiped";
    if (warn_)
        warn_("refusing " + what + ": " + text);
    return std::make_exception_ptr(StoreClosedException(text));
}

} // namespace zz
