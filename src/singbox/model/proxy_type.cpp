#include "singbox/model/proxy_type.h"

#include "base/enum_names.h"

namespace zz {
namespace {

constexpr auto names = enumNames<ProxyType>("direct", "block", "dns", "socks", "http", "shadowsocks", "vmess", "trojan",
                                            "naive", "wireguard", "hysteria", "tor", "ssh", "shadowtls", "shadowsocksr",
                                            "vless", "tuic", "hysteria2", "selector", "urltest", "warp", "xvless",
                                            "xvmess", "xtrojan", "xfreedom", "xshadowsocks", "xsocks", "unknown");
constexpr auto labels = enumNames<ProxyType>(
    "Direct", "Block", "DNS", "SOCKS", "HTTP", "Shadowsocks", "VMess", "Trojan", "Naive", "WireGuard", "Hysteria",
    "Tor", "SSH", "ShadowTLS", "ShadowsocksR", "VLESS", "TUIC", "Hysteria2", "Selector", "URLTest", "Warp", "XVLESS",
    "XVMess", "Xtrojan", "Xfragment", "XShadowsocks", "XSocks", "Unknown");

constexpr std::size_t typeCount = std::to_underlying(ProxyType::unknown) + 1;
static_assert(names.names.size() == typeCount && labels.names.size() == typeCount);

} // namespace

QString proxyTypeName(ProxyType type) {
    return names.of(type);
}

ProxyType proxyTypeFromJson(const std::optional<QString>& text) {
    return names.find(text.value_or(QString()), Qt::CaseInsensitive).value_or(ProxyType::unknown);
}

QString proxyTypeLabel(ProxyType type) {
    return labels.of(type);
}

} // namespace zz
