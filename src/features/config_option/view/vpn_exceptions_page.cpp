#include "features/config_option/view/vpn_exceptions_page.h"

#include "core/widget/kit.h"
#include "core/widget/preference_rows.h"
#include "features/config_option/vpn_exceptions.h"

namespace zz {

using namespace ui;

Node VpnExceptionsPage::build() {
    const auto& t = texts().settings.vpnExceptions;
    const bool empty = watch(VpnExceptions::includeItems).isEmpty() && watch(VpnExceptions::items).isEmpty();
    const Node input =
        card({CustomTextFormField(entry_, t.inputHint()).ltr().error(error_).onChanged([this](const QString&) {
                  error_ = QString();
              }),
              row({outlinedButton(t.btnVpn(), [this] { return add(&VpnExceptions::includeItems); })
                       .icon(Icon::lock)
                       .expanded(),
                   outlinedButton(t.btnDirect(), [this] { return add(&VpnExceptions::items); })
                       .icon(Icon::callSplit)
                       .expanded()})
                  .orColumn()});
    return page(NestedAppBar(t.pageTitle()),
                {TipCard(t.tip()), tileCard({preferenceSwitch(*this, VpnExceptions::enabled, t.enable())}), input,
                 when(empty, [&] { return emptyBody(Icon::callSplit, t.emptyListTitle() + '\n' + t.emptyListMsg()); }),
                 when(!empty, [&] {
                     return group({entries(VpnExceptions::includeItems, t.columnVpn()),
                                   entries(VpnExceptions::items, t.columnDirect())});
                 })});
}

Node VpnExceptionsPage::entries(const PreferenceProvider<QStringList>& list, const QString& heading) {
    const auto& t = texts().settings.vpnExceptions;
    const QStringList items = watch(list);
    const auto entryRow = [&](const QString& entry) -> Node {
        return row({label(entry).ltr().expanded(),
                    iconButton(Icon::delete_, t.deleteTooltip(), [this, &list, entry] { return remove(&list, entry); })
                        .key("remove " + entry)})
            .padding(gap::m, 0, gap::xs, 0);
    };
    return group(
        {sectionHeading(heading), tileCard({when(items.isEmpty(), [&] { return caption(t.emptyColumn()).centered(); }),
                                            each(items, entryRow, divider(gap::m))})});
}

Task<> VpnExceptionsPage::add(const PreferenceProvider<QStringList>* list) {
    const auto& t = texts().settings.vpnExceptions;
    const std::optional<QString> entry = vpnExceptionEntry(entry_.text());
    const auto* other = list == &VpnExceptions::items ? &VpnExceptions::includeItems : &VpnExceptions::items;
    QStringList items = read(*list);
    if (!entry || items.contains(*entry) || read(*other).contains(*entry)) {
        error_ = entry ? t.duplicateEntryMsg() : t.invalidEntryMsg();
        co_return;
    }
    entry_.clear();
    items.append(*entry);
    co_await notifier(*list).update(items);
}

Task<> VpnExceptionsPage::remove(const PreferenceProvider<QStringList>* list, QString entry) {
    QStringList items = read(*list);
    items.removeAll(entry);
    co_await notifier(*list).update(items);
}

} // namespace zz
