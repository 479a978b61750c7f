/// One row of the chat: a bubble, with a date header, the operator's name and the operator's picture where they are
/// due.
#pragma once

#include "core/localization/translations.h"
#include "features/support/model/chat_message.h"

#include <QRect>

class QPainter;

namespace zz {

class ChatPictures;

class MessageRow {
public:
    /// The neighbours may be null. All three must outlive the row.
    MessageRow(const ChatMessage& message, const ChatMessage* earlier, const ChatMessage* later);

    /// The room that a text message takes in a list of that width. The one costly step of laying out a row.
    static QSize measure(const QString& text, int listWidth);

    /// `textSize` is what `measure` gave.
    int height(QSize textSize) const;
    void paint(QPainter& painter, const QRect& area, Qt::LayoutDirection direction, const Translations& t,
               ChatPictures& pictures) const;
    /// What a screen reader says.
    QString spokenText(const Translations& t) const;

private:
    class Painter;

    int topSpace() const;
    int bubbleHeight(QSize textSize) const;
    bool showsName() const;

    const ChatMessage& message_;
    bool hasDateHeader_;
    bool opensGroup_;
    bool closesGroup_;
};

} // namespace zz
