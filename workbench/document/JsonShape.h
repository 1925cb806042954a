#pragma once

#include <string>

// Checks the shape of a JSON text before it is parsed, in one pass that
// allocates nothing: arrays and objects nest at most kMaxJsonDepth deep, the
// text holds at most kMaxJsonValues values (counted as its commas and its
// arrays and objects), and no number is longer than kMaxJsonNumberChars.
// Refuses (DocumentRefusal) naming the byte where a limit was passed, or,
// for a number, its JSON pointer ("nodes/3/translation/1"), which the pass
// keeps as it goes: one array index or object key per open level. The text
// need not be JSON: the parser judges that.
void CheckJsonShape(const std::string& text);
