#include "features/config/protocols/keepalive_picker.h"

#include "features/config/link/link_text.h"

namespace zz::links {

namespace {
constexpr char defaultRange[] = "15-30";
constexpr qint64 maxSeconds = 3600;
} // namespace

qint64 KeepalivePicker::keepaliveSeconds(const QString& range) {
    const auto bounds = readIntRange(range);
    if (!bounds || bounds->high > maxSeconds)
        return keepaliveSeconds(defaultRange);
    if (!keepaliveCache_.contains(range))
        keepaliveCache_.insert(range, bounds->low + random_.nextInt(bounds->high - bounds->low + 1));
    return keepaliveCache_.value(range);
}

} // namespace zz::links
