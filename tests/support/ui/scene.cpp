#include "support/ui/scene.h"

#include "support/environment.h"
#include "support/waiting.h"

#include <QDir>
#include <QPainter>

namespace zz::test {
namespace {

QStringList savedNames;

QString folder() {
    return qEnvironmentVariable("ZZ_SCREENSHOTS");
}

QString pathOf(const QString& name, const QString& theme, QSize size, AppLocale locale) {
    return QString("%1/%2-%3-%4x%5-%6.png")
        .arg(folder(), name, theme, QString::number(size.width()), QString::number(size.height()),
             languageCode(locale));
}

/// Half of the variants on one picture, for a look at a glance.
void saveSheet(const QString& name) {
    using enum AppLocale;
    constexpr QSize wide = ui::defaultWindowSize;
    constexpr QSize narrow = ui::minimumWindowSize;
    const QStringList rows[] = {
        {pathOf(name, "dark", wide, en), pathOf(name, "light", narrow, de), pathOf(name, "dark", narrow, ar)},
        {pathOf(name, "light", wide, ar), pathOf(name, "dark", narrow, de), pathOf(name, "light", narrow, en)}};
    QImage sheet(wide.width() + 2 * (narrow.width() + ui::gap::s), 2 * wide.height() + ui::gap::s,
                 QImage::Format_RGB32);
    sheet.fill(Qt::gray);
    QPainter painter(&sheet);
    int y = 0;
    for (const QStringList& row : rows) {
        int x = 0;
        for (const QString& path : row) {
            const QSize size = x == 0 ? wide : narrow;
            painter.drawImage(QRect({x, y}, size), QImage(path));
            x += size.width() + ui::gap::s;
        }
        y += wide.height() + ui::gap::s;
    }
    painter.end();
    EXPECT_TRUE(sheet.save(folder() + '/' + name + ".png"));
}

} // namespace

void runScene(const std::function<void(const Variant&)>& scene) {
    for (const AppLocale locale : {AppLocale::en, AppLocale::de, AppLocale::ar}) {
        for (const QSize size : {ui::defaultWindowSize, ui::minimumWindowSize}) {
            SCOPED_TRACE(languageCode(locale).toStdString() + ", " + std::to_string(size.width()) + " wide");
            const TemporaryHome home;
            scene({locale, size});
            settleBackground();
        }
    }
    savedNames.removeDuplicates();
    for (const QString& name : std::exchange(savedNames, {}))
        saveSheet(name);
}

void saveScreenshots(const QString& name, ui::AppHost& host) {
    if (folder().isEmpty())
        return;
    QDir().mkpath(folder());
    savedNames.append(name);
    for (const auto& [mode, theme] : {std::pair(AppThemeMode::light, "light"), std::pair(AppThemeMode::dark, "dark")}) {
        host.setThemeMode(mode);
        settle();
        EXPECT_TRUE(host.grab().save(pathOf(name, theme, host.size(), host.texts().locale())));
    }
}

} // namespace zz::test
