// Scene files, after-load hooks and clones.
#include <filesystem>
#include <map>
#include <set>
#include <unordered_map>

#include "platform/core/ComponentRegistry.h"
#include "platform/core/Fields.h"
#include "platform/core/FileRead.h"
#include "platform/core/Scene.h"

namespace Velmora::Platform {

namespace {

// The rect transform's fields, in the order scene files list them.
struct RectFields {
    // A reference, so what the reader sets through VisitFields lands directly in the object's own
    // transform.
    RectTransform& r;
    template <class V> void VisitFields(V& v) {
        v("anchorMin", r.anchorMin);
        v("anchorMax", r.anchorMax);
        v("pivot", r.pivot);
        v("anchoredPosition", r.anchoredPosition);
        v("sizeDelta", r.sizeDelta);
        v("scale", r.localScale);
        v("rotation", r.localRotation);
    }
};

// Turns a byte offset into "line:column", both counted from 1. Columns count bytes, so a
// multi-byte character moves the column by more than one. For the text "{\n  x" and byte 4 the
// loop passes the brace, the newline and two spaces and gives "2:3". An offset past the end stops
// at the end of the text.
std::string LineColumn(std::string_view text, std::size_t byte) {
    std::size_t line = 1, col = 1;
    for (std::size_t i = 0; i < byte && i < text.size(); ++i) {
        if (text[i] == '\n') {
            ++line;
            col = 1;
        } else {
            ++col;
        }
    }
    return std::to_string(line) + ":" + std::to_string(col);
}

// Reads a whole scene or piece file; false with the reason in error when it cannot.
bool ReadSceneText(const std::string& path, std::string& text, std::string& error) {
    // FileRead::MaxTextBytes is the size limit handed to the read. On failure text keeps what it
    // held, so callers must look at the result before using it.
    Result<std::vector<std::uint8_t>> bytes = FileRead::Whole(path, FileRead::MaxTextBytes);
    if (!bytes) {
        error = bytes.Error();
        return false;
    }
    text.assign(reinterpret_cast<const char*>(bytes.Value().data()), bytes.Value().size());
    return true;
}

// A piece is named by a plain relative path inside the include folder: no root, no "..".
bool IsSafePiecePath(std::string_view p) {
    // Backslashes are refused because the split below knows just '/' as a separator, and would
    // take "a\..\b.json" for a single part.
    if (p.empty() || p.front() == '/' || !p.ends_with(".json") || p.find('\\') != std::string_view::npos)
        return false;
    std::size_t start = 0;
    // Checks the path part by part: "Pieces/X.json" gives "Pieces", then "X.json", and ends as no
    // slash follows. "a//b.json" fails on the empty part between the slashes, and "a/../b.json" on
    // "..".
    while (start <= p.size()) {
        std::size_t slash = p.find('/', start);
        std::string_view part = p.substr(start, slash == std::string_view::npos ? p.npos : slash - start);
        if (part.empty() || part == "." || part == "..") return false;
        if (slash == std::string_view::npos) break;
        start = slash + 1;
    }
    return true;
}

} // namespace

// Builds one scene from JSON text in phases: create objects and components and read their fields,
// then templates queued by pieces, then references, then hooks and activation. Problems found
// while building are collected in errors_ instead of stopping the work, so one load can count them
// together; a single entry there makes the whole load fail. The queues and the piece cache belong
// to one load, so a loader is used once.
class SceneLoader final : public RefResolver {
  public:
    SceneLoader(Scene& scene, std::string source) : scene_(scene), source_(std::move(source)) {}

    // References wait here until the tree is complete, because a path may name an object that is
    // built later. The Json is copied since it can belong to the temporary merged object in
    // Include, which is gone by the time the reference is resolved.
    void Defer(const Json& ref, std::string place,
               std::function<bool(Object*, std::string&)> assign) override {
        pending_.push_back({ref, std::move(place), std::move(assign)});
    }

    Result<void> Load(std::string_view text, const SceneLoadOptions& options) {
        includeFolder_ = options.includeFolder;
        Json doc;
        try {
            doc = Json::parse(text.begin(), text.end());
        } catch (const Json::parse_error& e) {
            // The parser counts bytes from 1 while LineColumn wants an offset from 0, so byte 5
            // becomes 4. Zero is kept as it is, since subtracting from it would wrap the unsigned
            // value round to a huge number.
            return Fail(LineColumn(text, e.byte == 0 ? 0 : e.byte - 1) + ": not valid JSON (" + e.what() +
                        ")");
        } catch (const Json::exception& e) {
            return Fail(std::string("not valid JSON (") + e.what() + ")");
        }
        if (!doc.is_object()) return Fail("the scene must be a JSON object");
        for (auto it = doc.begin(); it != doc.end(); ++it)
            if (it.key() != "objects" && it.key() != "templates")
                errors_.push_back(it.key() + ": unknown key");

        // A counter rather than a flag, so that an Instantiate called from a hook can raise and
        // lower it without ending the suspension of this load. The failures above return before
        // this point and have nothing to undo; from here on both ways out must lower it once.
        ++scene_.suspended_;
        for (const char* section : {"objects", "templates"}) {
            auto it = doc.find(section);
            if (it == doc.end()) continue;
            if (!it->is_array()) {
                errors_.push_back(std::string(section) + ": expected a list of objects");
                continue;
            }
            bool templates = std::string_view(section) == "templates";
            for (std::size_t i = 0; i < it->size(); ++i)
                Build((*it)[i], nullptr, templates, std::string(section) + "[" + std::to_string(i) + "]", 1);
        }
        // Templates that included pieces bring along (a piece's plot or row prefab).
        for (std::size_t i = 0; i < pieceTemplates_.size(); ++i) {
            auto entry = pieceTemplates_[i]; // a copy: building may include more pieces
            Build(entry.first, nullptr, true, entry.second, 1);
        }
        // Must come after both build loops: references may point at objects and templates from
        // either, and a failed lookup still has to reach errors_ before it is tested below.
        ResolveReferences();
        scene_.TreeChanged(); // flags were set directly while building
        if (!errors_.empty()) {
            // A failed load takes back what it built. built_ lists the objects made without a
            // parent, templates included; their descendants belong to them and need no entry of
            // their own.
            for (Object* o : built_)
                scene_.DestroyObjectNow(o);
            --scene_.suspended_;
            // The message shows the first problem and counts the rest: three errors end in "(and 2
            // more)".
            std::string first = errors_.front();
            if (errors_.size() > 1) first += " (and " + std::to_string(errors_.size() - 1) + " more)";
            return Fail(first);
        }
        // Hooks see a complete tree with resolved references, but run before the suspension is
        // lifted and before ActivateAll reports the roots as active. What a hook adds or switches
        // off is therefore in place when activation starts.
        if (options.runAfterLoadHooks) {
            // By index and on a copy: a hook may add hooks, which can move the list.
            auto& hooks = scene_.engine_.AfterLoad();
            for (std::size_t i = 0; i < hooks.size(); ++i) {
                auto entry = hooks[i];
                Scene::Guard("after-load hook " + entry.first, nullptr, nullptr,
                             [&] { entry.second(scene_); });
            }
        }
        --scene_.suspended_;
        scene_.ActivateAll();
        return {};
    }

  private:
    // Far deeper than any real scene; a file cannot make building (or later walks) exhaust the
    // stack.
    static constexpr int kMaxDepth = 128;

    // One reference field still to be filled: the path as written in the file, the place to name
    // in errors, and the callback that stores the found object. The callback returns false with a
    // reason when the object does not suit the field.
    struct Pending {
        Json ref;
        std::string place;
        std::function<bool(Object*, std::string&)> assign;
    };

    Failure Fail(const std::string& what) { return Failure(source_ + ": " + what); }

    // Creates one object and, through recursion, its subtree. place is the path shown in errors,
    // such as "objects[2].children[0]". Roots start at depth 1 and both children and includes add
    // one, so a chain of 128 levels passes and the next is refused, which also ends a piece that
    // includes itself.
    void Build(const Json& j, Object* parent, bool templateRoot, const std::string& place, int depth) {
        if (depth > kMaxDepth) {
            errors_.push_back(place + ": objects nested too deeply");
            return;
        }
        if (!j.is_object()) {
            errors_.push_back(place + ": expected an object");
            return;
        }
        // Tested before the name, because an include may leave the name to the piece.
        if (j.contains("include")) {
            Include(j, parent, templateRoot, place, depth);
            return;
        }
        auto name = j.find("name");
        // Checked before anything is created, so a nameless entry leaves no object behind.
        if (name == j.end() || !name->is_string()) {
            errors_.push_back(place + ".name: every object needs a name");
            return;
        }
        // Just the root of a template is made by CreateTemplate. Its children come through here
        // with templateRoot false and hang below it like ordinary children.
        Object* o = templateRoot ? scene_.CreateTemplate(name->get<std::string>())
                                 : scene_.CreateObject(name->get<std::string>(), parent);
        if (!parent) built_.push_back(o);
        for (auto it = j.begin(); it != j.end(); ++it) {
            const std::string& k = it.key();
            const Json& v = it.value();
            if (k == "name") continue;
            if (k == "active") {
                // Written straight to the field, without any notice to the scene. Load makes up
                // for it with one TreeChanged after the build, and ActivateAll reports the active
                // roots.
                if (v.is_boolean())
                    o->activeSelf_ = v.get<bool>();
                else
                    errors_.push_back(place + ".active: expected true or false");
            } else if (k == "rect") {
                RectFields rf{o->Rect()};
                FieldReader r(v, errors_, place + ".rect");
                if (!v.is_object()) errors_.push_back(place + ".rect: expected an object");
                rf.VisitFields(r);
                for (auto& u : r.UnknownKeys())
                    errors_.push_back(place + ".rect." + u + ": unknown key");
            } else if (k == "components") {
                if (!v.is_array()) {
                    errors_.push_back(place + ".components: expected a list");
                    continue;
                }
                for (std::size_t i = 0; i < v.size(); ++i)
                    AddComponent(*o, v[i], place + ".components[" + std::to_string(i) + "]");
            } else if (k == "children") {
                if (!v.is_array()) {
                    errors_.push_back(place + ".children: expected a list");
                    continue;
                }
                for (std::size_t i = 0; i < v.size(); ++i)
                    Build(v[i], o, false, place + ".children[" + std::to_string(i) + "]", depth + 1);
            } else {
                errors_.push_back(place + "." + k + ": unknown key");
            }
        }
    }

    // {"include": "Pieces/X.json"} builds the objects of that piece file in its place. When the
    // piece holds one object, "name", "active" and "rect" (key by key) override its own,
    // "components" and "children" are added after its own, and "set" changes fields inside it.
    void Include(const Json& j, Object* parent, bool templateRoot, const std::string& place, int depth) {
        // The const operator[] needs the key to be present, which Build has checked before
        // calling.
        const Json& path = j["include"];
        if (!path.is_string() || !IsSafePiecePath(path.get<std::string>())) {
            errors_.push_back(place + ".include: expected a relative path to a .json piece");
            return;
        }
        std::string file = path.get<std::string>();
        // Problems in the piece are reported under this longer place, such as "objects[2]
        // <Pieces/X.json>", while problems in the including entry keep the plain place, so the
        // message tells which file to open.
        std::string where = place + " <" + file + ">";
        const Json* piece = LoadPiece(file, where);
        if (!piece) return;
        bool overrides = false;
        for (auto it = j.begin(); it != j.end(); ++it) {
            const std::string& k = it.key();
            if (k == "include") continue;
            if (k == "name" || k == "active" || k == "rect" || k == "components" || k == "children" ||
                k == "set")
                overrides = true;
            else
                errors_.push_back(place + "." + k + ": unknown key");
        }
        auto objects = piece->find("objects");
        if (objects == piece->end() || !objects->is_array()) {
            errors_.push_back(where + ": a piece needs a list of \"objects\"");
            return;
        }
        // Overrides name no target, so with two objects it would be unclear which one they mean. A
        // plain include may hold any number, even none.
        if (overrides && objects->size() != 1) {
            errors_.push_back(place + ": overrides need a piece of exactly one object");
            return;
        }
        // Templates are queued on the first include of a file. Ten rows that include the same
        // piece still yield one set of its templates, and a template that includes its own piece
        // does not queue itself again.
        if (auto t = piece->find("templates"); t != piece->end() && !pieceSeen_.contains(file)) {
            if (!t->is_array()) {
                errors_.push_back(where + ".templates: expected a list of objects");
            } else {
                for (std::size_t i = 0; i < t->size(); ++i)
                    pieceTemplates_.emplace_back((*t)[i], where + ".templates[" + std::to_string(i) + "]");
            }
        }
        pieceSeen_.insert(file);
        for (std::size_t i = 0; i < objects->size(); ++i) {
            std::string at = where + ".objects[" + std::to_string(i) + "]";
            if (!overrides) {
                Build((*objects)[i], parent, templateRoot, at, depth + 1);
                continue;
            }
            // A copy, because the piece stays cached in pieces_ and the next include of the same
            // file must find it without these overrides. If the object is itself an include, the
            // merged name, active, rect, components and children travel on as overrides of that
            // inner piece.
            Json merged = (*objects)[i];
            if (!merged.is_object()) {
                errors_.push_back(at + ": expected an object");
                continue;
            }
            for (const char* k : {"name", "active"})
                if (j.contains(k)) merged[k] = j[k];
            if (auto r = j.find("rect"); r != j.end()) {
                if (!r->is_object() || (merged.contains("rect") && !merged["rect"].is_object())) {
                    errors_.push_back(place + ".rect: expected an object");
                    // Leaves the loop over objects, so the object is not built; the error makes
                    // the load fail in any case.
                    continue;
                }
                for (auto it = r->begin(); it != r->end(); ++it)
                    merged["rect"][it.key()] = it.value();
            }
            for (const char* k : {"components", "children"}) {
                auto extra = j.find(k);
                if (extra == j.end()) continue;
                if (!extra->is_array() || (merged.contains(k) && !merged[k].is_array())) {
                    errors_.push_back(place + "." + k + ": expected a list");
                    // This one continues the loop over the two keys: the list is skipped but the
                    // object is still built, so that problems further inside it are reported as
                    // well.
                    continue;
                }
                // Appending keeps the piece's own entries first, which matters to "set" below, as
                // it takes the first match. When the piece has no such list, push_back on the new
                // null value makes one.
                for (const auto& e : *extra)
                    merged[k].push_back(e);
            }
            // Runs after the lists are joined, so it can also reach components and children added
            // by this include.
            if (auto set = j.find("set"); set != j.end() && !SetFields(merged, *set, place + ".set"))
                continue;
            Build(merged, parent, templateRoot, at, depth + 1);
        }
    }

    // "set": {"Icon": {"Image": {"sprite": "..."}}} merges fields, key by key, into the first
    // component of that type on the object at that path inside the included one ("" is the
    // object itself), so a piece's child can differ per use without being written again.
    bool SetFields(Json& object, const Json& set, const std::string& place) {
        auto named = [](const Json& j, const char* key, std::string_view want) {
            auto it = j.find(key);
            return it != j.end() && it->is_string() && it->get_ref<const std::string&>() == want;
        };
        if (!set.is_object()) {
            errors_.push_back(place + ": expected an object of paths");
            return false;
        }
        for (auto p = set.begin(); p != set.end(); ++p) {
            std::string at = place + "." + (p.key().empty() ? "\"\"" : p.key());
            Json* target = &object;
            std::string_view rest = p.key();
            // Takes one name per pass: "Row/Icon" gives "Row" with "Icon" left, then "Icon" with
            // nothing left. An empty key skips the loop and leaves the included object as the
            // target. Among children with the same name the first is taken.
            while (!rest.empty()) {
                std::string_view name = rest.substr(0, rest.find('/'));
                rest = name.size() < rest.size() ? rest.substr(name.size() + 1) : std::string_view{};
                Json* next = nullptr;
                if (auto c = target->find("children"); c != target->end() && c->is_array())
                    for (Json& child : *c)
                        if (child.is_object() && named(child, "name", name)) {
                            next = &child;
                            break;
                        }
                if (!next) {
                    errors_.push_back(at + ": no child named \"" + std::string(name) + "\"");
                    return false;
                }
                target = next;
            }
            if (!p.value().is_object()) {
                errors_.push_back(at + ": expected an object of component types");
                return false;
            }
            for (auto t = p.value().begin(); t != p.value().end(); ++t) {
                Json* component = nullptr;
                if (auto c = target->find("components"); c != target->end() && c->is_array())
                    for (Json& comp : *c)
                        if (comp.is_object() && named(comp, "type", t.key())) {
                            component = &comp;
                            break;
                        }
                if (!component) {
                    errors_.push_back(at + "." + t.key() + ": no such component there");
                    return false;
                }
                if (!t.value().is_object()) {
                    errors_.push_back(at + "." + t.key() + ": expected an object of fields");
                    return false;
                }
                // A value replaces the old one as a whole; objects and lists inside it are not
                // merged. A field that the component type does not know is put in here too and is
                // reported later by AddComponent.
                for (auto f = t.value().begin(); f != t.value().end(); ++f)
                    (*component)[f.key()] = f.value();
            }
        }
        return true;
    }

    // Returns the parsed piece, or null with the reason added to errors_. The pointer stays valid
    // while nested includes load more pieces, because a std::map does not move its entries when it
    // grows. A vector or a copy on the stack would not allow that.
    const Json* LoadPiece(const std::string& file, const std::string& where) {
        if (auto it = pieces_.find(file); it != pieces_.end()) return &it->second;
        // The folder is empty for text given to LoadText without one; LoadFile fills it in.
        if (includeFolder_.empty()) {
            errors_.push_back(where + ": pieces can only be included from a scene file");
            return nullptr;
        }
        std::string text, error;
        if (!ReadSceneText((std::filesystem::path(includeFolder_) / file).string(), text, error)) {
            errors_.push_back(where + ": cannot read the piece file (" + error + ")");
            return nullptr;
        }
        // With exceptions turned off here, a syntax error comes back as a discarded value, so a
        // bad piece is one more entry in errors_ and does not unwind through the half-built tree.
        Json doc = Json::parse(text.begin(), text.end(), nullptr, false);
        if (doc.is_discarded()) {
            errors_.push_back(where + ": not valid JSON");
            return nullptr;
        }
        if (!doc.is_object()) {
            errors_.push_back(where + ": a piece must be a JSON object");
            return nullptr;
        }
        for (auto it = doc.begin(); it != doc.end(); ++it)
            if (it.key() != "objects" && it.key() != "templates")
                errors_.push_back(where + "." + it.key() + ": unknown key");
        return &pieces_.emplace(file, std::move(doc)).first->second;
    }

    void AddComponent(Object& o, const Json& j, const std::string& place) {
        if (!j.is_object() || !j.contains("type") || !j["type"].is_string()) {
            errors_.push_back(place + ": a component needs a \"type\"");
            return;
        }
        std::string typeName = j["type"].get<std::string>();
        const ComponentType* type = ComponentRegistry::Find(typeName);
        if (!type) {
            errors_.push_back(place + ": unknown component type \"" + typeName + "\"");
            return;
        }
        // The component is attached first and filled afterwards. If its fields are wrong it stays
        // on the object until Load destroys the tree.
        Component* c = o.AddComponent(type->make());
        std::string where = place + " (" + typeName + ")";
        if (auto e = j.find("enabled"); e != j.end()) {
            if (e->is_boolean())
                c->enabled_ = e->get<bool>();
            else
                errors_.push_back(where + ".enabled: expected true or false");
        }
        // Handing over this loader as the resolver is what brings reference fields to Defer.
        FieldReader r(j, errors_, where, this);
        type->read(*c, r);
        // "type" and "enabled" were handled above and are no fields of the component, so they are
        // named here to keep them from being reported as unknown.
        for (auto& u : r.UnknownKeys({"type", "enabled"}))
            errors_.push_back(where + "." + u + ": unknown field");
    }

    // Tries the whole path among the scene's objects first, so they win over a template of the
    // same name. Otherwise the first part names the template and the rest is searched inside it:
    // "Row/Icon" looks for "Icon" in the template "Row", and "Row" alone gives the template
    // itself.
    Object* ResolvePath(const std::string& path) const {
        if (Object* o = scene_.FindPath(path)) return o;
        auto slash = path.find('/');
        if (Object* t = scene_.FindTemplate(path.substr(0, slash)))
            return slash == std::string::npos ? t : t->FindPath(path.substr(slash + 1));
        return nullptr;
    }

    // Goes on after a bad reference so that the others are reported too. The assign callbacks must
    // not call Defer, because growing pending_ would invalidate this loop.
    void ResolveReferences() {
        for (auto& p : pending_) {
            if (!p.ref.is_string()) {
                errors_.push_back(p.place + ": expected an object path");
                continue;
            }
            std::string path = p.ref.get<std::string>();
            Object* o = ResolvePath(path);
            if (!o) {
                errors_.push_back(p.place + ": no object at \"" + path + "\"");
                continue;
            }
            std::string err;
            if (!p.assign(o, err)) errors_.push_back(p.place + ": " + err);
        }
        pending_.clear();
    }

    Scene& scene_;
    std::string source_;
    std::vector<std::string> errors_;
    std::vector<Pending> pending_;
    std::vector<Object*> built_;
    std::string includeFolder_;
    // Parsed pieces by the path written in the include. Pieces that could not be read or parsed
    // are not kept, so each include of one tries again and reports its own place.
    std::map<std::string, Json> pieces_;
    std::set<std::string> pieceSeen_;
    std::vector<std::pair<Json, std::string>> pieceTemplates_;
};

// The hook goes to the engine rather than into a scene, and is handed the scene being loaded when
// it runs.
void Scene::AddAfterLoadHook(std::string name, std::function<void(Scene&)> hook) {
    Engine::Get().AddAfterLoadHook(std::move(name), std::move(hook));
}

Result<void> Scene::LoadText(std::string_view text, std::string_view sourceName, SceneLoadOptions options) {
    SceneLoader loader(*this, std::string(sourceName));
    return loader.Load(text, options);
}

// Errors carry the bare file name, "Main.json" for "scenes/Main.json". Pieces are looked up beside
// the scene file unless the caller chose a folder.
Result<void> Scene::LoadFile(const std::string& path, SceneLoadOptions options) {
    std::string name =
        path.substr(path.find_last_of('/') == std::string::npos ? 0 : path.find_last_of('/') + 1);
    std::string text, error;
    if (!ReadSceneText(path, text, error)) return Fail(name + ": cannot read the scene file (" + error + ")");
    if (options.includeFolder.empty()) {
        std::filesystem::path folder = std::filesystem::path(path).parent_path();
        // A bare file name has no parent folder. It becomes "." because an empty includeFolder
        // makes LoadPiece refuse includes.
        options.includeFolder = folder.empty() ? "." : folder.string();
    }
    return LoadText(text, name, options);
}

void Scene::ActivateAll() {
    // Works from a list of handles, because code run by OnActiveChanged may add or destroy roots
    // and so change roots_ during the walk. A root that is gone by its turn gives null and is
    // skipped; one added meanwhile is not visited.
    std::vector<Handle<Object>> roots;
    for (auto& r : roots_)
        roots.emplace_back(r.get());
    for (auto& h : roots)
        if (Object* r = h.Get(); r && r->activeSelf_) OnActiveChanged(r, true);
}

namespace {

class IdRefWriter final : public RefWriter {
  public:
    // Writes the id instead of a path, which works for components as well and needs no unique
    // names. t is dereferenced, so it must not be null.
    Json WriteRef(const Tracked* t) override { return Json(static_cast<std::uint64_t>(t->Id())); }
};

// Every object and component of the copy exists before fields are read, so ids resolve at once:
// inside the subtree to the copy, anything else (outside objects, assets) to itself.
class CloneResolver final : public RefResolver {
  public:
    // Keeps a reference to the map, so the map must outlive the resolver and be complete before
    // the first id is resolved.
    explicit CloneResolver(const std::unordered_map<std::uint64_t, Tracked*>& map) : map_(map) {}
    void Defer(const Json&, std::string, std::function<bool(Object*, std::string&)> assign) override {
        std::string err;
        assign(nullptr, err); // a clone writes nothing but ids and nulls
    }
    bool TakesIds() const override { return true; }
    Tracked* ResolveId(std::uint64_t id) override {
        auto it = map_.find(id);
        return it != map_.end() ? it->second : Tracked::Resolve(id);
    }

  private:
    const std::unordered_map<std::uint64_t, Tracked*>& map_;
};

} // namespace

// Copies in two passes: first the objects and components, noting source id to copy in map, then
// the component fields. Doing both at once would fail for a reference to a sibling that is not
// copied yet. If the source has id 7, a field that refers to 7 ends up at the copy, while an id
// outside the subtree still leads to the same object as before.
Object* Scene::Instantiate(const Object& source, Object* parent) {
    ++suspended_;
    std::unordered_map<std::uint64_t, Tracked*> map;
    std::vector<std::pair<Component*, Component*>> comps;
    std::function<Object*(const Object&, Object*)> copyTree = [&](const Object& src, Object* into) {
        Object* o = CreateObject(src.name_, into);
        o->activeSelf_ = src.activeSelf_;
        o->rect_.CopyPlacementFrom(src.rect_);
        map[src.Id()] = o;
        for (auto& c : src.components_) {
            const Component& comp = *c;
            const ComponentType* type = ComponentRegistry::Find(std::type_index(typeid(comp)));
            // A skipped component gets no entry in map or comps, so the second pass can rely on
            // finding a type for what it handles.
            if (!type) {
                Log::Warning("[Scene] clone skips a component of unregistered type " + c->TypeName(), &src);
                continue;
            }
            Component* copy = o->AddComponent(type->make());
            copy->enabled_ = c->enabled_;
            map[c->Id()] = copy;
            comps.emplace_back(c.get(), copy);
        }
        // Walks the live list of children. A copy placed inside the source at this stage would be
        // met by the walk and copied again without end, which is why the root starts without a
        // parent.
        for (auto& k : src.children_)
            copyTree(*k, o);
        return o;
    };
    // Built as a root and moved into place afterwards: the parent may lie inside the source.
    Object* root = copyTree(source, nullptr);
    if (parent) {
        // Detach hands over ownership, and root stays a valid pointer as the object itself does
        // not move. The copy becomes the parent's last child.
        std::unique_ptr<Object> owned = Detach(root);
        root->parent_ = parent;
        parent->children_.push_back(std::move(owned));
        TreeChanged();
    }
    IdRefWriter writer;
    CloneResolver resolver(map);
    std::vector<std::string> errors;
    const std::function<Tracked*(std::uint64_t)> remap = [&](std::uint64_t id) {
        return resolver.ResolveId(id);
    };
    for (auto& [src, dst] : comps) {
        const Component& comp = *src;
        const ComponentType* type = ComponentRegistry::Find(std::type_index(typeid(comp)));
        // A type with its own copy function is used directly. Others go through JSON: the writer
        // stores references as ids, and the reader turns them back through the resolver.
        if (type->copy) {
            type->copy(*src, *dst, remap);
            continue;
        }
        Json fields;
        FieldWriter w(fields, &writer);
        type->write(*src, w);
        FieldReader r(fields, errors, {}, &resolver);
        type->read(*dst, r);
    }
    // Unlike in Load, field problems do not undo the work: they are logged and the copy is
    // returned.
    for (auto& e : errors)
        Log::Warning("[Scene] clone: " + e, &source);
    // Lowered before activation, in the same order as in Load. Under an inactive parent the copy
    // is not active in the hierarchy, so it gets no activation call here.
    --suspended_;
    TreeChanged(); // flags were set directly while copying
    if (root->ActiveInHierarchy()) OnActiveChanged(root, true);
    return root;
}

} // namespace Velmora::Platform
