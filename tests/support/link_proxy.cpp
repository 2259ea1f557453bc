/*
 * Relays TCP connections between a port of its own and a server port on the loopback address, and
 * can hold back their bytes or drop them and refuse new ones. An accept loop makes a Link per
 * client; the Link connects to the server, then runs one read loop per direction, which fills a
 * buffer that a write loop empties. All this state belongs to one thread running the io_context,
 * so it needs no locks. The public methods post their work there and wait for it, apart from the
 * port, which never changes, and the link count, which is atomic.
 */
#include "support/link_proxy.h"

#include <array>
#include <atomic>
#include <boost/asio/as_tuple.hpp>
#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <boost/asio/write.hpp>
#include <chrono>
#include <functional>
#include <future>
#include <string>
#include <thread>
#include <vector>

namespace fc::testing {
namespace {

namespace asio = boost::asio;
using tcp = asio::ip::tcp;
// Makes each awaited call return its error code with its result instead of throwing, so a closed
// socket ends a loop in the ordinary way.
constexpr auto kAwait = asio::as_tuple(asio::use_awaitable);

}  // namespace

// Everything below runs on the relay's thread, except what the public methods post to it.
struct LinkProxy::Impl : std::enable_shared_from_this<LinkProxy::Impl> {
    // One carried connection: the client's end, the server's end, and per way the bytes read and
    // not yet written.
    struct Link : std::enable_shared_from_this<Link> {
        struct Way {
            tcp::socket* from;
            tcp::socket* to;
            std::string held;
            bool writing = false;
        };

        Link(Impl& relay, tcp::socket accepted)
            : relay(relay), client(std::move(accepted)), server(relay.ioc) {}

        void close() {
            // Both read loops, a failed write and shutDown() may each close the same link; the
            // flag keeps the count from going down more than once.
            if (closed) return;
            closed = true;
            boost::system::error_code ignored;
            // Closing cancels the pending reads and writes, whose coroutines then finish and let
            // go of the Link.
            client.close(ignored);
            server.close(ignored);
            --relay.links;
        }

        // Writes what is held unless the relay is stalled or a write is on its way.
        void pass(Way& way) {
            // One write per direction at a time keeps the bytes in order, as two async_write calls
            // on one socket may mix their parts.
            if (closed || relay.stalled || way.writing || way.held.empty()) return;
            way.writing = true;
            asio::co_spawn(relay.ioc, write(shared_from_this(), way), asio::detached);
        }

        static asio::awaitable<void> write(std::shared_ptr<Link> self, Way& way) {
            while (!self->closed && !self->relay.stalled && !way.held.empty()) {
                // The bytes must stay in place until the write is done, so they move to a local
                // string; what is read meanwhile gathers in the emptied `held` and goes out in the
                // next round.
                std::string out = std::move(way.held);
                way.held.clear();
                auto [ec, n] = co_await asio::async_write(*way.to, asio::buffer(out), kAwait);
                if (ec) self->close();
            }
            // A stall lets the write under way finish and ends the loop with the rest still held.
            // If the stall is lifted before that write finishes, pass() does nothing and this loop
            // simply carries on.
            way.writing = false;
        }

        // Reads always, so that an end is seen while stalled too.
        static asio::awaitable<void> read(std::shared_ptr<Link> self, Way& way) {
            std::array<char, 16384> buffer;
            while (!self->closed) {
                auto [ec, n] = co_await way.from->async_read_some(asio::buffer(buffer), kAwait);
                if (ec) break;
                way.held.append(buffer.data(), n);
                self->pass(way);
            }
            self->close();
        }

        static asio::awaitable<void> run(std::shared_ptr<Link> self) {
            auto [ec] = co_await self->server.async_connect(
                {asio::ip::make_address("127.0.0.1"), self->relay.serverPort}, kAwait);
            // The link may have been closed while it was connecting, so a connection that
            // succeeded is checked as well.
            if (ec || self->closed) co_return self->close();
            // Filled before the read loops start, because they keep references into this array;
            // the Link they share keeps it alive.
            self->up = {Way{&self->client, &self->server, {}, false},
                        Way{&self->server, &self->client, {}, false}};
            asio::co_spawn(self->relay.ioc, read(self, self->up[0]), asio::detached);
            asio::co_spawn(self->relay.ioc, read(self, self->up[1]), asio::detached);
        }

        Impl& relay;
        tcp::socket client;
        tcp::socket server;
        std::array<Way, 2> up{};
        bool closed = false;
    };

    explicit Impl(unsigned short serverPort)
        : serverPort(serverPort),
          guard(asio::make_work_guard(ioc)),
          acceptor(ioc, {asio::ip::make_address("127.0.0.1"), 0}),
          port(acceptor.local_endpoint().port()) {}

    static asio::awaitable<void> accept(std::shared_ptr<Impl> self) {
        for (;;) {
            auto [ec, socket] = co_await self->acceptor.async_accept(kAwait);
            // Closing the acceptor ends the loop here; listen() starts a new one.
            if (ec) co_return;
            ++self->links;
            auto link = std::make_shared<Link>(*self, std::move(socket));
            self->all.push_back(link);
            asio::co_spawn(self->ioc, Link::run(link), asio::detached);
        }
    }

    // Runs `work` on the relay's thread and waits for it.
    void onThread(std::function<void()> work) {
        std::promise<void> done;
        // Capturing by reference holds because the caller waits below. Calling this from the
        // relay's own thread would wait for ever, as the posted work could never start.
        asio::post(ioc, [&] {
            work();
            done.set_value();
        });
        done.get_future().wait();
    }

    void shutDown() {
        boost::system::error_code ignored;
        acceptor.close(ignored);
        for (auto& weak : all) {
            if (auto link = weak.lock()) link->close();
        }
        all.clear();
    }

    // Listens again on the port it had.
    void listen() {
        // Already listening: a second accept loop must not be started.
        if (acceptor.is_open()) return;
        const tcp::endpoint endpoint{asio::ip::make_address("127.0.0.1"), port};
        acceptor.open(endpoint.protocol());
        // Connections closed a moment ago can still occupy the port in the system's tables, and
        // without this option the bind could fail.
        acceptor.set_option(tcp::acceptor::reuse_address(true));
        acceptor.bind(endpoint);
        acceptor.listen();
        asio::co_spawn(ioc, accept(shared_from_this()), asio::detached);
    }

    unsigned short serverPort;
    asio::io_context ioc;
    asio::executor_work_guard<asio::io_context::executor_type> guard;
    tcp::acceptor acceptor;
    const unsigned short port;
    // Weak, so that a finished link is freed by its own coroutines; its expired entry stays until
    // shutDown() and is skipped.
    std::vector<std::weak_ptr<Link>> all;
    bool stalled = false;
    std::atomic<std::size_t> links = 0;
    std::thread thread;
};

LinkProxy::LinkProxy(unsigned short serverPort) : impl_(std::make_shared<Impl>(serverPort)) {
    // The acceptor already listens once Impl is built, so a client that connects before the thread
    // starts waits in the queue.
    asio::co_spawn(impl_->ioc, Impl::accept(impl_), asio::detached);
    impl_->thread = std::thread([impl = impl_.get()] { impl->ioc.run(); });
}

LinkProxy::~LinkProxy() {
    // The sockets close first, on their own thread, so that the coroutines end; with the guard
    // gone too, run() has nothing left and returns.
    impl_->onThread([impl = impl_.get()] { impl->shutDown(); });
    impl_->guard.reset();
    auto done = std::async(std::launch::async, [impl = impl_.get()] { impl->thread.join(); });
    // If the thread has not ended by itself within three seconds, the io_context is stopped and
    // the join is waited for again.
    if (done.wait_for(std::chrono::seconds(3)) != std::future_status::ready) {
        impl_->ioc.stop();
        done.wait();
    }
}

unsigned short LinkProxy::port() const {
    return impl_->port;
}

std::string LinkProxy::wsBase() const {
    return "ws://127.0.0.1:" + std::to_string(port());
}

void LinkProxy::setStalled(bool stalled) {
    impl_->onThread([impl = impl_.get(), stalled] {
        impl->stalled = stalled;
        if (stalled) return;
        // Bytes held during the stall have no read to set them off, so each direction is started
        // by hand.
        for (auto& weak : impl->all) {
            if (auto link = weak.lock()) {
                for (auto& way : link->up) link->pass(way);
            }
        }
    });
}

void LinkProxy::setDown(bool down) {
    impl_->onThread([impl = impl_.get(), down] {
        if (down) {
            impl->shutDown();
        } else {
            impl->listen();
        }
    });
}

std::size_t LinkProxy::linkCount() const {
    // Counts a client from the moment it is accepted, before its server end is connected.
    return impl_->links;
}

}  // namespace fc::testing
