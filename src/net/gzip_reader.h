/// Inflates a gzip body as it arrives. Internal to net.
#pragma once

#include <QByteArray>

#include <functional>
#include <memory>

namespace zz::net {

/// Throws NetError.
class GzipReader {
public:
    /// Gets the output in small pieces, so that it can stop a decompression bomb early by throwing.
    using Sink = std::function<void(const QByteArray&)>;

    explicit GzipReader(Sink sink);
    ~GzipReader();

    void feed(const QByteArray& bytes);
    /// Checks that the stream was whole. No input at all counts as an empty body.
    void finish() const;

private:
    struct Inflater;
    void inflate(const QByteArray& bytes);

    Sink sink_;
    QByteArray header_;
    QByteArray trailer_;
    std::unique_ptr<Inflater> inflater_;
};

} // namespace zz::net
