#pragma once
#include <cstddef>
#include <cstdint>
#include <type_traits>

namespace Velmora::Platform {

// Base of everything reached through a handle: scene objects, components and assets. Each gets an
// id from one table (slot index + generation); the id is never handed out again, so a handle to
// something destroyed reads as none.
class Tracked {
  public:
    Tracked();
    Tracked(const Tracked&) = delete;
    Tracked& operator=(const Tracked&) = delete;
    virtual ~Tracked();
    std::uint64_t Id() const { return id_; }

    static Tracked* Resolve(std::uint64_t id);

  private:
    std::uint64_t id_;
};

template <class T> class Handle {
  public:
    Handle() = default;
    Handle(std::nullptr_t) {}
    Handle(const T* p) : id_(p ? static_cast<const Tracked*>(p)->Id() : 0) {}
    template <class U> Handle(const Handle<U>& o) requires std::is_convertible_v<U*, T*> : id_(o.Id()) {}

    static Handle FromId(std::uint64_t id) {
        Handle h;
        h.id_ = id;
        return h;
    }

    T* Get() const {
        Tracked* t = Tracked::Resolve(id_);
        return t ? static_cast<T*>(t) : nullptr;
    }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    bool IsNone() const { return Get() == nullptr; }
    std::uint64_t Id() const { return id_; }
    void Reset() { id_ = 0; }
    friend bool operator==(const Handle& a, const Handle& b) { return a.id_ == b.id_; }

  private:
    std::uint64_t id_ = 0;
};

} // namespace Velmora::Platform
