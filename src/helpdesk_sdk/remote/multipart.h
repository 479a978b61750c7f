/// The form that carries a message with attachments.
#pragma once

#include "helpdesk_sdk/model/records.h"

#include <QStringList>

namespace zz::helpdesk {

struct MultipartForm {
    QString contentType;
    QByteArray body;
};

QString mediaTypeForFile(const QString& path);

/// Reads the files, so it blocks. Throws the file system's error.
MultipartForm messageForm(const ChatwootNewMessageRequest& request, const QStringList& filePaths);

} // namespace zz::helpdesk
