#pragma once
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace Velmora::Platform {

using EventHandlerId = std::uint64_t;

// A multicast event. Handlers can be removed by the id Add returns; dispatch runs on a copy of
// the handler list, so a handler may add or remove handlers (its own included) while it runs.
template <class... Args> class Event {
  public:
    using Handler = std::function<void(Args...)>;

    EventHandlerId Add(Handler h) {
        EventHandlerId id = ++lastId_;
        handlers_.push_back({id, std::move(h)});
        return id;
    }
    bool Remove(EventHandlerId id) {
        for (auto it = handlers_.begin(); it != handlers_.end(); ++it)
            if (it->first == id) {
                handlers_.erase(it);
                return true;
            }
        return false;
    }
    void RemoveAll() { handlers_.clear(); }
    std::size_t Count() const { return handlers_.size(); }

    void Invoke(Args... args) const {
        auto copy = handlers_;
        for (auto& [id, h] : copy)
            if (h) h(args...);
    }

  private:
    std::vector<std::pair<EventHandlerId, Handler>> handlers_;
    EventHandlerId lastId_ = 0;
};

} // namespace Velmora::Platform
