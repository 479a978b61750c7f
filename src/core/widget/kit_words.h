#pragma once
/// The few words that belong to the toolkit rather than to the app's texts.

#include "core/localization/app_locale.h"

namespace zz::ui {

struct KitWords {
    QString ok;
    QString cancel;
    QString back;
    QString menu;
    QString more;
    QString showPassword;
    QString hidePassword;
};

KitWords kitWords(AppLocale locale);

} // namespace zz::ui
