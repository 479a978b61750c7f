#include "net/gzip_reader.h"

#include "net/net_error.h"

#include <QtEndian>

#include <boost/beast/zlib/inflate_stream.hpp>
#include <boost/crc.hpp>

#include <optional>

namespace zz::net {
namespace {

namespace zlib = boost::beast::zlib;

// RFC 1952, 2.3.
constexpr qsizetype fixedHeaderSize = 10;
constexpr qsizetype trailerSize = 8;
constexpr int hasChecksum = 0x02;
constexpr int hasExtra = 0x04;
constexpr int hasName = 0x08;
constexpr int hasComment = 0x10;

constexpr qsizetype maxHeaderSize = 128 * 1024;
constexpr qsizetype pieceSize = 32 * 1024;

/// Nothing while the header is incomplete.
std::optional<qsizetype> headerSize(const QByteArray& bytes) {
    if (bytes.size() < fixedHeaderSize + 2) {
        return std::nullopt;
    }
    if (!bytes.startsWith("\x1f\x8b\x08")) {
        throw NetError(NetFailure::malformedResponse);
    }
    const int flags = bytes[3];
    qsizetype size = fixedHeaderSize;
    if ((flags & hasExtra) != 0) {
        size += 2 + qFromLittleEndian<quint16>(bytes.constData() + size);
    }
    for (const int text : {hasName, hasComment}) {
        if ((flags & text) != 0) {
            size = bytes.indexOf('\0', size) + 1;
            if (size == 0) {
                return std::nullopt;
            }
        }
    }
    size += (flags & hasChecksum) != 0 ? 2 : 0;
    return size <= bytes.size() ? std::optional(size) : std::nullopt;
}

} // namespace

struct GzipReader::Inflater {
    zlib::inflate_stream stream;
    boost::crc_32_type checksum;
    bool ended = false;
};

GzipReader::GzipReader(Sink sink) : sink_(std::move(sink)) {}

GzipReader::~GzipReader() = default;

void GzipReader::feed(const QByteArray& bytes) {
    // The inflater reads ahead, so the trailer is found from the end.
    trailer_ = (trailer_ + bytes.right(trailerSize)).right(trailerSize);
    if (inflater_) {
        inflate(bytes);
        return;
    }
    header_ += bytes;
    if (const std::optional<qsizetype> size = headerSize(header_)) {
        inflater_ = std::make_unique<Inflater>();
        inflate(header_.mid(*size));
    } else if (header_.size() > maxHeaderSize) {
        throw NetError(NetFailure::malformedResponse);
    }
}

void GzipReader::inflate(const QByteArray& bytes) {
    zlib::z_params progress;
    progress.next_in = bytes.constData();
    progress.avail_in = static_cast<std::size_t>(bytes.size());
    while (!inflater_->ended) {
        QByteArray piece(pieceSize, Qt::Uninitialized);
        progress.next_out = piece.data();
        progress.avail_out = pieceSize;
        boost::beast::error_code error;
        inflater_->stream.write(progress, zlib::Flush::sync, error);
        inflater_->ended = error == zlib::error::end_of_stream;
        if (error && !inflater_->ended && error != zlib::error::need_buffers) {
            throw NetError(NetFailure::malformedResponse);
        }
        piece.chop(static_cast<qsizetype>(progress.avail_out));
        if (piece.isEmpty()) {
            return;
        }
        inflater_->checksum.process_bytes(piece.constData(), static_cast<std::size_t>(piece.size()));
        sink_(piece);
    }
}

void GzipReader::finish() const {
    if (header_.isEmpty()) {
        return;
    }
    if (!inflater_ || !inflater_->ended) {
        throw NetError(NetFailure::truncatedBody);
    }
    if (qFromLittleEndian<quint32>(trailer_.constData()) != inflater_->checksum.checksum()) {
        throw NetError(NetFailure::malformedResponse);
    }
}

} // namespace zz::net
