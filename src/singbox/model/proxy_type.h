/// The kind of one of the core's outbounds.
#pragma once

#include <QString>

#include <optional>

namespace zz {

enum class ProxyType {
    direct,
    block,
    dns,
    socks,
    http,
    shadowsocks,
    vmess,
    trojan,
    naive,
    wireguard,
    hysteria,
    tor,
    ssh,
    shadowtls,
    shadowsocksr,
    vless,
    tuic,
    hysteria2,
    selector,
    urltest,
    warp,
    xvless,
    xvmess,
    xtrojan,
    xfreedom,
    xshadowsocks,
    xsocks,
    unknown,
};

/// The text in the core's messages, such as "urltest".
QString proxyTypeName(ProxyType type);

/// Ignores letter case. No text, or one that names no kind, gives `unknown`.
ProxyType proxyTypeFromJson(const std::optional<QString>& text);

/// What the user sees, such as "URLTest".
QString proxyTypeLabel(ProxyType type);

/// Whether an outbound of this kind chooses among others.
constexpr bool isGroup(ProxyType type) {
    return type == ProxyType::selector || type == ProxyType::urltest;
}

} // namespace zz
