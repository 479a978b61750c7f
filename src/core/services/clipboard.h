/// The system's clipboard, as plain text.
#pragma once

#include "core/state/provider.h"

namespace zz {

struct Clipboard {
    /// Empty when it holds no text.
    std::function<QString()> text;
    std::function<void(const QString&)> setText;
};

extern const Provider<Clipboard> clipboardProvider;

} // namespace zz
