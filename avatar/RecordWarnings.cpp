/*
 * Builds a callback that turns the problems of a record load into logged warnings, at most one for
 * each call, worded by the kind of problem.
 */
#include "avatar/RecordWarnings.h"

#include <utility>

#include "platform/core/Log.h"

namespace Velmora::Data {

using Platform::RecordProblem;

Platform::RecordReporter RecordWarnings(std::string tag) {
    // The closure owns its tag, so the callback can outlive the call that made it.
    return [tag = std::move(tag)](RecordProblem problem, std::string_view path, std::string_view detail) {
        std::string head = tag + " 资源「" + std::string(path) + "」";
        switch (problem) {
        // Both kinds get the same text, and detail is left out for them.
        case RecordProblem::Missing:
        case RecordProblem::Unreadable:
            Platform::Log::Warning(tag + " 找不到资源「" + std::string(path) + "」。");
            return;
        case RecordProblem::Empty:
            Platform::Log::Warning(head + "是空的。");
            return;
        case RecordProblem::Malformed:
            Platform::Log::Warning(head + "格式错误：" + std::string(detail));
            return;
        case RecordProblem::NotAnObject:
            Platform::Log::Warning(head + "格式错误：不是 JSON 对象");
            return;
        case RecordProblem::BadField:
            Platform::Log::Warning(head + "跳过 " + std::string(detail));
            return;
        }
    };
}

} // namespace Velmora::Data
