#include "core/preferences/per_app_proxy_list.h"

#include "core/preferences/general_preferences.h"
#include "platform/process.h"

namespace zz {
namespace {

PreferencesEntry<QStringList> entryOf(PerAppProxyMode mode, std::shared_ptr<PreferencesStore> preferences) {
    const QString key = mode == PerAppProxyMode::include ? "per_app_proxy_include_list" : "per_app_proxy_exclude_list";
    return {std::move(preferences), key, {}};
}

QString fileNameOf(const QString& path) {
    return path.sliced(std::max(path.lastIndexOf(u'/'), path.lastIndexOf(u'\\')) + 1);
}

} // namespace

QStringList PerAppProxyList::build(Ref ref) {
    QStringList programs =
        entryOf(ref.watch(Preferences::perAppProxyMode), ref.watch(sharedPreferencesProvider).value()).read();
    const QString ownName = fileNameOf(platform::executablePath());
    programs.removeIf([&](const QString& name) { return fileNameOf(name).compare(ownName, Qt::CaseInsensitive) == 0; });
    return programs;
}

Task<bool> PerAppProxyList::update(QStringList programs) {
    const auto entry = entryOf(ref().read(Preferences::perAppProxyMode), ref().read(sharedPreferencesProvider).value());
    setState(programs);
    return entry.write(std::move(programs));
}

const NotifierProvider<PerAppProxyList> perAppProxyListProvider("perAppProxyList");

} // namespace zz
