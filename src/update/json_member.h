// The release manifest's own small JSON scanner: it reads the members of the
// outermost object it is given and hands back one member's text, without
// building a document. It does not decode escapes and does not check the
// parts of the text it skips. Pure, any thread.
#pragma once

#include <string>
#include <string_view>

namespace orvane::OrvaneUpdateShield {

enum class JsonKind {
    Object, // the value must be an object: returned whole, braces included
    String, // the value must be a string: returned without its quotes, escapes as written
    Raw,    // any value: returned as written, trailing white space dropped
};

// The value of the first member called `name` of the object `objectText`,
// or empty when there is none, when it is of another kind, or when the text
// is not an object the scanner can walk.
std::string findJsonMember(std::string_view objectText, std::string_view name, JsonKind kind);

} // namespace orvane::OrvaneUpdateShield
