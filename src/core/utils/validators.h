/// Checks of texts that the user types or that come back from storage. They take time linear in the text's length.
#pragma once

#include <QString>

namespace zz {

/// A decimal number from 1 to 65535, without sign, leading zero or white space.
[[nodiscard]] bool isPort(const QString& text);

/// An http, https or ftp address whose host is a dotted quad or a dotted name. White space around it and letter case
/// are ignored. It is lenient on purpose: anything on the same line may follow the host.
[[nodiscard]] bool isUrl(const QString& text);

} // namespace zz
