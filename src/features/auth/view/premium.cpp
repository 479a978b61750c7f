#include "features/auth/view/premium.h"

#include "core/widget/kit.h"

namespace zz::ui {
namespace {

Node benefitItem(Icon icon, const QString& title, const QString& message) {
    return row({glyph(icon, Tone::primary), column({label(title).bold(), caption(message)}).gap(0).expanded(),
                glyph(Icon::checkCircle, Tone::success, 18)})
        .gap(14);
}

class PremiumBenefitsDialog : public Dialog<> {
public:
    Node build() override {
        const auto& t = texts().premium.benefitsDialog;
        return alertDialog(t.title())
            .icon(Icon::workspacePremium, Tone::warning)
            .header(label(t.subtitle()).muted().centered())
            .body({benefitItem(Icon::speed, t.speedTitle(), t.speedMsg()),
                   benefitItem(Icon::language, t.serversTitle(), t.serversMsg()),
                   benefitItem(Icon::devices, t.devicesTitle(), t.devicesMsg()),
                   benefitItem(Icon::security, t.protectionTitle(), t.protectionMsg()),
                   benefitItem(Icon::block, t.noAdsTitle(), t.noAdsMsg()),
                   benefitItem(Icon::supportAgent, t.supportTitle(), t.supportMsg()),
                   benefitItem(Icon::creditCardOff, t.noSubscriptionTitle(), t.noSubscriptionMsg())})
            .actions({textButton(t.close(), [this] { close(); })});
    }
};

Node step(int number, const QString& text) {
    return row({stepMark(QString::number(number), Tone::warning), label(text).expanded()}).gap(12);
}

} // namespace

void showPremiumBenefitsDialog(Context context) {
    detach(showDialog<PremiumBenefitsDialog>(context));
}

Node PremiumSignUpCard(const Translations& t, bool isLoading, Action onRegister, Action onShowBenefits) {
    const auto& login = t.auth.login;
    return card({row({glyph(Icon::workspacePremium, Tone::warning), subheading(login.premiumTitle()).expanded()}),
                 label(login.premiumMsg()).muted(), step(1, login.premiumStep1()), step(2, login.premiumStep2()),
                 step(3, login.premiumStep3()),
                 tonalButton(login.register_(), std::move(onRegister)).icon(Icon::personAdd).enabled(!isLoading),
                 textButton(t.premium.benefitsBtn(), std::move(onShowBenefits)).icon(Icon::autoAwesome)})
        .border(Tone::warning);
}

} // namespace zz::ui
