#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Fields.h"
#include "platform/core/JsonTape.h"
#include "platform/core/Result.h"

namespace Velmora::Platform {

// A record read from a document. `record` is none for a document that holds nothing (empty text
// or null). `problems` lists values that had the wrong type or were not finite: those fields kept
// their defaults and the rest was read.
template <class T> struct JsonRead {
    std::optional<T> record;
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

    // Fails for unparsable text and for a document that is not an object.
    template <FieldRecord T> static Result<JsonRead<T>> Read(std::string_view text) {
        JsonRead<T> out;
        T record{};
        Result<bool> read = Overwrite(text, record, &out.problems);
        if (!read) return read.Failed();
        if (read.Value()) out.record = std::move(record);
        return out;
    }

    // Reads into an existing record: fields the text does not set keep their current values.
    // Gives whether the document held anything; on false or a failure the record is untouched.
    template <FieldRecord T>
    static Result<bool> Overwrite(std::string_view text, T& record,
                                  std::vector<std::string>* problems = nullptr) {
        // Fields are read straight from the text's nodes; what the tape does not read (broken
        // text above all) goes through the tree, whose answer and error texts stand.
        {
            TapeLease tape;
            if (const JsonTapeNode* root = tape->Parse(text)) {
                std::vector<std::string> found;
                BasicFieldReader<JsonTapeNode> r(*root, found);
                record.VisitFields(r);
                if (problems) *problems = std::move(found);
                return true;
            }
        }
        Result<Json> doc = ParseObject(text);
        if (!doc) return doc.Failed();
        if (doc.Value().is_null()) return false;
        std::vector<std::string> found;
        FieldReader r(doc.Value(), found);
        record.VisitFields(r);
        if (problems) *problems = std::move(found);
        return true;
    }

    // Parses a document whose root must be an object; empty text or null gives a null document.
    // Numbers too large for a float are kept as infinities, so the field reader refuses them one
    // by one instead of failing the document.
    static Result<Json> ParseObject(std::string_view text);
    // ParseObject's error for a document that parsed but is not an object.
    static constexpr const char* NotAnObject = "JSON must be an object";
    // Strings that are not valid UTF-8 are written with replacement characters.
    static std::string Dump(const Json& j, Style style);

  private:
    // A thread's tape, kept between reads so a large document's nodes are not allocated afresh;
    // a read inside a read (a field's loader reading a record) gets a tape of its own.
    class TapeLease {
      public:
        TapeLease();
        ~TapeLease();
        TapeLease(const TapeLease&) = delete;
        TapeLease& operator=(const TapeLease&) = delete;
        JsonTape* operator->() { return tape_; }

      private:
        JsonTape* tape_;
        bool own_;
    };
};

} // namespace Velmora::Platform
