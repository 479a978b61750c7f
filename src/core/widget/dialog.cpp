#include "core/widget/dialog.h"

#include "core/widget/button.h"
#include "core/widget/label.h"
#include "core/widget/layout.h"
#include "core/widget/tile.h"

#include <algorithm>

namespace zz::ui {
namespace {

constexpr int sidePadding = 22;
/// Paragraphs and lists are hard to read when centred.
constexpr int longestCentredMessage = 140;

bool showsAnything(const Nodes& nodes) {
    return std::ranges::any_of(nodes, [](const Node& node) {
        return !node.isEmpty() && (node.recipe()->type || showsAnything(node.recipe()->members));
    });
}

class MessageDialog : public Dialog<> {
public:
    explicit MessageDialog(CustomAlertDialog alert) : alert_(std::move(alert)) {}

    Node build() override {
        return alertDialog(alert_.title)
            .icon(alert_.icon, alert_.tone)
            .message(alert_.message)
            .actions({filledButton(words().ok, [this] { close(); }).autofocus()});
    }

private:
    CustomAlertDialog alert_;
};

class ConfirmationDialog : public Dialog<bool> {
public:
    explicit ConfirmationDialog(Confirmation asked) : asked_(std::move(asked)) {}

    Node build() override {
        const QString cancel = asked_.cancel.isEmpty() ? words().cancel : asked_.cancel;
        const QString confirm = asked_.confirm.isEmpty() ? words().ok : asked_.confirm;
        return alertDialog(asked_.title)
            .icon(asked_.icon, asked_.tone)
            .message(asked_.message)
            .actions({textButton(cancel, [this] { close(false); }).autofocus(!asked_.focusConfirm),
                      filledButton(confirm, [this] { close(true); }).tone(asked_.tone).autofocus(asked_.focusConfirm)});
    }

private:
    Confirmation asked_;
};

class ChoiceDialog : public Dialog<int> {
public:
    ChoiceDialog(QString title, QStringList options, int selected)
        : title_(std::move(title)), options_(std::move(options)), selected_(selected) {}

    Node build() override {
        Nodes rows;
        for (int i = 0; i < options_.size(); ++i)
            rows.push_back(radioTile(options_[i], i == selected_, [this, i] { close(i); }).autofocus(i == selected_));
        return alertDialog(title_).tiles(std::move(rows));
    }

private:
    QString title_;
    QStringList options_;
    int selected_;
};

} // namespace

Node AlertDialog::toNode() const {
    const bool hasIcon = icon_ != Icon::none;
    Label title = heading(title_).expanded();
    Label message = label(message_).muted();
    if (hasIcon || centered_)
        title.centered();
    if ((hasIcon || centered_) && message_.size() <= longestCentredMessage && !message_.contains(u'\n'))
        message.centered();
    const Nodes top{when(hasIcon, emblem(icon_, iconTone_, 56)), when(!title_.isEmpty(), row({title, trailing_})),
                    header_};
    const Nodes body{when(!message_.isEmpty(), message), group(body_)};
    const Node scrolled = column({when(showsAnything(body), column(body).gap(12).padding(sidePadding, 0)),
                                  when(showsAnything(tiles_), column(tiles_).gap(0).padding(gap::s + focusMargin, 0))});
    const bool hasActions = showsAnything(actions_);
    return column({when(showsAnything(top), column(top).gap(12).padding(sidePadding, 0)), scroll(scrolled).expanded(),
                   when(hasActions,
                        row(actions_).gap(gap::xs).justify(Align::end).orColumn().padding(gap::m, gap::xs, gap::m, 0))})
        .gap(12)
        .padding(0, sidePadding, 0, hasActions || showsAnything(tiles_) ? 14 : sidePadding);
}

void DialogBase::dismiss() {
    // In this order, so that whoever awaits the dialog resumes once it is gone and the focus is back.
    host().closeModal(modalId_);
    std::exchange(onClosed_, {})();
}

void DialogBase::open(AppHost& host, std::unique_ptr<DialogBase> dialog, Action onClosed) {
    DialogBase& self = *dialog;
    const auto dismissIf = [dialog = QPointer(&self)](Dismissal atMost) {
        return [=] {
            if (dialog && dialog->isMounted() && dialog->dismissal() <= atMost)
                dialog->dismiss();
        };
    };
    const auto waiting = std::make_shared<std::unique_ptr<View>>(std::move(dialog));
    self.onClosed_ = std::move(onClosed);
    self.modalId_ = host.openModal({.content = viewNode(typeid(DialogBase), [waiting] { return std::move(*waiting); }),
                                    .onEscape = dismissIf(Dismissal::escapeOnly),
                                    .onOutsideClick = dismissIf(Dismissal::escapeOrOutsideClick)});
}

Task<> CustomAlertDialog::show(Context context) const {
    co_await showDialog<MessageDialog>(context, *this);
}

Task<bool> showConfirmationDialog(Context context, Confirmation confirmation) {
    co_return (co_await showDialog<ConfirmationDialog>(context, std::move(confirmation))).value_or(false);
}

Task<std::optional<int>> showChoiceDialog(Context context, QString title, QStringList options, int selected) {
    return showDialog<ChoiceDialog>(context, std::move(title), std::move(options), selected);
}

} // namespace zz::ui
