#include "core/localization/locale_preferences.h"
#include "core/preferences/preferences_provider.h"
#include "core/theme/theme_preferences.h"
#include "core/widget/kit.h"
#include "kit_fixture.h"
#include "platform/registry.h"

#include <QAbstractScrollArea>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QtTest/qtestmouse.h>

#include <set>

namespace zz::test {
namespace {

using namespace ui;
using testing::ElementsAre;
using ViewTest = KitFixture;

const StateProvider<int> countProvider("count", 0);

TEST_F(ViewTest, InputAndFocusSurviveNewSiblingsAndAChangeOfLocale) {
    const TextInput email;
    show([&](View& view) {
        return column({when(view.watch(countProvider) > 0, label("new")), textField(email, view.words().menu),
                       label("typed " + email.text())});
    });
    window.fill("Menu", "a@ü");
    const QWidget* field = &window.find("Menu");
    app.set(countProvider, 1);
    await(app.notifier(localePreferencesProvider).changeLocale(AppLocale::ar));
    window.type("!");

    EXPECT_THAT(window.texts(), ElementsAre("new", "القائمة", "typed a@ü!"));
    EXPECT_EQ(&window.find("القائمة"), field);
    EXPECT_TRUE(field->isRightToLeft());
    EXPECT_EQ(field->locale(), toQLocale(AppLocale::ar));
}

TEST_F(ViewTest, RowsMirrorForRightToLeft) {
    show([](View&) { return row({label("first"), label("second")}); });
    EXPECT_LT(window.find("first").x(), window.find("second").x());
    window.host().setAppLocale(AppLocale::fa);
    EXPECT_GT(window.find("first").x(), window.find("second").x());
}

TEST_F(ViewTest, AViewThatLeftNeitherResumesNorKeepsItsProviders) {
    static const StateProvider<int> temporary("temporary", 0, Lifetime::autoDispose);
    struct Waiter : View {
        void setProps(Task<> task, bool* flag) { detach(wait(task, flag)); }
        Task<> wait(Task<> task, bool* flag) {
            co_await task;
            *flag = true;
        }
        Node build() override { return label(QString::number(watch(temporary))); }
    };
    const Completer<> reply;
    bool resumed = false;
    window.show(view<Waiter>(reply.task(), &resumed));
    EXPECT_TRUE(app.exists(temporary));
    window.show(label("next"));
    reply.complete();
    settle();
    EXPECT_FALSE(resumed);
    EXPECT_FALSE(app.exists(temporary));
}

TEST_F(ViewTest, ABuildThatThrowsIsReportedAndShowsAMessage) {
    int reports = 0;
    setUnhandledErrorHandler([&](const QString&, const ErrorPtr&) { ++reports; });
    show([](View&) -> Node { throw Error("broken"); });
    EXPECT_THAT(window.texts(), ElementsAre(window.t().failure.unexpected()));
    EXPECT_EQ(reports, 1);
}

TEST_F(ViewTest, TheKeyboardVisitsUsableControlsInReadingOrderAndScrollsToThem) {
    QStringList pressed;
    const TextInput input;
    const auto button = [&](const QString& name) { return filledButton(name, [&pressed, name] { pressed += name; }); };
    show([&](View& view) {
        return page({}, {button("last").focusOrder(1), when(view.watch(countProvider) > 0, button("late")),
                         textField(input, "secret").password(), button("off").enabled(false), tile("inert"),
                         button("busy").busy(true), space(2000), button("far")});
    });
    app.set(countProvider, 1);
    QStringList visited;
    for (const Qt::Key key : {Qt::Key_Tab, Qt::Key_Down, Qt::Key_Return, Qt::Key_Down}) {
        window.press(key);
        visited += window.focused();
    }
    EXPECT_THAT(visited, ElementsAre("late", "secret", "busy", "far"));
    EXPECT_FALSE(window.find("far").visibleRegion().isEmpty());

    for (const Qt::Key key : {Qt::Key_Space, Qt::Key_Up, Qt::Key_Return, Qt::Key_Tab, Qt::Key_Tab, Qt::Key_Enter})
        window.press(key);
    EXPECT_THAT(pressed, ElementsAre("far", "last"));
}

TEST_F(ViewTest, ASecondEnterDoesNotPressTheNeighbourOfAControlThatWent) {
    bool neighbour = false;
    show([&](View& view) {
        return column(
            {when(view.watch(countProvider) == 0, filledButton("once", [&] { app.set(countProvider, 1); }).autofocus()),
             filledButton("delete", [&] { neighbour = true; })});
    });
    window.press(Qt::Key_Return);
    window.press(Qt::Key_Return);
    EXPECT_THAT(window.texts(), ElementsAre("delete"));
    EXPECT_FALSE(neighbour);
}

TEST_F(ViewTest, FieldsFilterRevealAndSubmit) {
    const TextInput port, password, draft;
    QString sent;
    show([&](View&) {
        return column({textField(port, "port").digitsOnly(), textField(password, "password").password(),
                       CustomTextFormField(draft, "draft").multiline().onSubmitted([&] {
                           sent = draft.text();
                           draft.clear();
                       })});
    });
    static_cast<QLineEdit&>(window.find("port")).insert("80 8x0\n");
    EXPECT_EQ(port.text(), "8080");

    window.fill("password", "ab");
    const auto& secret = static_cast<QLineEdit&>(window.find("password"));
    EXPECT_EQ(secret.displayText(), "••");
    window.click("Show password");
    EXPECT_EQ(secret.displayText(), "ab");

    const int oneLine = window.find("draft").height();
    window.fill("draft", "a");
    window.press(Qt::Key_Return, Qt::ShiftModifier);
    window.type("b");
    EXPECT_GT(window.find("draft").height(), oneLine);
    window.press(Qt::Key_Return);
    EXPECT_EQ(sent, "a\nb");
    EXPECT_EQ(window.valueOf("draft"), "");
}

// The mean x of the pixels that differ from the top left one.
double inkCentre(QWidget& widget) {
    const QImage image = widget.grab().toImage();
    const QRgb background = image.pixel(0, 0);
    double sum = 0;
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != background) {
                sum += x;
                ++count;
            }
    return count ? sum / count : -1;
}

TEST_F(ViewTest, AMultiLineFieldStartsAtTheSideItsPageReadsFrom) {
    for (const auto [locale, atRight] : {std::pair{AppLocale::en, false}, {AppLocale::ar, true}}) {
        SCOPED_TRACE(toQLocale(locale).name().toStdString());
        window.host().setAppLocale(locale);
        const TextInput draft;
        show([&](View&) { return CustomTextFormField(draft, "draft").multiline(); });
        auto& area = static_cast<QPlainTextEdit&>(window.find("draft"));
        const auto side = [&](double x) { return x > area.viewport()->width() / 2.0; };
        EXPECT_EQ(side(inkCentre(*area.viewport())), atRight) << "placeholder";

        area.setFocus();
        EXPECT_EQ(side(area.cursorRect().center().x()), atRight) << "empty";
        EXPECT_TRUE(area.viewport()->rect().contains(area.cursorRect())) << "cursor shown";
        window.type("ab");
        const int end = area.cursorRect().x();
        window.press(Qt::Key_Home);
        // Latin keeps its order whichever way the page reads.
        EXPECT_LT(area.cursorRect().x(), end);
        EXPECT_EQ(side(end), atRight) << "typed";
    }
}

TEST_F(ViewTest, ASwitchMovesOnlyWhenItsStateDoes) {
    bool accepts = false;
    show([&](View& view) {
        return column({switchTile("switch", view.watch(countProvider) == 1,
                                  [&](bool on) { app.set(countProvider, on && accepts ? 1 : 0); })});
    });
    window.click("switch");
    EXPECT_FALSE(window.isChecked("switch"));
    accepts = true;
    window.click("switch");
    EXPECT_TRUE(window.isChecked("switch"));
}

TEST_F(ViewTest, DropDownsAndSlidersReportTheChoice) {
    double value = 1;
    show([&](View& view) {
        return column({dropDown("level", {"all", "warn"}, view.watch(countProvider),
                                [&](int index) { app.set(countProvider, index); }),
                       slider({"minutes", value, 1, 60, 60, "", [&](double next) { value = next; }})});
    });
    window.click("all");
    window.press(Qt::Key_Down);
    window.press(Qt::Key_Return);
    EXPECT_THAT(window.texts(), ElementsAre("warn", "minutes"));

    window.press(Qt::Key_Tab);
    window.press(Qt::Key_Right);
    EXPECT_DOUBLE_EQ(value, 1 + 59.0 / 60);
    window.click("minutes");
    EXPECT_DOUBLE_EQ(value, 30.5);
}

TEST_F(ViewTest, ALongListAsksOnlyForRowsInViewAndKeepsItsPlace) {
    std::set<int> asked;
    int chosen = -1;
    const auto rowAt = [&](int index) {
        asked.insert(index);
        return ListRow{.title = QString::number(index)};
    };
    show([&](View& view) {
        return page({},
                    {itemList("list", 5000 + view.watch(countProvider), rowAt).onPressed([&](int i) { chosen = i; })});
    });
    window.host().grab();
    EXPECT_LT(asked.size(), 30U);

    window.click("4000");
    EXPECT_EQ(chosen, 4000);
    app.set(countProvider, -10);
    window.press(Qt::Key_Down);
    window.press(Qt::Key_Return);
    EXPECT_EQ(chosen, 4001);
}

TEST_F(ViewTest, AListFromTheBottomShowsItsLastRowThere) {
    std::map<int, int> bottoms;
    const RowDelegate rows{.text = [](int) { return "row"; },
                           .height = [](int row, int) { return 30 + row % 3; },
                           .paint = [&](QPainter&, const QRect& area, int row, auto) { bottoms[row] = area.bottom(); }};
    show([&](View& view) { return page({}, {paintedList("log", 2 + view.watch(countProvider), rows).fromBottom()}); });
    for (const int added : {0, 200, 201, 3}) {
        app.set(countProvider, added);
        const auto& list = static_cast<QAbstractScrollArea&>(window.find("log"));
        bottoms.clear();
        window.host().grab();
        EXPECT_EQ(bottoms[added + 1], list.viewport()->height() - 1) << added;
        EXPECT_EQ(list.viewport()->geometry().bottom(), list.height() - 1) << added;
    }
}

TEST_F(ViewTest, AnAnimationAsksForFramesOnlyWhileItIsShown) {
    struct Spinner : QWidget {
        using QWidget::QWidget;
        void paintEvent(QPaintEvent*) override { frames += cyclePhase(*this, 1s) >= 0; }
        int frames = 0;
    };
    setMotionEnabled(true);
    window.show(pageStack({custom<Spinner>().key("below")}));
    const auto& below = static_cast<Spinner&>(window.find("#below"));
    waitUntil([&] { return below.frames > 3; });

    window.show(pageStack({custom<Spinner>().key("below"), custom<Spinner>().key("above")}));
    const int frames = below.frames;
    const auto& above = static_cast<Spinner&>(window.find("#above"));
    waitUntil([&] { return above.frames > 3; });
    EXPECT_EQ(below.frames, frames);
}

TEST_F(ViewTest, TheThemeModeIsAppliedAndStored) {
    const auto background = [&] { return window.host().grab().toImage().pixelColor(1, 1).name(); };
    const auto store = app.read(sharedPreferencesProvider).value();
    EXPECT_EQ(background(), "#111318");
    for (const auto& [mode, name, shade] :
         {std::tuple(AppThemeMode::light, "light", "#f5f6fa"), std::tuple(AppThemeMode::black, "black", "#000000")}) {
        await(app.notifier(themePreferencesProvider).changeThemeMode(mode));
        EXPECT_EQ(background(), shade);
        EXPECT_EQ(store->getString("theme_mode"), name);
        EXPECT_EQ(storedThemeMode(*store), mode);
    }
    await(store->setInt("theme_mode", 1));
    EXPECT_EQ(storedThemeMode(*store), AppThemeMode::dark);
}

TEST_F(ViewTest, TheSystemModeFollowsWindows) {
    const platform::RegistryKey key{platform::RegistryRoot::currentUser,
                                    R"(Software\Microsoft\Windows\CurrentVersion\Themes\Personalize)"};
    window.host().setThemeMode(AppThemeMode::system);
    for (const bool dark : {true, false}) {
        platform::writeRegistryNumber(key, "AppsUseLightTheme", dark ? 0 : 1);
        QEvent activated(QEvent::WindowActivate);
        QCoreApplication::sendEvent(&window.host(), &activated);
        EXPECT_EQ(isDarkTheme(), dark);
    }
}

TEST_F(ViewTest, APageIsPulledOnlyFromItsTopAndScrollsByWheelAndKeys) {
    int pulls = 0;
    window.show(page({}, {label("top"), space(2000)}).onPull([&] { ++pulls; }, false));
    QWindow* surface = window.host().windowHandle();
    const QPoint start(400, 100);
    const auto drag = [&](int distance) {
        QTest::mousePress(surface, Qt::LeftButton, {}, start);
        QTest::mouseRelease(surface, Qt::LeftButton, {}, start + QPoint(0, distance));
    };
    drag(10);
    drag(100);
    QWheelEvent wheel(start, surface->mapToGlobal(start), {}, {0, -120}, Qt::NoButton, {}, Qt::NoScrollPhase, false);
    QSpontaneKeyEvent::setSpontaneous(&wheel); // only those travel up to a parent
    qApp->notify(surface, &wheel);
    EXPECT_TRUE(window.find("top").visibleRegion().isEmpty());
    drag(100);
    EXPECT_EQ(pulls, 1);
    window.press(Qt::Key_PageUp);
    EXPECT_FALSE(window.find("top").visibleRegion().isEmpty());
}

TEST_F(ViewTest, TheAuditFindsWhatIsClippedBrokenOrUnnamed) {
    const QString words = "several words that need several lines";
    window.show(column({label(words).width(80), label(words).width(80).maxLines(1)}));
    EXPECT_THAT(window.audit(), testing::IsEmpty());

    window.show(column({label(words).width(80).height(20), label("Verbindungsmodus").width(50),
                        iconButton(Icon::add, "", [] {}), space(2000), label("below")}));
    EXPECT_THAT(window.audit(),
                ElementsAre("clipped: \"" + words + '"', "broken inside a word: \"Verbindungsmodus\"",
                            testing::Truly([](const QString& fault) { return fault.contains("has no name"); }),
                            "clipped: \"below\""));
}

TEST_F(ViewTest, TheReachFindsWhatNoScrollingBringsWhollyIntoTheWindowOrOntoTheScreen) {
    const auto startsWith = [](const QString& start) {
        return testing::Truly([start](const QString& fault) { return fault.startsWith(start); });
    };
    window.show(page({}, {label("top"), space(2000), textButton("below", [] {})}));
    EXPECT_GT(window.overflow(), 0);
    EXPECT_THAT(window.outOfReach(), testing::IsEmpty());
    const QRect lowScreen = window.host().geometry().adjusted(0, 0, 0, -100);
    EXPECT_THAT(window.outOfReach(lowScreen), ElementsAre(startsWith("out of reach: \"below\"")));

    window.show(column({label("top"), space(2000), label("below")}));
    EXPECT_EQ(window.overflow(), 0);
    EXPECT_THAT(window.outOfReach(), ElementsAre(startsWith("out of reach: \"below\", 0x0 of")));
}

} // namespace
} // namespace zz::test
