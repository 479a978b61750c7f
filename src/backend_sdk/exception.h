/// The errors of the backend's client.
#pragma once

#include "base/error.h"

#include <optional>

namespace zz::backend {

/// Every failure of a call. The backend's own errors carry the type and code of their body (never the HTTP status);
/// a failure to reach it has only a message. An absent message is the empty text.
class AppwriteException : public Error {
public:
    explicit AppwriteException(QString message = {}, std::optional<int> code = {}, std::optional<QString> type = {})
        : Error(std::move(message)), code_(code), type_(std::move(type)) {}

    std::optional<int> code() const { return code_; }
    /// Such as "user_not_found".
    const std::optional<QString>& type() const { return type_; }

    QString toString() const override {
        if (message().isEmpty())
            return "AppwriteException";
        return "AppwriteException: " + type_.value_or(QString()) + ", " + message() + " (" +
               QString::number(code_.value_or(0)) + ")";
    }

private:
    std::optional<int> code_;
    std::optional<QString> type_;
};

/// A reply or a frame does not fit its model. It names what is wrong and quotes nothing.
class FormatException : public Error {
public:
    explicit FormatException(const QString& problem) : Error("FormatException: " + problem) {}
};

} // namespace zz::backend
