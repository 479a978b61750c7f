#include "features/auth/view/payment_method_dialog.h"

#include "core/appwrite/appwrite_error_text.h"
#include "core/localization/locale_preferences.h"
#include "core/preferences/config_options.h"
#include "core/widget/kit.h"
#include "features/auth/notifier/offers.h"
#include "features/auth/view/account_elements.h"

#include <QHash>

namespace zz::ui {
namespace {

struct MethodTexts {
    QString title;
    QString subtitle;
};

MethodTexts textsOf(const PaymentMethod& method, const Translations& translations) {
    const auto& t = translations.account.payment;
    if (method.id == "sbp")
        return {t.sbpTitle(), t.sbpSubtitle()};
    if (method.id == "all")
        return {t.allTitle(), t.allSubtitle()};
    if (method.id == "crypto")
        return {t.cryptoTitle(), t.cryptoSubtitle()};
    return {method.title.value_or(method.id), method.subtitle.value_or(QString())};
}

Icon iconOf(const PaymentMethod& method) {
    static const QHash<QString, Icon> icons{{"qr", Icon::qrCodeScanner}, {"wallet", Icon::accountBalanceWallet},
                                            {"card", Icon::creditCard},  {"bank", Icon::accountBalance},
                                            {"phone", Icon::smartphone}, {"crypto", Icon::currencyBitcoin}};
    return icons.value(method.icon.value_or(QString()), Icon::payment);
}

class PaymentMethodDialog : public Dialog<PaymentMethod> {
public:
    explicit PaymentMethodDialog(Currency currency) : currency_(currency) {}

    Node build() override {
        return alertDialog(texts().account.paymentMethod())
            .centered()
            .body({content()})
            .actions({textButton(texts().account.cancel(), [this] { dismiss(); })});
    }

private:
    Node content() {
        const auto state = watch(paymentMethodsProvider);
        if (state.hasError())
            return label(appwriteErrorText(state.error(), texts())).centered();
        if (!state.hasValue())
            return waitingBody();
        const QList<PaymentMethod> methods = visiblePaymentMethods(
            state.value(), currency_, watch(localePreferencesProvider), watch(ConfigOptions::region));
        if (methods.isEmpty())
            return label(texts().account.payment.methodsUnavailable()).centered();
        return column({each(methods, [this](const PaymentMethod& method) { return methodCard(method); })});
    }

    Node methodCard(const PaymentMethod& method) {
        const MethodTexts shown = textsOf(method, texts());
        return tile(shown.title, [this, method] { close(method); })
            .leading(glyph(iconOf(method), Tone::primary))
            .subtitle(shown.subtitle)
            .bold()
            .raised()
            .chevron()
            .key(method.id);
    }

    Currency currency_;
};

} // namespace

Task<std::optional<PaymentMethod>> showPaymentMethodDialog(Context context, Currency currency) {
    return showDialog<PaymentMethodDialog>(context, currency);
}

Task<bool> showPaymentNoticeDialog(Context context) {
    const auto& t = context.host().texts().account;
    return showConfirmationDialog(context, {.title = t.payment.cryptoNoticeTitle(),
                                            .message = t.payment.cryptoNoticeBody(),
                                            .confirm = t.payment.cryptoNoticeProceed(),
                                            .cancel = t.cancel(),
                                            .icon = Icon::infoOutline,
                                            .focusConfirm = true});
}

} // namespace zz::ui
