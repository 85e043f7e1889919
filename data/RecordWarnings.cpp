#include "data/RecordWarnings.h"

#include <utility>

#include "platform/core/Log.h"

namespace Velmora::Data {

using Platform::RecordProblem;

namespace {

// What is said after "资源「path」" for a record that was found.
std::string Said(RecordProblem problem, std::string_view detail) {
    switch (problem) {
    case RecordProblem::Empty:
        return "是空的。";
    case RecordProblem::NotAnObject:
        return "格式错误：不是 JSON 对象";
    case RecordProblem::BadField:
        return "跳过 " + std::string(detail);
    default:
        return "格式错误：" + std::string(detail);
    }
}

} // namespace

Platform::RecordReporter RecordWarnings(std::string tag) {
    return [tag = std::move(tag)](RecordProblem problem, std::string_view path, std::string_view detail) {
        // A file that cannot be read counts as missing.
        if (problem == RecordProblem::Missing || problem == RecordProblem::Unreadable)
            Platform::Log::Warning(tag + " 找不到资源「" + std::string(path) + "」。");
        else
            Platform::Log::Warning(tag + " 资源「" + std::string(path) + "」" + Said(problem, detail));
    };
}

} // namespace Velmora::Data
