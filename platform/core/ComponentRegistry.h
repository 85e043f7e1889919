#pragma once
#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Fields.h"

namespace Velmora::Platform {

// Component types by name, for scene files and clones. Each folder's registration function
// (RegisterUiTypes, RegisterAvatarTypes...) adds its types with Add<Type>("Name"); a type's
// fields are what its VisitFields lists.
struct ComponentType {
    std::string name;
    std::type_index type = typeid(void);
    std::function<std::unique_ptr<Component>()> make;
    std::function<void(Component&, FieldReader&)> read;
    std::function<void(Component&, FieldWriter&)> write;
    // A clone's field copy without the field record, for types whose fields are all plain values
    // and handles (AddPlain); `remap` gives the copy's own object or component for an id inside
    // the copied tree and anything else unchanged. Empty: clones go through write and read.
    std::function<void(const Component& from, Component& to,
                       const std::function<Tracked*(std::uint64_t)>& remap)>
        copy;
};

// Copies every visited field of one component onto another of its type, as a write then a read
// would: non-finite numbers are not copied and handles go through the remap.
class PlainFieldCopy {
  public:
    explicit PlainFieldCopy(const std::function<Tracked*(std::uint64_t)>& remap) : remap_(remap) {}
    template <class T> void Copy(const T& from, T& to) {
        fields_.clear();
        Gather gather{fields_};
        const_cast<T&>(from).VisitFields(gather);
        Assign assign{fields_, 0, remap_};
        to.VisitFields(assign);
    }

  private:
    struct Gather {
        std::vector<const void*>& out;
        template <class F> void operator()(std::string_view, F& f) { out.push_back(&f); }
    };
    struct Assign {
        const std::vector<const void*>& from;
        std::size_t next;
        const std::function<Tracked*(std::uint64_t)>& remap;
        template <class F> void operator()(std::string_view, F& to) {
            const F& v = *static_cast<const F*>(from[next++]);
            if constexpr (std::is_same_v<F, float>) {
                if (std::isfinite(v)) to = v;
            } else if constexpr (std::is_same_v<F, Color>) {
                if (std::isfinite(v.r) && std::isfinite(v.g) && std::isfinite(v.b) && std::isfinite(v.a))
                    to = v;
            } else if constexpr (IsHandle<F>::value) {
                using U = std::remove_cvref_t<decltype(*v.Get())>;
                Tracked* t = v.Get() ? remap(v.Id()) : nullptr;
                to = F(dynamic_cast<U*>(t));
            } else {
                static_assert(std::is_same_v<F, bool> || std::is_same_v<F, int> || std::is_enum_v<F>,
                              "a plain copy takes bools, ints, enums, floats, colours and handles");
                to = v;
            }
        }
    };
    std::vector<const void*> fields_;
    const std::function<Tracked*(std::uint64_t)>& remap_;
};

class ComponentRegistry {
  public:
    // A second type under a name already taken replaces it.
    void Add(ComponentType type);
    template <class T> void Add(std::string name);
    template <class T> void AddPlain(std::string name);
    const ComponentType* ByName(std::string_view name) const;
    const ComponentType* ByType(std::type_index type) const;

    // The current engine's registry.
    static const ComponentType* Find(std::string_view name);
    static const ComponentType* Find(std::type_index type);
    static std::string NameOf(const Component& c);

  private:
    template <class T> static ComponentType Make(std::string name);
    std::vector<std::unique_ptr<ComponentType>> types_;
    std::unordered_map<std::string, ComponentType*> byName_;
    std::unordered_map<std::type_index, ComponentType*> byType_;
};

template <class T> ComponentType ComponentRegistry::Make(std::string name) {
    ComponentType t;
    t.name = std::move(name);
    t.type = std::type_index(typeid(T));
    t.make = [] { return std::unique_ptr<Component>(new T()); };
    t.read = [](Component& c, FieldReader& r) {
        if constexpr (requires(T & x) { x.VisitFields(r); }) static_cast<T&>(c).VisitFields(r);
    };
    t.write = [](Component& c, FieldWriter& w) {
        if constexpr (requires(T & x) { x.VisitFields(w); }) static_cast<T&>(c).VisitFields(w);
    };
    return t;
}

template <class T> void ComponentRegistry::Add(std::string name) {
    Add(Make<T>(std::move(name)));
}

// A type cloned by a plain field copy (many copies of it are made at once, e.g. grid cells).
template <class T> void ComponentRegistry::AddPlain(std::string name) {
    ComponentType t = Make<T>(std::move(name));
    t.copy = [](const Component& from, Component& to, const std::function<Tracked*(std::uint64_t)>& remap) {
        PlainFieldCopy(remap).Copy(static_cast<const T&>(from), static_cast<T&>(to));
    };
    Add(std::move(t));
}

} // namespace Velmora::Platform
