#include "support/ui/scene.h"

#include "support/environment.h"
#include "support/waiting.h"

#include <QDir>
#include <QFile>
#include <QPainter>

#include <vector>

namespace zz::test {
namespace {

QStringList savedNames;

QString folder() {
    return qEnvironmentVariable("ZZ_SCREENSHOTS");
}

/// English, German and Arabic, or the languages that ZZ_SCENE_LOCALES lists ("fr,ur"), which then only take the
/// smallest window.
std::vector<Variant> variants() {
    std::vector<Variant> result;
    const QString chosen = qEnvironmentVariable("ZZ_SCENE_LOCALES");
    if (chosen.isEmpty()) {
        for (const AppLocale locale : {AppLocale::en, AppLocale::de, AppLocale::ar}) {
            for (const QSize size : {ui::defaultWindowSize, ui::minimumWindowSize})
                result.push_back({locale, size});
        }
        return result;
    }
    for (const QString& name : chosen.split(',')) {
        const std::optional<AppLocale> locale = appLocaleByName(name.trimmed());
        if (!locale) {
            ADD_FAILURE() << "ZZ_SCENE_LOCALES names no locale: " << name.toStdString();
            continue;
        }
        result.push_back({*locale, ui::minimumWindowSize});
    }
    return result;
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
    // A scene of another size has no such pictures.
    if (!QFile::exists(rows[0][0]))
        return;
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
    for (const Variant& variant : variants()) {
        SCOPED_TRACE(languageCode(variant.locale).toStdString() + ", " + std::to_string(variant.size.width()) +
                     " wide");
        const TemporaryHome home;
        scene(variant);
        settleBackground();
    }
    savedNames.removeDuplicates();
    // The sheet shows the usual six; chosen languages have only their own pictures.
    if (qEnvironmentVariableIsEmpty("ZZ_SCENE_LOCALES")) {
        for (const QString& name : savedNames)
            saveSheet(name);
    }
    savedNames.clear();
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
