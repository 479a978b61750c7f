/// Thrown errors, and how to keep, test and describe one after it was caught.
#pragma once

#include <QByteArray>
#include <QString>

#include <exception>
#include <expected>

namespace zz {

/// The base of everything this program throws. Its message reaches logs, so it never holds a secret.
class Error : public std::exception {
public:
    explicit Error(QString message = {}) : message_(std::move(message)) {}

    const QString& message() const { return message_; }
    /// The form for logs: the message, unless a subclass says more.
    virtual QString toString() const { return message_; }
    const char* what() const noexcept override;

private:
    QString message_;
    mutable QByteArray what_;
};

/// Work ended without a result: it was cancelled, or the object that did it is gone.
class Cancelled : public Error {
public:
    Cancelled() : Error(QStringLiteral("cancelled")) {}
};

using ErrorPtr = std::exception_ptr;

/// A value, or the error that was thrown in its place.
template <class T> using Result = std::expected<T, ErrorPtr>;

/// The error as an `E`, or null when it is none. The pointer lives as long as `error`.
template <class E> const E* errorAs(const ErrorPtr& error) {
    try {
        if (error)
            std::rethrow_exception(error);
    } catch (const E& typed) {
        return &typed;
    } catch (...) {
    }
    return nullptr;
}

/// `Error::toString`, or the best that another exception offers. Empty for no error.
QString errorText(const ErrorPtr& error);

/// The name of the error's class without its namespace, for logs that must not quote its message.
QString errorTypeName(const ErrorPtr& error);

} // namespace zz
