/// The pictures of a chat. Each is loaded when it is first asked for, and decoded off the UI thread at the size shown.
#pragma once

#include "async/cancellation.h"
#include "async/clock.h"
#include "async/task.h"

#include <QCache>
#include <QImage>

namespace zz {

class ChatPictures : public Guarded {
public:
    ChatPictures(Clock& clock, std::function<void()> onLoaded);
    ~ChatPictures() { downloads_.cancel(); }

    /// None while it loads, and a null image when it cannot. It is cropped to cover `size`, in pixels.
    /// Unless `isLocal`, only an http or https address is followed.
    std::optional<QImage> picture(const QString& uri, bool isLocal, QSize size);

private:
    Task<> load(QString key, QString uri, bool isLocal, QSize size);
    Task<QByteArray> download(QString uri);

    Clock& clock_;
    std::function<void()> onLoaded_;
    QCache<QString, QImage> loaded_;
    QSet<QString> loading_;
    CancelToken downloads_;
};

} // namespace zz
