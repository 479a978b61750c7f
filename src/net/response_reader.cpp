// The parser asserts that a final chunk comes in one piece with its first bytes, which a server may well not send:
// without the assertions, as in a release build, it waits for the rest.
#define BOOST_DISABLE_ASSERTS

#include "net/response_reader.h"

#include "net/net_error.h"

#include <boost/beast/http/basic_parser.hpp>

#include <utility>

namespace zz::net {
namespace {

namespace http = boost::beast::http;
using boost::beast::error_code;
using Text = boost::beast::string_view;

/// For the head, and for a chunk's own header or the trailer.
constexpr std::uint32_t maxHeadBytes = 128 * 1024;
constexpr int firstFinalStatus = 200;

QString toText(Text text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

} // namespace

class ResponseReader::Parser : public http::basic_parser<false> {
public:
    explicit Parser(bool answersHead) {
        header_limit(maxHeadBytes);
        body_limit(std::numeric_limits<std::uint64_t>::max());
        skip(answersHead);
    }

    int status = 0;
    QString reason;
    Headers headers;
    QByteArray body;

private:
    void on_response_impl(int code, Text phrase, int, error_code&) override {
        status = code;
        reason = toText(phrase);
    }
    void on_field_impl(http::field, Text name, Text value, error_code&) override {
        if (!is_header_done()) { // trailer fields are dropped
            headers.add(toText(name), toText(value));
        }
    }
    std::size_t on_body_impl(Text bytes, error_code&) override {
        body.append(bytes.data(), static_cast<qsizetype>(bytes.size()));
        return bytes.size();
    }
    std::size_t on_chunk_body_impl(std::uint64_t, Text bytes, error_code& error) override {
        return on_body_impl(bytes, error);
    }
    void on_request_impl(http::verb, Text, Text, int, error_code&) override {}
    void on_header_impl(error_code&) override {}
    void on_body_init_impl(const boost::optional<std::uint64_t>&, error_code&) override {}
    void on_chunk_header_impl(std::uint64_t, Text, error_code&) override {}
    void on_finish_impl(error_code&) override {}
};

ResponseReader::ResponseReader(bool answersHead)
    : answersHead_(answersHead), parser_(std::make_unique<Parser>(answersHead)) {}

ResponseReader::~ResponseReader() = default;

void ResponseReader::feed(const QByteArray& bytes) {
    pending_ += bytes;
    while (!pending_.isEmpty() && !parser_->is_done()) {
        error_code error;
        const boost::asio::const_buffer input(pending_.constData(), static_cast<std::size_t>(pending_.size()));
        pending_.remove(0, static_cast<qsizetype>(parser_->put(input, error)));
        if (error == http::error::need_more && pending_.size() <= maxHeadBytes) {
            return;
        }
        if (error) {
            throw NetError(NetFailure::malformedResponse);
        }
        if (parser_->is_header_done() && parser_->status < firstFinalStatus) {
            parser_ = std::make_unique<Parser>(answersHead_);
        }
    }
}

void ResponseReader::finish(bool closedByPeer) {
    if (!hasHead()) {
        throw NetError(NetFailure::connectionReset);
    }
    error_code error;
    parser_->put_eof(error);
    if (error || !closedByPeer) {
        throw NetError(NetFailure::truncatedBody);
    }
}

bool ResponseReader::hasHead() const {
    return parser_->is_header_done();
}

bool ResponseReader::isComplete() const {
    return parser_->is_done();
}

int ResponseReader::status() const {
    return parser_->status;
}

const QString& ResponseReader::reason() const {
    return parser_->reason;
}

const Headers& ResponseReader::headers() const {
    return parser_->headers;
}

QByteArray ResponseReader::takeBody() {
    return std::exchange(parser_->body, {});
}

} // namespace zz::net
