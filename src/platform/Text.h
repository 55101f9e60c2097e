#pragma once
// UTF-16 text as the module keeps it, and the conversions at its edges: UTF-8 for the
// file system, XML and SQLite messages; code page 1251 for the component base files.
#include <string>
#include <string_view>

namespace platform {

std::u16string FromUtf8(std::string_view text);
std::string ToUtf8(std::u16string_view text);
// Decodes `text` into `out` only when it is well-formed UTF-8; false otherwise (`out` is then
// unspecified). For callers that must treat ill-formed input their own way.
bool FromWellFormedUtf8(std::string_view text, std::u16string& out);

// Every byte decodes (the undefined 0x98 as U+0098) and encodes back to itself.
std::u16string FromCp1251(std::string_view bytes);
// Fails (returns false, `out` unspecified) when a character has no code page 1251 byte.
bool ToCp1251(std::u16string_view text, std::string& out);

// Comparison "without regard to case": full Unicode case folding, Cyrillic and Latin alike.
int CompareNoCase(std::u16string_view a, std::u16string_view b);
bool EqualsNoCase(std::u16string_view a, std::u16string_view b);
// The full case fold of a text: two texts are equal without regard to case exactly when
// their folds are equal, so a fold serves as a lookup key.
std::u16string FoldCase(std::u16string_view text);

// Outside text (a file's attribute, a file name, a database's or a library's message) as a
// message may quote it: every control character (C0, DEL, C1, the line and paragraph
// separators) becomes \n, \r, \t or \xHH / \uHHHH, and every byte that is not well-formed UTF-8
// \xHH, so the text can neither break the message's line nor steer a terminal. Everything
// else, backslashes included, stays as it is.
std::string EscapeControls(std::string_view utf8);
std::u16string EscapeControls(std::u16string_view text);

}  // namespace platform
