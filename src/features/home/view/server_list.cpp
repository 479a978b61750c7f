#include "features/home/view/server_list.h"

#include "core/appwrite/appwrite_error_text.h"
#include "core/appwrite/appwrite_providers.h"
#include "core/appwrite/connect_stage.h"
#include "core/haptic/haptic_service.h"
#include "core/utils/country_names.h"
#include "core/widget/kit.h"
#include "features/server/notifier/selected_server_notifier.h"
#include "features/server/notifier/server_list_notifier.h"

namespace zz {
namespace {

using namespace ui;

/// Empty for a country that cannot be told. The catalogue may give a code, a name, or the short form of a name.
QString countryCodeOf(const QString& country) {
    if (countryCodeToName().contains(country.toUpper()))
        return country.toUpper();
    QString shortest;
    for (const auto& [code, name] : countryCodeToName()) {
        const bool matches = country.size() > 3 && name.startsWith(country, Qt::CaseInsensitive);
        if (matches && (shortest.isEmpty() || name.size() < getCountryName(shortest).size()))
            shortest = code;
    }
    return shortest;
}

ListRow rowFor(const ServerEntity& server, bool selected, const Translations& t) {
    ListRow row{.title = server.displayName(t),
                .iconTone = Tone::primary,
                .trailing = selected ? Icon::checkCircle : Icon::none,
                .selected = selected};
    if (server.isAutomatic()) {
        row.subtitle = t.general.selserver();
        row.icon = Icon::autoAwesome;
        return row;
    }
    row.icon = Icon::public_;
    row.initials = countryCodeOf(server.country);
    row.iconTone = server.isPremium() ? Tone::warning : Tone::muted;
    if (server.experimental && !selected) {
        row.trailing = Icon::science;
        row.trailingTone = Tone::muted;
    }
    row.tag = server.isPremium() ? t.account.planPremium() : QString();
    return row;
}

void reloadServers(const Scope& scope) {
    // After a failed search for the backend there is nobody to ask until the search is repeated.
    if (scope.read(appwriteClientProvider).hasError())
        scope.invalidate(appwriteClientProvider);
    scope.invalidate(serverListProvider);
}

} // namespace

Node ServerList::build() {
    return tileCard({body().expanded()}).padding(gap::xs);
}

Node ServerList::body() {
    const Translations& t = texts();
    // Offline mode lasts for the run.
    if (watch(appwriteOfflineModeProvider))
        return scroll(emptyBody(Icon::cloudOff, t.errors.serverUnavailable()));
    const auto servers = watch(serverListProvider);
    if (servers.hasValue() && (servers.isData() || !servers.value().isEmpty()))
        return rows(servers.value());
    if (servers.isLoading())
        return scroll(SliverLoadingBodyPlaceholder());
    return scroll(SliverErrorBodyPlaceholder(
        appwriteErrorText(servers.error(), t),
        tonalButton(t.general.refreshServers(), [this] { reloadServers(scope()); }).key("reload")));
}

Node ServerList::rows(const QList<ServerEntity>& servers) {
    const auto serverAt = [servers](int row) { return row == 0 ? ServerEntity::automatic() : servers.at(row - 1); };
    const QString selectedId = watch(selectedServerNotifierProvider).id;
    const auto rowAt = [serverAt, selectedId, t = texts()](int row) {
        const ServerEntity server = serverAt(row);
        return rowFor(server, server.id == selectedId, t);
    };
    return itemList(texts().general.selserver(), static_cast<int>(servers.size()) + 1, rowAt)
        .onPressed([this, serverAt](int row) {
            detach(notifier(hapticServiceProvider).lightImpact());
            return notifier(selectedServerNotifierProvider).select(serverAt(row));
        });
}

Node RefreshServersButton::build() {
    const Translations& t = texts();
    return iconButton(Icon::refresh, t.general.refreshServers(), [this] { return refresh(); })
        .spinning(refreshing_)
        .enabled(!watch(appwriteOfflineModeProvider))
        .tooltip(refreshing_ ? t.account.payment.updatingServers() : t.general.refreshServers());
}

Task<> RefreshServersButton::refresh() {
    refreshing_ = true;
    reloadServers(scope());
    const auto outcome = co_await attempt(scope().future(serverListProvider));
    refreshing_ = false;
    if (!outcome)
        toasts().showErrorToast(appwriteErrorText(outcome.error(), texts()));
    else if (!read(serverListCompleteProvider))
        toasts().showErrorToast(texts().errors.serverUnavailable());
    else
        toasts().showSuccessToast(texts().general.serversRefreshed());
}

} // namespace zz
