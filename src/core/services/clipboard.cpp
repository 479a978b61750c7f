#include "core/services/clipboard.h"

#include <QClipboard>
#include <QGuiApplication>

namespace zz {

const Provider<Clipboard> clipboardProvider("clipboard", [](Ref) {
    return Clipboard{
        .text = [] { return QGuiApplication::clipboard()->text(); },
        .setText = [](const QString& text) { QGuiApplication::clipboard()->setText(text); },
    };
});

} // namespace zz
