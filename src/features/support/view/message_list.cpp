#include "features/support/view/message_list.h"

#include "core/widget/list.h"

#include <QDeadlineTimer>

namespace zz {
namespace {

/// More than the tallest window shows.
constexpr int rowsMeasuredAtOnce = 40;
/// The rest are measured in turns this long, since a long text may take a millisecond.
constexpr auto measuringTurn = 4ms;

} // namespace

void MessageList::setProps(QList<ChatMessage> messages, ui::Handler<ChatMessage> onTap) {
    messages_ = std::move(messages);
    onTap_ = std::move(onTap);
}

void MessageList::init() {
    pictures_.emplace(clock(), [this] { rebuild(); });
    nextSlice_.setSingleShot(true);
    connect(&nextSlice_, &QTimer::timeout, this, &MessageList::measureSlice);
}

ui::Node MessageList::build() {
    // The list's widget outlives this view by a turn.
    const auto has = [this, lives = Guard(this)](int row) { return lives && messageAt(row); };
    const ui::RowDelegate delegate{
        .text = [=, this](int row) { return has(row) ? rowAt(row).spokenText(texts()) : QString(); },
        .height = [=, this](int row, int width) { return has(row) ? heightOf(row, width) : 0; },
        .paint =
            [=, this](QPainter& painter, const QRect& area, int row, Qt::LayoutDirection direction) {
                if (has(row))
                    rowAt(row).paint(painter, area, direction, texts(), *pictures_);
            }};
    return ui::paintedList(texts().support.title(), int(messages_.size()), delegate)
        .fromBottom()
        .onPressed([=, this](int row) {
            if (has(row))
                onTap_(*messageAt(row));
        });
}

const ChatMessage* MessageList::messageAt(int row) const {
    return row >= 0 && row < messages_.size() ? &messages_[messages_.size() - 1 - row] : nullptr;
}

MessageRow MessageList::rowAt(int row) const {
    return {*messageAt(row), messageAt(row - 1), messageAt(row + 1)};
}

int MessageList::heightOf(int row, int width) {
    width_ = width;
    const QString& text = messageAt(row)->text;
    if (row >= messages_.size() - rowsMeasuredAtOnce)
        return rowAt(row).height(measured(text));
    const Measure known = measures_.value(text, {.size = {0, ui::lineHeight(ui::TextStyle::body)}});
    if (known.listWidth != width && !nextSlice_.isActive())
        nextSlice_.start(0);
    return rowAt(row).height(known.size);
}

QSize MessageList::measured(const QString& text) {
    Measure& measure = measures_[text];
    if (measure.listWidth != width_)
        measure = {width_, MessageRow::measure(text, width_)};
    return measure.size;
}

void MessageList::measureSlice() {
    const QDeadlineTimer turn(measuringTurn);
    for (const ChatMessage& message : std::as_const(messages_)) {
        if (measures_.value(message.text).listWidth == width_)
            continue;
        if (turn.hasExpired())
            return nextSlice_.start(0);
        measured(message.text);
    }
    rebuild();
}

} // namespace zz
