#include "app/tray.h"

#include "app/routes.h"
#include "core/localization/translations.h"

namespace zz {

const Provider<std::shared_ptr<SystemTray>> systemTrayProvider("systemTray", [](Ref ref) {
    std::vector<TrayPage> pages{
        {"/", [](const Translations& t) { return t.home.pageTitle(); }},
        {"/settings", [](const Translations& t) { return t.settings.pageTitle(); }},
        {"/logs", [](const Translations& t) { return t.logs.pageTitle(); }},
        {"/about", [](const Translations& t) { return t.about.pageTitle(); }},
    };
    std::erase_if(pages, [](const TrayPage& page) { return !hasRoute(page.path); });
    return std::make_shared<SystemTray>(ref, pages);
});

} // namespace zz
