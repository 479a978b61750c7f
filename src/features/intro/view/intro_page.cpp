#include "features/intro/view/intro_page.h"

#include "core/widget/kit.h"
#include "core/widget/locale_pref_tile.h"
#include "core/widget/region_pref_tile.h"
#include "features/intro/intro_notifier.h"

namespace zz {

using namespace ui;

Node IntroPage::build() {
    const Translations& t = texts();
    const Action start = [this] { return notifier(introNotifierProvider).complete(); };
    return page({}, {logo(112).align(Align::center), headline(t.general.appTitle()).centered(), space(gap::s),
                     tileCard({view<LocalePrefTile>(), view<RegionPrefTile>()}),
                     filledButton(t.intro.start(), start).height(52).autofocus()})
        .gap(gap::m)
        .narrow()
        .centered();
}

} // namespace zz
