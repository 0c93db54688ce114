#include "platform/src/trace.h"

#include <ostream>

namespace platform_core {

std::string to_text(const Call& call) {
    std::string line = call.name;
    line += '(';
    for (size_t i = 0; i < call.args.size(); ++i) {
        if (i > 0) line += ", ";
        line += std::to_string(call.args[i]);
    }
    if (call.text) {
        if (!call.args.empty()) line += ", ";
        line += '"';
        line += *call.text;
        line += '"';
    }
    line += ')';
    if (call.kind != CallKind::Command) line += " = " + std::to_string(call.result);
    return line;
}

std::vector<std::string> to_text(const std::vector<Call>& calls) {
    std::vector<std::string> lines;
    lines.reserve(calls.size());
    for (const Call& call : calls) lines.push_back(to_text(call));
    return lines;
}

std::ostream& operator<<(std::ostream& out, const Call& call) { return out << to_text(call); }

}  // namespace platform_core
