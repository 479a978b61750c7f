#include "core/theme/icons.h"

#include <QImageReader>
#include <QPainter>

#include <gtest/gtest.h>

namespace zz::ui {
namespace {

/// Compared as the screen holds them, premultiplied, so that both sides are rounded alike.
QImage picture(int size) {
    return QPixmap::fromImage(QImageReader(QString(":/kit/logo-%1.png").arg(size)).read()).toImage();
}

QImage shown(const QIcon& icon, QSize size) {
    return icon.pixmap(size).toImage();
}

TEST(Icons, TheLogoOffersEveryPictureAndDrawsTheOneThatCoversTheSize) {
    const QIcon logo = appIcon();
    ASSERT_FALSE(logo.isNull());
    const QList<QSize> sizes{{16, 16}, {24, 24}, {32, 32}, {48, 48}, {64, 64}, {128, 128}, {256, 256}};
    EXPECT_EQ(logo.availableSizes(), sizes);
    EXPECT_TRUE(logo.availableSizes(QIcon::Disabled).isEmpty());

    // A picture of the very size is drawn as it is; any other comes from the next larger one.
    for (const QSize size : sizes)
        EXPECT_EQ(shown(logo, size), picture(size.width())) << size.width();
    const struct {
        QSize wanted;
        int source;
        QSize drawn;
    } cases[] = {
        {{96, 96}, 128, {96, 96}},
        {{20, 20}, 24, {20, 20}},
        {{8, 8}, 16, {8, 8}},
        // Never beyond the largest, and square within an oblong.
        {{400, 400}, 256, {256, 256}},
        {{96, 48}, 128, {48, 48}},
    };
    for (const auto& each : cases) {
        const QImage expected = QPixmap::fromImage(picture(each.source))
                                    .scaled(each.drawn, Qt::KeepAspectRatio, Qt::SmoothTransformation)
                                    .toImage();
        EXPECT_EQ(logo.actualSize(each.wanted), each.drawn) << each.wanted.width() << "x" << each.wanted.height();
        EXPECT_EQ(shown(logo, each.wanted), expected) << each.wanted.width() << "x" << each.wanted.height();
    }
}

TEST(Icons, PaintingCentresTheLogoAndTheTrayIconsAreApart) {
    QImage canvas(96, 64, QImage::Format_ARGB32_Premultiplied);
    canvas.fill(Qt::transparent);
    {
        QPainter painter(&canvas);
        appIcon().paint(&painter, canvas.rect());
    }
    EXPECT_EQ(canvas.copy(16, 0, 64, 64), picture(64).convertToFormat(QImage::Format_ARGB32_Premultiplied));
    QImage margin(16, 64, QImage::Format_ARGB32_Premultiplied);
    margin.fill(Qt::transparent);
    EXPECT_EQ(canvas.copy(0, 0, 16, 64), margin);

    const QImage disconnected = shown(trayIcon(TrayIconState::disconnected), {32, 32});
    EXPECT_NE(disconnected, shown(trayIcon(TrayIconState::connected), {32, 32}));
    EXPECT_NE(disconnected, shown(appIcon(), {32, 32}));
}

} // namespace
} // namespace zz::ui
