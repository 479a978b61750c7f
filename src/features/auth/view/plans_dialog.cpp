#include "features/auth/view/plans_dialog.h"

#include "core/appwrite/appwrite_error_text.h"
#include "core/localization/locale_preferences.h"
#include "core/preferences/config_options.h"
#include "core/widget/kit.h"
#include "features/auth/notifier/offers.h"
#include "features/auth/view/account_elements.h"

namespace zz::ui {
namespace {

constexpr Duration shortestWait = 500ms;

class SubscriptionPlansDialog : public Dialog<Plan> {
public:
    void init() override {
        scope().invalidate(availablePlansProvider);
        wait_.start(shortestWait);
    }

    Node build() override {
        const auto& t = texts().account;
        AlertDialog dialog = alertDialog(t.choosePlanTitle())
                                 .header(caption(t.choosePlanNote()))
                                 .actions({textButton(t.cancelUpper(), [this] { dismiss(); })});

        const auto state = watch(availablePlansProvider);
        if (state.isLoading() || !wait_.isOver())
            return dialog.body({waitingBody(t.loadingPlans())});
        if (state.hasError()) {
            return dialog.body({failureBody(appwriteErrorText(state.error(), texts()), t.retryUpper(),
                                            [this] { scope().invalidate(availablePlansProvider); })});
        }

        const std::set<Currency> available = currenciesOf(state.value());
        const std::optional<Currency> selected = selectedCurrency(available);
        if (!selected)
            return dialog.body({label(t.noPlans()).centered()});
        return dialog.body({when(available.size() > 1, currencySelector(available, *selected))})
            .tiles({planList(plansByTerm(state.value(), *selected))});
    }

private:
    std::optional<Currency> selectedCurrency(const std::set<Currency>& available) {
        if (*chosen_ && available.contains(**chosen_))
            return *chosen_;
        return preferredCurrency(available, watch(localePreferencesProvider), watch(ConfigOptions::region));
    }

    Node currencySelector(const std::set<Currency>& available, Currency selected) {
        const auto chip = [this, selected](Currency currency) -> Node {
            return choiceChip(symbolOf(currency) + ' ' + codeOf(currency), currency == selected,
                              [this, currency] { chosen_ = currency; });
        };
        return row({label(texts().account.plans.currency()).muted().expanded(), row({each(available, chip)}).gap(0)})
            .orColumn();
    }

    Node planList(const QList<Plan>& plans) {
        const std::optional<Plan> best = bestValuePlan(plans);
        return each(plans, [&](const Plan& plan) { return planEntry(plan, plan == best); }, divider(gap::m));
    }

    Node planEntry(const Plan& plan, bool isBest) {
        const auto& t = texts().account.plans;
        const std::optional<double> perMonth = plan.pricePerMonth();
        return tile(planTitle(texts(), plan), [this, plan] { close(plan); })
            .leading(when(!isNarrow(), glyph(Icon::workspacePremium, Tone::warning)))
            .maxLines(2)
            .subtitle(perMonth ? t.perMonth(formatPrice(plan.currency, *perMonth)) : QString())
            .chip(when(isBest, tag(t.best(), Tone::success)))
            .trailing(tag(formatPrice(plan.currency, plan.price)))
            .chevron()
            .key(plan.id);
    }

    MinimumWait wait_{this};
    State<std::optional<Currency>> chosen_{this};
};

} // namespace

Task<std::optional<Plan>> showPlansDialog(Context context) {
    return showDialog<SubscriptionPlansDialog>(context);
}

} // namespace zz::ui
