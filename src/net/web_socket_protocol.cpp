/// Beast does the framing. It runs over a pipe in memory and is polled after every input, so it needs neither a thread
/// nor a socket of its own, and TLS stays Qt's.
#include "net/web_socket_protocol.h"

#include "net/web_socket.h"

#include <boost/asio/io_context.hpp>
#include <boost/asio/post.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/websocket/stream.hpp>

namespace zz::net {
namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace websocket = beast::websocket;
using beast::error_code;

constexpr std::size_t maxMessageBytes = 16 * 1024 * 1024;

/// A stream as Asio wants it. Writes finish at once; a read waits for `supply`.
class Pipe {
public:
    using executor_type = asio::io_context::executor_type;

    explicit Pipe(asio::io_context& context) : executor_(context.get_executor()) {}

    executor_type get_executor() const { return executor_; }

    template <class Buffers, class Handler> void async_read_some(const Buffers& buffers, Handler&& handler) {
        reader_ = [this, buffers, handler = std::forward<Handler>(handler)]() mutable {
            const std::size_t size = asio::buffer_copy(buffers, asio::buffer(input_.constData(), input_.size()));
            const error_code error = input_.isEmpty() ? error_code(asio::error::eof) : error_code();
            input_.remove(0, static_cast<qsizetype>(size));
            complete(std::move(handler), error, size);
        };
        serveReader();
    }

    template <class Buffers, class Handler> void async_write_some(const Buffers& buffers, Handler&& handler) {
        QByteArray bytes(static_cast<qsizetype>(asio::buffer_size(buffers)), Qt::Uninitialized);
        const std::size_t size = asio::buffer_copy(asio::buffer(bytes.data(), bytes.size()), buffers);
        output_ += bytes;
        complete(std::forward<Handler>(handler), error_code(), size);
    }

    template <class Handler> friend void async_teardown(beast::role_type, Pipe& pipe, Handler&& handler) {
        pipe.complete(std::forward<Handler>(handler), error_code());
    }

    [[maybe_unused]] friend void beast_close_socket(Pipe& pipe) { pipe.end(); }

    void supply(const QByteArray& bytes) {
        input_ += bytes;
        serveReader();
    }

    void end() {
        ended_ = true;
        serveReader();
    }

    QByteArray takeOutput() { return std::exchange(output_, {}); }

private:
    template <class Handler, class... Results> void complete(Handler&& handler, Results... results) {
        asio::post(executor_, beast::bind_front_handler(std::forward<Handler>(handler), results...));
    }

    void serveReader() {
        if (reader_ && (ended_ || !input_.isEmpty()))
            std::exchange(reader_, nullptr)();
    }

    executor_type executor_;
    QByteArray input_;
    QByteArray output_;
    bool ended_ = false;
    Job reader_;
};

bool isEndOfInput(error_code error) {
    return error == asio::error::eof || error == beast::http::error::end_of_stream ||
           error == beast::http::error::partial_message;
}

} // namespace

struct WebSocketProtocol::Machine {
    void run() {
        context.restart();
        context.poll();
    }

    void onHandshake(error_code error) {
        if (error)
            return end(isEndOfInput(error) ? NetFailure::connectionReset : NetFailure::upgradeRefused);
        state.upgraded = true;
        read();
    }

    void read() {
        stream.async_read(message, [this](error_code error, std::size_t) { onRead(error); });
    }

    void onRead(error_code error) {
        if (state.closeCode)
            return;
        if (error == websocket::error::closed) {
            const int code = stream.reason().code;
            state.closeCode = code == websocket::close_code::none ? WebSocket::noStatus : code;
        } else if (isEndOfInput(error)) {
            end(std::nullopt);
        } else if (error) {
            end(error == websocket::error::message_too_big ? NetFailure::tooLarge : NetFailure::malformedResponse);
        } else {
            if (stream.got_text())
                state.messages.push_back(QString::fromUtf8(static_cast<const char*>(message.data().data()),
                                                           static_cast<qsizetype>(message.size())));
            message.clear();
            read();
        }
    }

    void end(std::optional<NetFailure> failure) {
        state.closeCode = WebSocket::abnormalClosure;
        state.failure = failure;
    }

    State state;
    beast::flat_buffer message;
    asio::io_context context;
    websocket::stream<Pipe, false> stream{context};
};

WebSocketProtocol::WebSocketProtocol(const QByteArray& authority, const QByteArray& target, const Headers& headers)
    : machine_(std::make_unique<Machine>()) {
    auto& stream = machine_->stream;
    stream.read_message_max(maxMessageBytes);
    stream.auto_fragment(false);
    // By reference, as Beast never destroys a small decorator. It runs only inside async_handshake.
    stream.set_option(websocket::stream_base::decorator([&headers](websocket::request_type& request) {
        for (const auto& [name, value] : headers)
            request.insert(name.toStdString(), value.toStdString());
    }));
    stream.async_handshake(authority.toStdString(), target.toStdString(),
                           [this](error_code error) { machine_->onHandshake(error); });
    machine_->run();
}

// A waiting read holds the stream, which holds the read: let it finish.
WebSocketProtocol::~WebSocketProtocol() {
    finish();
}

void WebSocketProtocol::feed(const QByteArray& bytes) {
    machine_->stream.next_layer().supply(bytes);
    machine_->run();
}

void WebSocketProtocol::finish() {
    machine_->stream.next_layer().end();
    machine_->run();
}

void WebSocketProtocol::sendText(const QString& text) {
    if (state().closeCode)
        return;
    const QByteArray bytes = text.toUtf8();
    machine_->stream.async_write(asio::buffer(bytes.constData(), bytes.size()), [bytes](error_code, std::size_t) {});
    machine_->run();
}

void WebSocketProtocol::close(int code, const QString& reason) {
    if (state().closeCode)
        return;
    state().closeCode = code;
    websocket::close_reason frame(static_cast<std::uint16_t>(code));
    if (const std::string text = reason.toStdString(); text.size() <= frame.reason.max_size())
        frame.reason.assign(text.data(), text.size());
    machine_->stream.async_close(frame, [](error_code) {});
    machine_->run();
}

QByteArray WebSocketProtocol::takeOutput() {
    return machine_->stream.next_layer().takeOutput();
}

WebSocketProtocol::State& WebSocketProtocol::state() {
    return machine_->state;
}

} // namespace zz::net
