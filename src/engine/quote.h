#pragma once
// Names from content and scenarios go into faults and log lines that people read
// on a terminal and scripts read line by line. A name with a line break or a
// terminal escape must not be able to forge or hide a line, so it is shown
// quoted, with every control character written out.

#include <string>
#include <string_view>

namespace engine {

// `text` in double quotes; `"` and `\` escaped, control characters (C0, DEL and
// C1) as \n, \r, \t or \u00XX, bytes that are not UTF-8 as \xNN.
std::string Quoted(std::string_view text);

// The same escapes without the quotes, for text that is already a line of its own.
std::string EscapeControls(std::string_view text);

}  // namespace engine
