#pragma once
// The room a text takes, estimated from its characters (a drawing carries no font metrics), and
// the line breaks of a text that has to keep to a width. Every paragraph text and table cell
// the program writes is broken here, so that a CAD program that does not wrap paragraph texts
// shows the same lines as one that does, and every layout that measures a text counts the
// lines written.

#include <string>
#include <string_view>
#include <vector>

namespace pontivo::cad {

// The length of a character along its line, in text heights.
inline constexpr double kCharWidth = 0.9;
// The lines of a paragraph text lie this many text heights apart.
inline constexpr double kLineSpacing = 1.667;

// The length of one line of text of the given height: kCharWidth x height per character.
double LineLength(std::string_view line, double height);

// The text as the lines it is written in: broken at its line ends ("\n"), and each line broken
// at blanks so that none is longer than width (LineLength). The blanks at a break are dropped;
// a word longer than the width is broken inside, at the most characters that fit (at least
// one). A width or height not above 0 breaks at the line ends only.
std::vector<std::string> WrapAtWords(std::string_view text, double height, double width);

// The same lines joined by "\n".
std::string WrappedText(std::string_view text, double height, double width);

}  // namespace pontivo::cad
