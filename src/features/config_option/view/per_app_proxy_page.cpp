#include "features/config_option/view/per_app_proxy_page.h"

#include "core/preferences/general_preferences.h"
#include "core/preferences/per_app_proxy_list.h"
#include "core/widget/kit.h"

namespace zz {

using namespace ui;

namespace {

bool listsAlready(const QStringList& programs, const QString& program) {
    return programs.contains(program, Qt::CaseInsensitive);
}

} // namespace

Node PerAppProxyPage::build() {
    const Translations& t = texts();
    const auto& network = t.settings.network;
    const PerAppProxyMode mode = watch(Preferences::perAppProxyMode);
    const QStringList programs = watch(perAppProxyListProvider);

    const auto choice = [&](PerAppProxyMode option, const QString& title, const QString& subtitle) -> Node {
        return radioTile(title, mode == option,
                         [this, option] { return notifier(Preferences::perAppProxyMode).update(option); })
            .subtitle(subtitle);
    };
    const auto programRow = [&](const QString& program) -> Node {
        return row({label(program).ltr().expanded(), iconButton(Icon::delete_, t.settings.vpnExceptions.deleteTooltip(),
                                                                [this, program] { return remove(program); })
                                                         .key("remove " + program)})
            .padding(gap::m, 0, gap::xs, 0);
    };
    const Node input = card({row({CustomTextFormField(program_, network.addExecutable())
                                      .ltr()
                                      .error(error_)
                                      .onChanged([this](const QString&) { error_ = QString(); })
                                      .onSubmitted([this] { return add(); })
                                      .expanded(),
                                  iconButton(Icon::add, network.addExecutable(), [this] { return add(); })})});

    return page(NestedAppBar(network.perAppProxyPageTitle()),
                {tileCard({choice(PerAppProxyMode::exclude, network.perAppProxyModes.exclude(),
                                  network.perAppProxyModes.excludeMsg()),
                           divider(gap::m),
                           choice(PerAppProxyMode::include, network.perAppProxyModes.include(),
                                  network.perAppProxyModes.includeMsg())}),
                 input, when(!programs.isEmpty(), [&] {
                     return group({sectionHeading(network.selectedApps()),
                                   tileCard({each(programs, programRow, divider(gap::m))})});
                 })});
}

Task<> PerAppProxyPage::add() {
    const QString program = program_.text().trimmed();
    QStringList programs = read(perAppProxyListProvider);
    if (program.isEmpty())
        co_return;
    if (listsAlready(programs, program)) {
        error_ = texts().settings.vpnExceptions.duplicateEntryMsg();
        co_return;
    }
    program_.clear();
    programs.append(program);
    co_await notifier(perAppProxyListProvider).update(programs);
}

Task<> PerAppProxyPage::remove(QString program) {
    QStringList programs = read(perAppProxyListProvider);
    programs.removeAll(program);
    co_await notifier(perAppProxyListProvider).update(programs);
}

} // namespace zz
