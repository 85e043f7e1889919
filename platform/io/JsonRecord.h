#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Fields.h"

namespace Velmora::Platform {

// The outcome of reading a record. `value` is none for an error (`error` says why: unparsable
// text, or a document that is not an object) and for a document that holds nothing (empty text
// or null, with no error). `problems` lists values that had the wrong type or were not finite:
// those fields kept their defaults and the rest was read.
template <class T> struct JsonRead {
    std::optional<T> value;
    std::string error;
    std::vector<std::string> problems;
};

// The JSON form of plain records, on the shared field description: keys in field order, missing
// or unusable keys keep the record's defaults, unknown keys are ignored, floats read back
// bit-exact, non-finite numbers are neither written nor taken. Nothing here throws.
class JsonRecord {
  public:
    enum class Style { Compact, Indented };

    template <FieldRecord T> static std::string Write(const T& record, Style style = Style::Compact) {
        Json j = Json::object();
        FieldWriter w(j);
        const_cast<T&>(record).VisitFields(w);
        return Dump(j, style);
    }

    template <FieldRecord T> static JsonRead<T> Read(std::string_view text) {
        JsonRead<T> out;
        T record{};
        if (Overwrite(text, record, out.error, &out.problems)) out.value = std::move(record);
        return out;
    }

    // Reads into an existing record: fields the text does not set keep their current values.
    // False on an error or an empty document (the record is untouched then).
    template <FieldRecord T>
    static bool Overwrite(std::string_view text, T& record, std::string& error,
                          std::vector<std::string>* problems = nullptr) {
        Json doc;
        if (!ParseObject(text, doc, error)) return false;
        std::vector<std::string> found;
        FieldReader r(doc, found);
        record.VisitFields(r);
        if (problems) *problems = std::move(found);
        return true;
    }

    // Parses a document whose root must be an object. False with an empty error for empty text or
    // null; false with the reason for anything unparsable. Numbers too large for a float are kept
    // as infinities, so the field reader refuses them one by one instead of failing the document.
    static bool ParseObject(std::string_view text, Json& out, std::string& error);
    // ParseObject's error for a document that parsed but is not an object.
    static constexpr const char* NotAnObject = "JSON must be an object";
    // Strings that are not valid UTF-8 are written with replacement characters.
    static std::string Dump(const Json& j, Style style);
};

} // namespace Velmora::Platform
