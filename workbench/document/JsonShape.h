#pragma once

#include <string>

// Checks a JSON text before it is parsed, in one pass that allocates
// nothing: it is JSON (RFC 8259: its grammar, strings of UTF-8 with their
// escapes, numbers as JSON writes them; a UTF-8 byte order mark at its
// start is skipped, as the parser skips it), arrays and objects nest at
// most kMaxJsonDepth deep, the text holds at most kMaxJsonValues values
// (counted as its commas and its arrays and objects), and no number is
// longer than kMaxJsonNumberChars. Refuses (DocumentRefusal) naming the byte
// where the text stops being JSON ("not JSON: a syntax error at byte 12") or
// a limit was passed, or, for a number, its JSON pointer
// ("nodes/3/translation/1"), which the pass keeps as it goes: one array
// index or object key per open level.
//
// The parser then meets only text that parses (but for a number beyond a
// double, which it judges): its own error path copies the text since the
// last string or number into its message, which for 64 MiB of blanks
// before a stray brace takes seconds.
void CheckJsonShape(const std::string& text);
