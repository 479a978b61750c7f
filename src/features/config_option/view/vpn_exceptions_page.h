/// The two lists of the user's own routing: what always goes through the VPN, and what always goes direct.
#pragma once

#include "core/preferences/preferences_notifier.h"
#include "core/widget/text_field.h"
#include "core/widget/view.h"

namespace zz {

class VpnExceptionsPage final : public ui::View {
public:
    ui::Node build() override;

private:
    ui::Node entries(const PreferenceProvider<QStringList>& list, const QString& heading);
    /// An entry lives in one list at most.
    Task<> add(const PreferenceProvider<QStringList>* list);
    Task<> remove(const PreferenceProvider<QStringList>* list, QString entry);

    ui::TextInput entry_;
    ui::State<QString> error_{this};
};

} // namespace zz
