#pragma once

#include <string>

// Checks the shape of a JSON text before it is parsed, in one pass that
// allocates nothing: arrays and objects nest at most kMaxJsonDepth deep, and
// the text holds at most kMaxJsonValues values (counted as its commas and
// its arrays and objects). Refuses (DocumentRefusal) naming the byte where
// a limit was passed. The text need not be JSON: the parser judges that.
void CheckJsonShape(const std::string& text);
