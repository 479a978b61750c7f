#include "core/widget/kit.h"
#include "kit_fixture.h"

namespace zz::test {
namespace {

using namespace ui;
using testing::ElementsAre;
using testing::IsEmpty;
using OverlayTest = KitFixture;

class NameDialog : public Dialog<QString> {
public:
    explicit NameDialog(Dismissal dismissal) : dismissal_(dismissal) {}

    Dismissal dismissal() const override { return dismissal_; }
    Node build() override {
        return alertDialog("Name")
            .body({textField(name_, "New name").autofocus()})
            .actions({filledButton("Save", [this] { return save(); })});
    }

private:
    Task<> save() {
        if (co_await showConfirmationDialog(this, {.title = "Sure?"}))
            close(name_.text());
    }

    Dismissal dismissal_;
    TextInput name_;
};

TEST_F(OverlayTest, DialogsStackHoldTheFocusAndGiveItBack) {
    int opened = 0;
    window.show(column({filledButton("Open", [&] { ++opened; }).autofocus()}));
    const QPoint button = window.find("Open").mapTo(&window.host(), QPoint(10, 10));
    const auto name = showDialog<NameDialog>(window.host(), Dismissal::never);
    window.clickAt(button);
    window.type("Ada");
    window.press(Qt::Key_Tab);
    window.press(Qt::Key_Tab);
    EXPECT_EQ(window.focused(), "New name");

    window.click("Save");
    EXPECT_THAT(window.texts(), ElementsAre("Sure?", "Cancel", "OK"));
    window.press(Qt::Key_Escape);
    EXPECT_EQ(window.focused(), "Save");
    EXPECT_FALSE(name.isDone());

    window.click("Save");
    window.click("OK");
    EXPECT_EQ(await(name), "Ada");
    EXPECT_EQ(window.focused(), "Open");
    EXPECT_EQ(opened, 0);
}

TEST_F(OverlayTest, DismissalDecidesWhatClosesADialog) {
    window.show(label("page"));
    for (const auto& [dismissal, byClick, byEscape] :
         {std::tuple(Dismissal::escapeOrOutsideClick, true, true), std::tuple(Dismissal::escapeOnly, false, true),
          std::tuple(Dismissal::never, false, false)}) {
        const auto name = showDialog<NameDialog>(window.host(), dismissal);
        window.click("Name");
        EXPECT_FALSE(name.isDone());
        window.clickOutsideModal();
        EXPECT_EQ(name.isDone(), byClick);
        window.press(Qt::Key_Escape);
        EXPECT_EQ(name.isDone(), byEscape);
        EXPECT_EQ(window.hasModal(), !byEscape);
    }
}

TEST_F(OverlayTest, ALongChoiceOpensAtItsSelectionWhichDoesNothing) {
    QStringList options;
    for (int i = 0; i < 30; ++i)
        options += QString::number(i);
    window.show(label("page"));
    const auto choice = showChoiceDialog(window.host(), "Language", options, 28);
    EXPECT_FALSE(window.find("28").visibleRegion().isEmpty());
    window.click("28");
    EXPECT_FALSE(choice.isDone());
    window.click("1");
    EXPECT_EQ(await(choice), 1);
}

TEST_F(OverlayTest, MessagesOutlastPagesLieAboveModalsAndExpire) {
    const auto toasts = app.read(inAppNotificationControllerProvider);
    bool undone = false;
    window.show(label("first page"));
    toasts->showInfoToast("info");
    const auto error = toasts->showErrorToast("error");
    toasts->showActionToast("deleted", "Undo", [&] { undone = true; });
    window.show(column({label("second page")}));
    detach(showDialog<NameDialog>(window.host(), Dismissal::never));
    window.click("Undo");
    EXPECT_TRUE(undone);
    EXPECT_THAT(window.messages(), ElementsAre("info", "error"));

    app.clock.advance(3s);
    EXPECT_THAT(window.messages(), ElementsAre("error"));
    toasts->dismissToast(error);
    EXPECT_THAT(window.messages(), IsEmpty());
    EXPECT_EQ(app.clock.pendingTimers(), 0U);
}

TEST(Toasts, WithoutAWindowNothingIsShown) {
    const TestContainer app;
    EXPECT_EQ(app.read(inAppNotificationControllerProvider)->showInfoToast("lost"), std::nullopt);
}

} // namespace
} // namespace zz::test
