#include "features/config_option/vpn_exceptions.h"

#include <QHostAddress>
#include <QRegularExpression>
#include <QUrl>

namespace zz {
namespace {

constexpr qsizetype longestDomain = 253;

std::optional<QString> subnetOf(const QString& text) {
    const auto [address, prefix] = QHostAddress::parseSubnet(text);
    if (address.isNull() || prefix < 0)
        return std::nullopt;
    return address.toString() + '/' + QString::number(prefix);
}

std::optional<QString> domainOf(QString text) {
    if (text.endsWith(u'.'))
        text.chop(1);
    static const QRegularExpression label("^[a-z0-9]([a-z0-9-]{0,61}[a-z0-9])?$");
    const QString ascii = QString::fromLatin1(QUrl::toAce(text.toLower())).toLower();
    const QStringList labels = ascii.split(u'.');
    if (ascii.isEmpty() || ascii.size() > longestDomain || labels.size() < 2)
        return std::nullopt;
    for (const QString& part : labels) {
        if (!label.match(part).hasMatch())
            return std::nullopt;
    }
    // An all-digit ending is a mistyped address, not a domain.
    bool digitsOnly = false;
    labels.last().toLongLong(&digitsOnly);
    return digitsOnly ? std::nullopt : std::optional(ascii);
}

} // namespace

using List = PreferencesNotifier<QStringList>;

const PreferenceProvider<QStringList> VpnExceptions::items = List::create("vpn_exceptions_items", {});
const PreferenceProvider<QStringList> VpnExceptions::includeItems = List::create("vpn_exceptions_include_items", {});
const PreferenceProvider<bool> VpnExceptions::enabled =
    PreferencesNotifier<bool>::create("vpn_exceptions_enabled", true);

std::optional<QString> vpnExceptionEntry(const QString& typed) {
    const QString text = typed.trimmed();
    if (text.contains(u'/'))
        return subnetOf(text);
    if (const QHostAddress address(text); !address.isNull())
        return address.toString();
    return domainOf(text);
}

} // namespace zz
