#pragma once
// The readable text of an HTML page, for showing it in a plain label: tags are dropped (a line
// ends at <br>, and at the edges of paragraphs, list items, table rows, headings and divisions;
// the source's own line breaks are only white space), scripts, styles and comments vanish,
// character references are decoded (the common named ones, decimal and hexadecimal), runs of
// white space become one space, lines are trimmed and blank lines collapse to one. Text without
// any tag keeps its line breaks and gets only that clean-up.

#include <string>
#include <string_view>

std::string htmlToText(std::string_view html);
