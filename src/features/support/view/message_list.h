/// The scrolling messages of a chat.
#pragma once

#include "core/widget/view.h"
#include "features/support/model/chat_message.h"
#include "features/support/view/chat_pictures.h"
#include "features/support/view/message_row.h"

#include <QTimer>

namespace zz {

/// The list wants every row's height at once, and wrapping a long history would freeze the window. So only the newest
/// texts are measured right away; the others are guessed, and measured a slice per turn of the event loop.
class MessageList : public ui::View {
public:
    /// `messages` come newest first.
    void setProps(QList<ChatMessage> messages, ui::Handler<ChatMessage> onTap);
    void init() override;
    ui::Node build() override;

private:
    struct Measure {
        int listWidth = 0;
        QSize size;
    };

    /// Rows count from the oldest message.
    const ChatMessage* messageAt(int row) const;
    MessageRow rowAt(int row) const;
    int heightOf(int row, int width);
    QSize measured(const QString& text);
    void measureSlice();

    QList<ChatMessage> messages_;
    ui::Handler<ChatMessage> onTap_;
    std::optional<ChatPictures> pictures_;
    QHash<QString, Measure> measures_;
    int width_ = 0;
    QTimer nextSlice_;
};

} // namespace zz
