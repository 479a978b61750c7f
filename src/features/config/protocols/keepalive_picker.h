#pragma once

#include "base/random.h"

#include <QHash>
#include <QString>

namespace zz::links {

/// Picks a WireGuard keep-alive from a range, so that its rhythm does not give the client away. The same range text
/// always gets the same answer from one picker.
class KeepalivePicker {
public:
    explicit KeepalivePicker(Random& random) : random_(random) {}

    /// For "N" or "N-M"; any other text gets the pick of the default range. 0 means no keep-alive.
    qint64 keepaliveSeconds(const QString& range);

private:
    Random& random_;
    QHash<QString, qint64> keepaliveCache_;
};

} // namespace zz::links
