#include "features/support/view/message_row.h"

#include "core/theme/painting.h"
#include "core/utils/byte_formatter.h"
#include "features/support/view/chat_pictures.h"

#include <QPainter>

namespace zz {
namespace {

using namespace ui;
using Kind = ChatMessage::Kind;
using Status = ChatMessage::Status;

constexpr qint64 dateHeaderPauseMs = 900'000;
constexpr qint64 groupPauseMs = 60'000;
constexpr double widestBubble = 0.72;

constexpr int dateHeaderHeight = 36;
constexpr int avatarSize = 32;
constexpr int bubbleRadius = 16;
constexpr QMargins bubblePadding{12, 8, 12, 6};
constexpr QSize pictureTile{220, 180};
constexpr int captionBarHeight = 28;
constexpr int fileBubbleWidth = 260;
constexpr int fileIconSize = 40;
constexpr int markSize = 14;
constexpr int ringSize = 24;
constexpr double dimming = 0.55;

constexpr TextFormat smallLine{.style = TextStyle::small, .maxLines = 1};

std::optional<qint64> pauseBetween(const ChatMessage& earlier, const ChatMessage& later) {
    return earlier.createdAt && later.createdAt ? std::optional(*later.createdAt - *earlier.createdAt) : std::nullopt;
}

bool formGroup(const ChatMessage* earlier, const ChatMessage* later) {
    return earlier && later && earlier->author.id == later->author.id &&
           pauseBetween(*earlier, *later).value_or(groupPauseMs) < groupPauseMs;
}

QString formatted(const ChatMessage& message, QStringView pattern) {
    return message.createdAt ? QLocale().toString(QDateTime::fromMSecsSinceEpoch(*message.createdAt), pattern)
                             : QString();
}

int widestContent(int listWidth) {
    return int(listWidth * widestBubble) - bubblePadding.left() - bubblePadding.right();
}

Icon markOf(Status status) {
    constexpr std::array marks{Icon::schedule, Icon::done, Icon::doneAll, Icon::errorOutline};
    return marks.at(size_t(status));
}

} // namespace

/// Works in left-to-right coordinates and mirrors each piece as it is painted.
class MessageRow::Painter {
public:
    void paintRow() const {
        if (row.hasDateHeader_) {
            text({area.left(), area.top() + gap::s, area.width(), dateHeaderHeight - gap::s},
                 formatted(message, u"dddd MMMM d"),
                 {.style = TextStyle::small, .bold = true, .maxLines = 1, .align = Align::center}, color(Tone::muted));
        }
        const QSize textSize = measure(message.text, area.width());
        QRect bubble(area.left() + avatarSize + gap::s, area.top() + row.topSpace(), bubbleWidth(textSize),
                     row.bubbleHeight(textSize));
        if (message.author.isOwn())
            bubble.moveRight(area.right() - gap::xs);
        else
            paintAuthor(bubble);
        message.kind == Kind::image ? paintPicture(bubble) : paintBubble(bubble, textSize);
    }

    const MessageRow& row;
    QPainter& painter;
    QRect area;
    Qt::LayoutDirection direction;
    const Translations& t;
    ChatPictures& pictures;
    const ChatMessage& message = row.message_;
    bool failed = message.status == Status::error;

private:
    QRect placed(const QRect& part) const { return mirrored(part, area, direction); }

    void text(const QRect& part, const QString& words, const TextFormat& format, const QColor& ink) const {
        paintText(painter, placed(part), words, format, ink, direction);
    }

    void icon(const QRect& part, Icon glyph, const QColor& ink, int size) const {
        paintIcon(painter, placed(part), glyph, ink, size);
    }

    void ring(const QRect& around, const QColor& ink) const {
        QRect part(0, 0, ringSize, ringSize);
        part.moveCenter(around.center());
        if (auto* widget = dynamic_cast<QWidget*>(painter.device()))
            paintRing(painter, *widget, placed(part), ink);
    }

    std::optional<QImage> load(const QString& uri, bool isLocal, QSize size) const {
        return pictures.picture(uri, isLocal, size * painter.device()->devicePixelRatio());
    }

    void fillWith(const QImage& image, const QRect& part, int radius) const {
        const QRect target = placed(part);
        QBrush brush(image);
        brush.setTransform(
            QTransform::fromTranslate(target.x(), target.y())
                .scale(double(target.width()) / image.width(), double(target.height()) / image.height()));
        painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
        painter.setPen(Qt::NoPen);
        painter.setBrush(brush);
        painter.drawRoundedRect(target, radius, radius);
    }

    /// The time, or the offer to try again.
    QString footerText() const { return failed ? t.support.chat.retry() : formatted(message, u"HH:mm"); }

    int footerWidth() const {
        return textWidth(footerText(), smallLine) + (message.author.isOwn() ? markSize + gap::xs : 0);
    }

    int bubbleWidth(QSize textSize) const {
        const int widest = int(area.width() * widestBubble);
        if (message.kind != Kind::text)
            return std::min(widest, message.kind == Kind::image ? pictureTile.width() : fileBubbleWidth);
        return std::min(widest,
                        std::max(textSize.width(), footerWidth()) + bubblePadding.left() + bubblePadding.right());
    }

    void paintAuthor(const QRect& bubble) const {
        const ChatAuthor& author = message.author;
        if (row.showsName()) {
            const int height = lineHeight(TextStyle::small);
            text({bubble.left() + gap::xs, bubble.top() - height, widestContent(area.width()), height},
                 author.firstName, smallLine, color(Tone::muted));
        }
        if (!row.closesGroup_)
            return;
        const QRect avatar(area.left(), bubble.bottom() + 1 - avatarSize, avatarSize, avatarSize);
        const auto image = author.imageUrl.isEmpty() ? std::nullopt : load(author.imageUrl, false, avatar.size());
        if (image && !image->isNull())
            return fillWith(*image, avatar, avatarSize / 2);
        paintBox(painter, placed(avatar), avatarSize, tint(Tone::primary));
        icon(avatar, Icon::supportAgent, color(Tone::primary), 20);
    }

    void paintBubble(const QRect& bubble, QSize textSize) const {
        const bool filled = message.author.isOwn() && !failed;
        const QColor fill = failed ? tint(Tone::error) : filled ? color(Tone::primary) : color(Role::raised);
        const QColor ink = filled ? onColor(Tone::primary) : color(Tone::normal);
        const QColor faint = filled ? withAlpha(ink, 0.8) : color(Tone::muted);
        paintBox(painter, placed(bubble), bubbleRadius, fill, failed ? color(Tone::error) : QColor());

        const QRect inside = bubble - bubblePadding;
        if (message.kind == Kind::text) {
            // As wide as it was measured, so that it breaks into the same lines.
            text({inside.left(), inside.top(), widestContent(area.width()), textSize.height()}, message.text, {}, ink);
        } else {
            paintFile(inside, ink, faint);
        }
        paintFooter(inside.adjusted(0, inside.height() - lineHeight(TextStyle::small), 0, 0),
                    failed ? color(Tone::error) : faint);
    }

    void paintFile(const QRect& inside, const QColor& ink, const QColor& faint) const {
        const QRect emblem(inside.topLeft(), QSize(fileIconSize, fileIconSize));
        paintBox(painter, placed(emblem), fileIconSize, withAlpha(ink, 0.12));
        icon(emblem, Icon::insertDriveFile, ink, glyphSize);
        const QRect name(emblem.right() + gap::s, emblem.top(), inside.right() - emblem.right() - gap::s,
                         fileIconSize / 2);
        text(name, message.fileName, {.bold = true, .maxLines = 1}, ink);
        text(name.translated(0, name.height()), ByteFormatter::size(message.fileSize),
             {.style = TextStyle::small, .maxLines = 1, .leftToRight = true}, faint);
    }

    void paintFooter(QRect line, const QColor& ink) const {
        if (message.author.isOwn()) {
            icon(line.adjusted(line.width() - markSize, 0, 0, 0), markOf(message.status), ink, markSize);
            line.setRight(line.right() - markSize - gap::xs);
        }
        text(line, footerText(), {.style = TextStyle::small, .maxLines = 1, .align = Align::end}, ink);
    }

    void paintPicture(const QRect& tile) const {
        const QColor shade = withAlpha(Qt::black, dimming);
        const QRect bar = tile.adjusted(0, tile.height() - captionBarHeight, 0, 0);
        const QRect above = tile.adjusted(0, 0, 0, -captionBarHeight);
        paintBox(painter, placed(tile), bubbleRadius, color(Role::raised));
        if (const auto image = load(message.uri, message.isLocal, pictureTile); !image)
            ring(above, color(Tone::primary));
        else if (image->isNull())
            icon(above, Icon::brokenImage, color(Tone::muted), fileIconSize);
        else
            fillWith(*image, tile, bubbleRadius);
        if (message.status == Status::sending) {
            paintBox(painter, placed(tile), bubbleRadius, shade);
            ring(above, Qt::white);
        }

        painter.save();
        painter.setClipRect(placed(bar), Qt::IntersectClip);
        paintBox(painter, placed(tile), bubbleRadius, failed ? color(Tone::error) : shade);
        painter.restore();
        const QColor ink = failed ? onColor(Tone::error) : QColor(Qt::white);
        const QRect line = bar.adjusted(bubblePadding.left(), 0, -bubblePadding.right(), 0);
        icon({line.topLeft(), QSize(markSize, line.height())}, Icon::attachFile, ink, markSize);
        text(line.adjusted(markSize + gap::xs, 0, -footerWidth() - gap::xs, 0), t.support.chat.attachment(), smallLine,
             ink);
        paintFooter(line, ink);
    }
};

MessageRow::MessageRow(const ChatMessage& message, const ChatMessage* earlier, const ChatMessage* later)
    : message_(message),
      hasDateHeader_(earlier ? pauseBetween(*earlier, message) > dateHeaderPauseMs : message.createdAt.has_value()),
      opensGroup_(!formGroup(earlier, &message)), closesGroup_(!formGroup(&message, later)) {}

QSize MessageRow::measure(const QString& text, int listWidth) {
    return textSize(text, {}, widestContent(listWidth));
}

bool MessageRow::showsName() const {
    return opensGroup_ && !message_.author.firstName.isEmpty();
}

int MessageRow::topSpace() const {
    return (hasDateHeader_ ? dateHeaderHeight : 0) + (opensGroup_ ? gap::s : 0) +
           (showsName() ? lineHeight(TextStyle::small) : 0);
}

int MessageRow::bubbleHeight(QSize textSize) const {
    if (message_.kind == Kind::image)
        return pictureTile.height();
    const int content = message_.kind == Kind::file ? fileIconSize : textSize.height();
    return bubblePadding.top() + content + lineHeight(TextStyle::small) + bubblePadding.bottom();
}

int MessageRow::height(QSize textSize) const {
    return topSpace() + bubbleHeight(textSize) + gap::xs;
}

void MessageRow::paint(QPainter& painter, const QRect& area, Qt::LayoutDirection direction, const Translations& t,
                       ChatPictures& pictures) const {
    painter.setClipRect(area, Qt::IntersectClip);
    Painter{*this, painter, area, direction, t, pictures}.paintRow();
}

QString MessageRow::spokenText(const Translations& t) const {
    const QString kind = message_.kind == Kind::image  ? t.support.chat.attachment()
                         : message_.kind == Kind::file ? t.support.chat.file()
                                                       : QString();
    // The marks beside the user's own messages say this to the eye.
    const std::array statuses{t.support.chat.sending(), t.support.chat.sent(), t.support.chat.delivered(),
                              t.support.chat.retry()};
    QStringList lines{message_.author.firstName,
                      message_.text,
                      kind,
                      message_.fileName,
                      formatted(message_, u"HH:mm"),
                      message_.author.isOwn() ? statuses.at(size_t(message_.status)) : QString()};
    lines.removeAll(QString());
    return lines.join('\n');
}

} // namespace zz
