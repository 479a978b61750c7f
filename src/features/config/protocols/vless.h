/// The checks of a VLESS link's encryption and flow, which also explain a refusal.
#pragma once

#include <QString>

#include <optional>

namespace zz::links {

/// The start of `text` up to the first character that cannot belong to an encryption: some panels glue more to it.
QStringView trimGluedValue(QStringView text);

/// The accepted encryption, the empty text for no encryption, or nothing for one that the core lacks.
std::optional<QString> parseVlessEncryption(QStringView text);

bool isSupportedFlow(QStringView flow);

} // namespace zz::links
