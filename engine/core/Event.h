#pragma once

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace engine {

/// A list of listeners called in the order they were added. Listeners added or removed while
/// the event is being raised take effect from the next raise.
template <class... Args>
class Event {
public:
    using Listener = std::function<void(Args...)>;
    using Id = std::uint64_t;

    Id Add(Listener fn) {
        Id id = ++nextId_;
        listeners_.push_back({id, std::move(fn)});
        return id;
    }
    void Remove(Id id) {
        for (auto& l : listeners_)
            if (l.id == id) l.fn = nullptr;
    }
    void Raise(Args... args) {
        auto snapshot = listeners_;
        for (auto& l : snapshot)
            if (l.fn && IsLive(l.id)) l.fn(args...);
        std::erase_if(listeners_, [](const Entry& e) { return !e.fn; });
    }
    bool empty() const { return listeners_.empty(); }

private:
    struct Entry {
        Id id;
        Listener fn;
    };
    bool IsLive(Id id) const {
        for (auto& l : listeners_)
            if (l.id == id) return static_cast<bool>(l.fn);
        return false;
    }
    std::vector<Entry> listeners_;
    Id nextId_ = 0;
};

}  // namespace engine
