#pragma once
/// The root of the UI, and usually the window itself: the content, the modals above it and the messages above those.
/// It holds the locale and theme in force and steers the keyboard focus.

#include "core/localization/translations.h"
#include "core/state/scope.h"
#include "core/widget/kit_words.h"
#include "core/widget/modal_layer.h"

namespace zz::ui {

inline constexpr QSize defaultWindowSize{868, 668};
inline constexpr QSize minimumWindowSize{368, 568};

class AppHost : public Panel<> {
public:
    /// Starts with the boot texts and `theme`. The state container must outlive the host.
    explicit AppHost(Scope scope, AppThemeMode theme = AppThemeMode::dark, QWidget* parent = nullptr);
    ~AppHost() override;

    /// The host that `widget` lies in.
    static AppHost* of(const QWidget& widget);

    /// Takes effect in a later turn, like every change of the tree.
    void setContent(Node content);

    /// From now on the stored locale and theme mode rule. Call it once the preferences are loaded.
    void followPreferences();
    void setAppLocale(AppLocale locale);
    void setThemeMode(AppThemeMode mode);

    const Scope& scope() const { return scope_; }
    const Translations& texts() const { return texts_; }
    const KitWords& words() const { return words_; }
    bool isNarrow() const { return width() < narrowWidth; }

    /// Shows `modal` above the others until `closeModal`. Pages use `showDialog`.
    int openModal(Modal modal);
    void closeModal(int id);
    /// Null when there is none.
    QWidget* topModal() const;
    bool isCovered(const QWidget& widget) const;
    /// Where the toasts and snack bars are.
    QWidget* messageArea() const;

    QSize sizeHint() const override { return defaultWindowSize; }
    bool hasHeightForWidth() const override { return false; }
    int heightForWidth(int) const override { return -1; }

protected:
    void arrange() override;
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool focusNextPrevChild(bool next) override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent*) override;

private:
    struct OpenModal {
        int id = 0;
        Modal modal;
        QPointer<QWidget> layer;
        QPointer<QWidget> focusOnClose;
        bool closed = false;
    };

    void scheduleRebuild();
    void rebuild();
    QPointer<QWidget> dropClosedModals();
    Node layerFor(const OpenModal& open);
    QWidget& focusScope();
    void revealFocused(QWidget* focused);
    void scrollByPages(int pages);

    Scope scope_;
    Translations texts_;
    KitWords words_;
    AppThemeMode theme_;
    Node content_;
    std::vector<OpenModal> modals_;
    int lastModalId_ = 0;
    bool rebuildPending_ = false;
    bool builtNarrow_ = false;
    Subscription localeWatch_;
    Subscription themeWatch_;
};

} // namespace zz::ui
