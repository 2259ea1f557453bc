#pragma once

#include <any>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

using UserInfo = std::map<std::string, std::any, std::less<>>;

struct Notification {
    std::string name;
    const void* object = nullptr;  // the poster, when the name's contract says so
    UserInfo userInfo;

    // The user-info value under `key` when it holds a T.
    template <class T>
    const T* value(std::string_view key) const {
        auto it = userInfo.find(key);
        return it == userInfo.end() ? nullptr : std::any_cast<T>(&it->second);
    }
};

class NotificationCenter;

// Keeps an observer registered while it lives; the owner holds it as a member.
class Observation {
public:
    Observation() = default;
    Observation(Observation&& other) noexcept;
    Observation& operator=(Observation&&) noexcept;
    ~Observation();
    void reset();
    explicit operator bool() const { return center_ != nullptr; }

private:
    friend class NotificationCenter;
    Observation(NotificationCenter* center, std::uint64_t id) : center_(center), id_(id) {}
    NotificationCenter* center_ = nullptr;
    std::uint64_t id_ = 0;
};

// Named notifications on the main loop, as the platform's default centre delivered them:
// synchronously, to every observer of the name, in the order they registered. Main loop only
// (checked in debug builds).
class NotificationCenter {
public:
    using Handler = std::function<void(const Notification&)>;

    static NotificationCenter& shared();

    [[nodiscard]] Observation addObserver(std::string name, Handler handler);

    void post(const Notification& notification);
    void post(std::string name, const void* object = nullptr, UserInfo userInfo = {});

    std::size_t observerCount(std::string_view name) const;

private:
    friend class Observation;
    void remove(std::uint64_t id);

    struct Entry {
        std::uint64_t id;
        std::string name;
        std::shared_ptr<Handler> handler;
    };
    std::vector<Entry> entries_;
    std::uint64_t nextId_ = 1;
};

}  // namespace platform
