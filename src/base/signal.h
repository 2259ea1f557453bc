#pragma once

// Typed change signals: the one way an object announces its changes to whoever listens.
//
//     fc::Signal<const Quote&> quoteChanged;                 // in the owner
//     connection_ = owner.quoteChanged.connect([this](const Quote& q) { show(q); });
//     quoteChanged.emit(quote);                              // the owner, after the change
//
// A handler stays connected while its `fc::Connection` lives; the listener keeps the connection
// as a member, so nothing is called after the listener went. `emit` calls the handlers at once,
// in the order they connected. During an emit a handler may disconnect itself or any other
// (those not yet called are then skipped), connect new handlers (called from the next emit on)
// and even destroy the signal (the rest of that emit is skipped). A connection may outlive its
// signal and a signal its connections. An emit allocates nothing. Main loop only (checked in
// debug builds).

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/main_loop.h"

namespace fc {

namespace detail {

// What a connection needs of its signal, whatever the signal's arguments.
class SignalCore {
public:
    virtual ~SignalCore() = default;
    virtual void disconnect(std::uint64_t id) = 0;
};

}  // namespace detail

// Keeps one handler connected while it lives; move-only.
class Connection {
public:
    Connection() = default;
    Connection(Connection&& other) noexcept
        : core_(std::move(other.core_)), id_(std::exchange(other.id_, 0)) {}
    Connection& operator=(Connection&& other) noexcept {
        if (this != &other) {
            reset();
            core_ = std::move(other.core_);
            id_ = std::exchange(other.id_, 0);
        }
        return *this;
    }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;
    ~Connection() { reset(); }

    // Disconnects the handler (nothing when it already is, or the signal went).
    void reset() {
        if (auto core = core_.lock()) core->disconnect(id_);
        core_.reset();
        id_ = 0;
    }
    // Whether the handler is still connected to a living signal.
    bool connected() const { return id_ != 0 && !core_.expired(); }
    explicit operator bool() const { return connected(); }

private:
    template <class... Args>
    friend class Signal;
    Connection(std::weak_ptr<detail::SignalCore> core, std::uint64_t id)
        : core_(std::move(core)), id_(id) {}

    std::weak_ptr<detail::SignalCore> core_;
    std::uint64_t id_ = 0;
};

// A change signal whose handlers take `Args...` (values or const references: every handler gets
// the same arguments).
template <class... Args>
class Signal {
    static_assert((!std::is_rvalue_reference_v<Args> && ...),
                  "every handler receives the same arguments: pass values or const references");

public:
    using Handler = std::function<void(Args...)>;

    Signal() : core_(std::make_shared<Core>()) {}
    Signal(const Signal&) = delete;
    Signal& operator=(const Signal&) = delete;
    ~Signal() {
        // A handler destroying the signal ends the emit that called it.
        if (core_->emitting > 0) core_->disconnectAll();
    }

    [[nodiscard]] Connection connect(Handler handler) {
        platform::assertOnMainLoop();
        const auto id = core_->nextId++;
        core_->handlers.push_back(std::make_unique<Slot>(Slot{id, std::move(handler)}));
        return Connection(core_, id);
    }

    void emit(Args... args) {
        platform::assertOnMainLoop();
        // Keeps the handlers' list alive should a handler destroy this signal.
        const std::shared_ptr<Core> core = core_;
        const std::size_t count = core->handlers.size();  // those connected from now on wait
        const Emitting scope(*core);
        for (std::size_t i = 0; i < count; ++i) {
            Slot* slot = core->handlers[i].get();  // stays put while the list grows
            if (slot->id != 0) slot->handler(args...);
        }
    }

    // The handlers connected now.
    std::size_t connectionCount() const {
        std::size_t n = 0;
        for (const auto& slot : core_->handlers) n += slot->id != 0 ? 1u : 0u;
        return n;
    }

private:
    struct Slot {
        std::uint64_t id;  // 0 once disconnected
        Handler handler;
    };

    struct Core final : detail::SignalCore {
        std::vector<std::unique_ptr<Slot>> handlers;
        std::uint64_t nextId = 1;
        int emitting = 0;
        bool hasGaps = false;

        void disconnect(std::uint64_t id) override {
            platform::assertOnMainLoop();
            for (std::size_t i = 0; i < handlers.size(); ++i) {
                if (handlers[i]->id != id) continue;
                if (emitting > 0) {
                    // The handler may be running: it goes once the outermost emit ends.
                    handlers[i]->id = 0;
                    hasGaps = true;
                } else {
                    handlers.erase(handlers.begin() + static_cast<std::ptrdiff_t>(i));
                }
                return;
            }
        }

        void disconnectAll() {
            for (auto& slot : handlers) slot->id = 0;
            hasGaps = true;
        }
    };

    // Counts an emit in progress; the last one to end drops the handlers disconnected meanwhile.
    struct Emitting {
        Core& core;
        explicit Emitting(Core& c) : core(c) { ++core.emitting; }
        ~Emitting() {
            if (--core.emitting == 0 && core.hasGaps) {
                core.hasGaps = false;
                std::erase_if(core.handlers,
                              [](const std::unique_ptr<Slot>& s) { return s->id == 0; });
            }
        }
        Emitting(const Emitting&) = delete;
        Emitting& operator=(const Emitting&) = delete;
    };

    std::shared_ptr<Core> core_;
};

}  // namespace fc
