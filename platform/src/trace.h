// The record of a program's calls to the platform, kept while a test or a
// tool asks for it (platform_core::set_trace): each call as data, and the one
// text form of a call, which the snapshot tool writes.
#pragma once

#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

namespace platform_core {

// What a call did: changed the pages, the drawing state or the window (every
// operation that returns nothing, Delay included), looked at something
// (GetMaxX, GetMaxY, GetMouseX, GetMouseY, KeyPressed), or took a key
// (ReadKey).
enum class CallKind { Command, Query, KeyRead };

struct Call {
    CallKind kind = CallKind::Command;
    std::string name;                 // the operation: "Line", "GetMaxY", "ReadKey"
    std::vector<long> args;           // its integer arguments, in order
    std::optional<std::string> text;  // its text (InitGraph's title, OutTextXY's text), the last argument
    int result = 0;                   // what a query or a key read returned

    bool operator==(const Call&) const = default;
};

// The call as a line of text: "Line(400, 314, 450, 310)",
// "OutTextXY(20, 10, "TASTA")" (the text as it is, between double quotes),
// "GetMaxY() = 479", "ReadKey() = 112".
std::string to_text(const Call& call);
std::vector<std::string> to_text(const std::vector<Call>& calls);

// Prints to_text(call): what a failed comparison of calls shows.
std::ostream& operator<<(std::ostream& out, const Call& call);

}  // namespace platform_core
