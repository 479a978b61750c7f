#include "platform/url_scheme.h"

namespace zz::platform {

void registerUrlScheme(const QString& /*scheme*/, const QString& /*executable*/) {}

} // namespace zz::platform
