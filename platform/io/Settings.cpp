/*
 * Keeps integer and string settings in one in-memory map backed by a JSON object in the data
 * folder. Reads and changes go through Loaded(), which reads the file on first use; changes only
 * set the dirty flag, and nothing is written until Save(). A damaged file is renamed and the run
 * starts empty; if the rename fails too, the store is blocked and Save() refuses to write over the
 * file.
 */
#include "platform/io/Settings.h"

#include <cstdio>
#include <map>
#include <optional>
#include <variant>

#include <nlohmann/json.hpp>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/io/DateTime.h"
#include "platform/io/Folders.h"

namespace Velmora::Platform {

namespace {

using Value = std::variant<int, std::string>;

struct Store {
    bool loaded = false;
    bool dirty = false;
    bool blocked = false; // the file could be neither read nor set aside: never overwrite it
    std::map<std::string, Value, std::less<>> values;
};

Store& TheStore() {
    return Engine::Get().State<Store>();
}

struct SaveListener {
    std::function<void(const std::string&)> failed;
};

// Renames a damaged file to a name no earlier damaged copy holds.
bool SetAside(const std::filesystem::path& file, std::string& kept) {
    std::string base = file.string() + ".damaged-" + DateTime::LocalStampNow();
    for (int n = 0; n < 1000; ++n) {
        std::string candidate = n == 0 ? base : base + "-" + std::to_string(n);
        // Tested first because a rename can replace an existing file. The stamped name is tried as
        // it is, then with "-1", "-2" and so on up to "-999".
        if (Files::Exists(candidate)) continue;
        if (std::rename(file.c_str(), candidate.c_str()) != 0) return false;
        kept = candidate;
        return true;
    }
    return false;
}

// All or nothing: a single value of another kind, such as true or 1.5, or an integer outside 32
// bits, such as 3000000000, rejects the whole document.
std::optional<std::map<std::string, Value, std::less<>>> Parse(const std::string& text) {
    nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) return std::nullopt;
    std::map<std::string, Value, std::less<>> values;
    for (auto it = doc.begin(); it != doc.end(); ++it) {
        const nlohmann::json& v = it.value();
        if (v.is_string()) {
            values[it.key()] = v.get<std::string>();
        } else if (v.is_number_integer()) {
            std::int64_t i = v.get<std::int64_t>();
            if (i < INT32_MIN || i > INT32_MAX) return std::nullopt;
            values[it.key()] = static_cast<int>(i);
        } else {
            return std::nullopt; // the store never writes anything else
        }
    }
    return values;
}

Store& Loaded() {
    Store& s = TheStore();
    if (s.loaded) return s;
    s = Store{};
    // Set before the file is read, so a missing or damaged file is dealt with once and not again
    // on each access.
    s.loaded = true;
    std::filesystem::path file = Settings::FilePath();
    if (!Files::Exists(file)) return s;
    // Stays empty when the file was read but did not parse.
    std::string error;
    Result<std::string> text = Files::ReadText(file);
    std::optional<std::map<std::string, Value, std::less<>>> values;
    if (text)
        values = Parse(text.Value());
    else
        error = text.Error();
    if (values) {
        s.values = std::move(*values);
        return s;
    }
    std::string kept;
    if (SetAside(file, kept)) {
        Log::Warning("[Settings] damaged settings file kept as " + kept + "; starting with defaults");
    } else {
        s.blocked = true;
        Log::Error("[Settings] cannot read or set aside " + file.string() +
                   (error.empty() ? "" : ": " + error) + "; settings will not be saved this run");
    }
    return s;
}

void Put(std::string_view key, Value v) {
    Store& s = Loaded();
    auto it = s.values.find(key);
    if (it != s.values.end()) {
        // Storing an equal value does not mark the store dirty, which spares a write. The
        // comparison includes the type, so replacing 5 with "5" counts as a change.
        if (it->second == v) return;
        it->second = std::move(v);
    } else {
        s.values.emplace(std::string(key), std::move(v));
    }
    s.dirty = true;
}

} // namespace

std::filesystem::path Settings::FilePath() {
    return Folders::Data() / FileName;
}

bool Settings::HasKey(std::string_view key) {
    Store& s = Loaded();
    return s.values.find(key) != s.values.end();
}

int Settings::GetInt(std::string_view key, int fallback) {
    Store& s = Loaded();
    auto it = s.values.find(key);
    if (it == s.values.end()) return fallback;
    // Types are not converted: a key that holds the string "7" gives the fallback here.
    const int* i = std::get_if<int>(&it->second);
    return i ? *i : fallback;
}

std::string Settings::GetString(std::string_view key, std::string_view fallback) {
    Store& s = Loaded();
    auto it = s.values.find(key);
    if (it == s.values.end()) return std::string(fallback);
    const std::string* str = std::get_if<std::string>(&it->second);
    return str ? *str : std::string(fallback);
}

void Settings::SetInt(std::string_view key, int value) {
    Put(key, value);
}
void Settings::SetString(std::string_view key, std::string_view value) {
    Put(key, std::string(value));
}

void Settings::DeleteKey(std::string_view key) {
    Store& s = Loaded();
    auto it = s.values.find(key);
    if (it == s.values.end()) return;
    s.values.erase(it);
    s.dirty = true;
}

void Settings::DeleteAll() {
    Store& s = Loaded();
    if (s.values.empty()) return;
    s.values.clear();
    s.dirty = true;
}

Result<void> Settings::Save() {
    Store& s = Loaded();
    // With nothing changed this succeeds without touching the disk, even for a blocked store.
    if (!s.dirty) return {};
    if (s.blocked) {
        Result<void> refused = Fail("settings file could not be read; not overwriting it");
        if (const auto& failed = Engine::Get().State<SaveListener>().failed) failed(refused.Error());
        return refused;
    }
    nlohmann::ordered_json doc = nlohmann::ordered_json::object();
    for (const auto& [key, v] : s.values) {
        if (const int* i = std::get_if<int>(&v))
            doc[key] = *i;
        else
            doc[key] = std::get<std::string>(v);
    }
    // Invalid UTF-8 in a string is written as the replacement character; with the default handler
    // dump would throw.
    std::string text = doc.dump(2, ' ', false, nlohmann::detail::error_handler_t::replace);
    text += '\n';
    // The folder may not exist yet on a first run, and the write is attempted only once it does.
    Result<void> r = Files::CreateFolder(Folders::Data());
    if (r) r = Files::WriteText(FilePath(), text);
    if (!r) {
        Log::Error("[Settings] cannot save settings: " + r.Error());
        if (const auto& failed = Engine::Get().State<SaveListener>().failed) failed(r.Error());
        return r;
    }
    // Cleared only after the write has succeeded, so the next Save() tries again after a failure.
    s.dirty = false;
    return r;
}

// Holds one listener: a new one replaces the last, and an empty function turns the calls off. It
// lives apart from the store, so Reload() does not drop it.
void Settings::OnSaveFailed(std::function<void(const std::string&)> listener) {
    Engine::Get().State<SaveListener>().failed = std::move(listener);
}

// Drops unsaved changes and the blocked flag; the file is read again on the next access.
void Settings::Reload() {
    TheStore() = Store{};
}

} // namespace Velmora::Platform
