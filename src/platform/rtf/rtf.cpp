/*
 * Turns RTF into a Document of styled paragraphs and table rows, and writes a Document out as
 * plain text or HTML. Parse gives input that begins as RTF to the Parser and other text to
 * ParsePlain. The Parser makes one pass: braces save and restore State, control words change it or
 * end a paragraph, cell or row, and characters collect in cur_ until such an end moves them on. A
 * table row is stored as a paragraph with cells and no runs, and Html recognises rows by their
 * cells.
 */
#include "platform/rtf/rtf.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "platform/textfile/textfile.h"

namespace pontivo::rtf {

namespace {

bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  // Not a hex digit; callers test for a negative result.
  return -1;
}

// Groups that hold no text of the document when they begin with one of these words.
bool IsSkippedDestination(std::string_view word) {
  static constexpr std::string_view kWords[] = {"fonttbl",
                                                "colortbl",
                                                "stylesheet",
                                                "info",
                                                "pict",
                                                "object",
                                                "header",
                                                "headerl",
                                                "headerr",
                                                "headerf",
                                                "footer",
                                                "footerl",
                                                "footerr",
                                                "footerf",
                                                "footnote",
                                                "fldinst",
                                                "nonshppict",
                                                "listtable",
                                                "listoverridetable",
                                                "revtbl",
                                                "rsidtbl",
                                                "xmlnstbl",
                                                "generator",
                                                "themedata",
                                                "colorschememapping",
                                                "latentstyles",
                                                "datastore",
                                                "filetbl"};
  return std::find(std::begin(kWords), std::end(kWords), word) != std::end(kWords);
}

// What a group inherits at its opening brace and gives back at its closing brace. Whatever must
// outlast a group, such as the paragraph in progress, the colours and the row edges, is a member
// of Parser instead.
struct State {
  CharStyle style;
  Align align = Align::kLeft;
  int uc = 1;         // fallback characters after \uN
  bool skip = false;  // inside a skipped destination
  bool colortbl = false;  // inside the colour table
  bool intbl = false;     // the paragraph is in a table
};

// Good for one Parse call, which moves the document out. It reads through a view, so the input
// text must outlive it.
class Parser {
 public:
  explicit Parser(std::string_view in) : in_(in) {}

  Document Parse() {
    while (pos_ < in_.size()) {
      const char c = in_[pos_];
      if (c == '{') {
        ++pos_;
        // The saved copy is the state outside the group: in {\b x}y the closing brace ends bold
        // before y.
        stack_.push_back(st_);
        group_start_ = true;
        skip_chars_ = 0;
      } else if (c == '}') {
        ++pos_;
        // A closing brace without an opening one leaves the state as it is.
        if (!stack_.empty()) {
          st_ = stack_.back();
          stack_.pop_back();
        }
        group_start_ = false;
        skip_chars_ = 0;
      } else if (c == '\\') {
        Control();
      } else if (c == '\r' || c == '\n') {
        ++pos_;  // line ends of the file are no text
      } else if (st_.colortbl) {
        // Plain characters of the colour table are no text; the components arrive as control words
        // and ";" completes an entry.
        ++pos_;
        if (c == ';') EndColor();
      } else {
        group_start_ = false;
        // The call has to move pos_ past the character, as nothing else in this branch does.
        const char32_t cp = textfile::NextTextCharacter(in_, pos_);
        Emit(cp);
      }
    }
    FlushSurrogate();
    // A table that stops before \row still gives a row from the cells collected so far.
    if (!row_cells_.empty() || (st_.intbl && !cur_.runs.empty())) EndRow();
    // Text after the last \par is kept as a paragraph that is not ended, so PlainText adds no line
    // break after it. If \par came last, cur_ is empty and no extra paragraph appears.
    if (!cur_.runs.empty()) {
      // Its alignment is the one its text was written with (Put); the groups are closed now.
      cur_.ended = false;
      doc_.paragraphs.push_back(std::move(cur_));
    }
    return std::move(doc_);
  }

 private:
  // Reads one control word or control symbol, starting at its backslash. A word is letters, an
  // optional signed number and one optional blank: "\fs21 x" calls Word with fs and 21 and leaves
  // x as text. A backslash at the very end of the input is dropped.
  void Control() {
    ++pos_;  // the backslash
    if (pos_ >= in_.size()) return;
    const char c = in_[pos_];
    if (IsLetter(c)) {
      const std::size_t start = pos_;
      while (pos_ < in_.size() && IsLetter(in_[pos_])) ++pos_;
      const std::string_view word = in_.substr(start, pos_ - start);
      bool has_param = false;
      bool negative = false;
      long long param = 0;
      // A minus sign belongs to the word only if a digit follows; in "\b-x" it is text.
      if (pos_ < in_.size() && in_[pos_] == '-' && pos_ + 1 < in_.size() &&
          IsDigit(in_[pos_ + 1])) {
        negative = true;
        ++pos_;
      }
      while (pos_ < in_.size() && IsDigit(in_[pos_])) {
        has_param = true;
        // Further digits are still consumed, so they do not turn into text, but no longer counted.
        // param thus stays at or below 9,999,999,999 and cannot overflow.
        if (param < 1'000'000'000) param = param * 10 + (in_[pos_] - '0');
        ++pos_;
      }
      if (pos_ < in_.size() && in_[pos_] == ' ') ++pos_;  // the delimiter belongs to the word
      Word(word, has_param, static_cast<long>(negative ? -param : param));
      return;
    }
    ++pos_;
    // Remembered before it is cleared, because \* has a meaning only as the first item of a group.
    const bool at_group_start = group_start_;
    group_start_ = false;
    switch (c) {
      case '\\':
      case '{':
      case '}':
        Emit(static_cast<char32_t>(c));
        break;
      case '\'': {
        // Two hex digits name a Windows-1252 byte: \'e9 gives 14 * 16 + 9 = 233, an e with acute
        // accent. If either digit is missing, only the \' is dropped and what follows is read as
        // text.
        const int hi = pos_ < in_.size() ? HexValue(in_[pos_]) : -1;
        const int lo = pos_ + 1 < in_.size() ? HexValue(in_[pos_ + 1]) : -1;
        if (hi >= 0 && lo >= 0) {
          pos_ += 2;
          Emit(textfile::Cp1252ToCodePoint(static_cast<unsigned char>(hi * 16 + lo)));
        }
        break;
      }
      case '*':
        // Marks a destination that readers may ignore. The whole group is skipped until its
        // closing brace restores the outer state.
        if (at_group_start) st_.skip = true;
        break;
      case '~':
        Emit(0x00A0);
        break;
      case '_':
        Emit(0x2011);
        break;
      case '\r':
      case '\n':
        // A backslash before a line end acts like \par. With \r\n the \r ends the paragraph and
        // the main loop drops the \n, so there is one break.
        EndParagraph();
        break;
      default:
        break;  // \- optional hyphen, \: index subentry and unknown symbols
    }
  }

  void Word(std::string_view word, bool has_param, long param) {
    // Only the first word of a group names a destination, so this comes before group_start_ is
    // cleared. colortbl is also in the skipped list: its text is dropped, while its components are
    // read below, ahead of the skip test.
    if (group_start_ && IsSkippedDestination(word)) st_.skip = true;
    if (group_start_ && word == "colortbl") {
      st_.colortbl = true;
      // A later colour table replaces the earlier one.
      colors_.clear();
      color_ = Rgb{};
    }
    group_start_ = false;
    if (st_.colortbl) {
      ColorComponent(word, has_param ? param : 0);
      return;
    }
    if (word == "bin") {
      // Raw bytes follow; they may hold braces and backslashes, so they are stepped over even
      // inside a skipped group.
      if (has_param && param > 0) {
        // Control has already consumed the blank after the number, so the data starts at pos_. The
        // count is cut to what is left, which keeps pos_ within the input.
        pos_ += std::min<std::size_t>(static_cast<std::size_t>(param), in_.size() - pos_);
      }
      return;
    }
    // Groups nested in a skipped one inherit the flag with the copied state, so their words end
    // here too.
    if (st_.skip) return;
    // For switches such as bold: \b and \b1 turn it on, \b0 turns it off.
    const bool on = !has_param || param != 0;
    if ((word == "par" || word == "sect") && st_.intbl) {
      Put('\n');  // a paragraph inside a cell
    } else if (word == "par" || word == "sect") {
      EndParagraph();
    } else if (word == "line") {
      Put('\n');
    } else if (word == "tab") {
      Put('\t');
    } else if (word == "pard") {
      st_.align = Align::kLeft;
      // \pard also leaves the table, so a cell's paragraph needs its \intbl after the \pard.
      st_.intbl = false;
    } else if (word == "intbl") {
      st_.intbl = true;
    } else if (word == "trowd") {
      // Edges are cleared here and not at \row, so a row without its own definition takes the
      // edges of the one before.
      row_edges_.clear();
    } else if (word == "cellx") {
      row_edges_.push_back(has_param ? static_cast<int>(param) : 0);
    } else if (word == "cell") {
      EndCell();
    } else if (word == "row") {
      EndRow();
    } else if (word == "cf") {
      // Entries count from 0, the automatic one included: after ";\red255\green0\blue0;" \cf0 is
      // -1 and \cf1 is 0xFF0000. An index outside the table, or no number, gives the automatic
      // colour.
      st_.style.color = has_param && param >= 0 && static_cast<std::size_t>(param) < colors_.size()
                            ? colors_[static_cast<std::size_t>(param)]
                            : -1;
    } else if (word == "ql") {
      st_.align = Align::kLeft;
    } else if (word == "qc") {
      st_.align = Align::kCenter;
    } else if (word == "qr") {
      st_.align = Align::kRight;
    } else if (word == "qj") {
      st_.align = Align::kJustify;
    } else if (word == "plain") {
      st_.style = CharStyle{};
    } else if (word == "b") {
      st_.style.bold = on;
    } else if (word == "i") {
      st_.style.italic = on;
    } else if (word == "ulnone") {
      // Must be tested ahead of the "ul" prefix, which would match it and turn underlining on.
      st_.style.underline = false;
    } else if (word.substr(0, 2) == "ul" && word != "ulc") {
      st_.style.underline = on;  // \ul and its dotted, double, wave... kinds
    } else if (word == "fs") {
      // A missing or unusable size becomes 24 half-points, which is 12 points.
      st_.style.half_points =
          has_param && param > 0 && param < 32768 ? static_cast<int>(param) : 24;
    } else if (word == "uc") {
      st_.uc = has_param && param >= 0 ? static_cast<int>(std::min(param, 16L)) : 1;
    } else if (word == "u") {
      if (has_param) Unicode(param);
    } else if (word == "lquote") {
      Emit(0x2018);
    } else if (word == "rquote") {
      Emit(0x2019);
    } else if (word == "ldblquote") {
      Emit(0x201C);
    } else if (word == "rdblquote") {
      Emit(0x201D);
    } else if (word == "bullet") {
      Emit(0x2022);
    } else if (word == "endash") {
      Emit(0x2013);
    } else if (word == "emdash") {
      Emit(0x2014);
    }
  }

  // A UTF-16 unit of \uN: surrogate halves are joined; its fallback characters are dropped.
  void Unicode(long param) {
    const long unit = param < 0 ? param + 65536 : param;
    if (unit >= 0xD800 && unit <= 0xDBFF) {
      // An earlier high half that found no partner is written out before this one takes its place.
      FlushSurrogate();
      high_surrogate_ = static_cast<char32_t>(unit);
    } else if (unit >= 0xDC00 && unit <= 0xDFFF) {
      if (high_surrogate_ != 0) {
        const char32_t cp =
            0x10000 + ((high_surrogate_ - 0xD800) << 10) + (static_cast<char32_t>(unit) - 0xDC00);
        high_surrogate_ = 0;
        Put(cp);
      } else {
        Put(0xFFFD);
      }
    } else if (unit >= 0 && unit <= 0xFFFF) {
      FlushSurrogate();
      Put(static_cast<char32_t>(unit));
    }
    skip_chars_ = st_.uc;
  }

  // A character of the text, unless it is a fallback character of \uN still to drop.
  void Emit(char32_t cp) {
    if (st_.skip) return;
    if (skip_chars_ > 0) {
      --skip_chars_;
      return;
    }
    FlushSurrogate();
    Put(cp);
  }

  // Writes U+FFFD for a high half left without its partner; does nothing when none is waiting.
  void FlushSurrogate() {
    if (high_surrogate_ == 0) return;
    high_surrogate_ = 0;
    Put(0xFFFD);
  }

  // Appends to the paragraph or cell in progress without regard to the fallback count, so \tab and
  // \line are not taken for fallback characters. Zero characters are dropped. Each character also
  // sets the alignment, which is how a final paragraph without \par gets its own.
  void Put(char32_t cp) {
    if (st_.skip || cp == 0) return;
    cur_.align = st_.align;
    // A new run starts only when the style differs, so "{a}{b}" in one style stays a single run.
    if (cur_.runs.empty() || cur_.runs.back().style != st_.style) {
      cur_.runs.push_back(Run{{}, st_.style});
    }
    textfile::AppendUtf8(cur_.runs.back().text, cp);
  }

  // A component of the colour entry being read; other words of the table are ignored.
  void ColorComponent(std::string_view word, long value) {
    // Limited to one byte, so that EndColor can pack three components without overlap.
    const int v = static_cast<int>(std::clamp(value, 0L, 255L));
    if (word == "red") {
      color_.r = v;
    } else if (word == "green") {
      color_.g = v;
    } else if (word == "blue") {
      color_.b = v;
    } else {
      return;
    }
    // Tells explicit black, \red0\green0\blue0, from an entry without components.
    color_.set = true;
  }

  // ";" of the colour table: an entry without components is the automatic colour.
  void EndColor() {
    colors_.push_back(color_.set ? (color_.r << 16) | (color_.g << 8) | color_.b : -1);
    color_ = Rgb{};
  }

  // \cell: the paragraph so far is the next cell of the row.
  void EndCell() {
    FlushSurrogate();
    skip_chars_ = 0;
    Cell cell;
    cell.runs = std::move(cur_.runs);
    // Taken from the state and not from cur_, because an empty cell had no character to set it
    // there.
    cell.align = st_.align;
    row_cells_.push_back(std::move(cell));
    cur_ = Paragraph{};
  }

  // \row: the cells so far are one row, with the right edges of the last row definition.
  void EndRow() {
    // Text between the last \cell and \row becomes one more cell.
    if (!cur_.runs.empty()) EndCell();
    Paragraph row;
    row.cells = std::move(row_cells_);
    row_cells_.clear();
    // The counts may differ: surplus edges are ignored and cells beyond the last edge keep their
    // default.
    for (std::size_t i = 0; i < row.cells.size() && i < row_edges_.size(); ++i) {
      row.cells[i].right_edge = row_edges_[i];
    }
    doc_.paragraphs.push_back(std::move(row));
  }

  // Stores the paragraph even when it is empty, so that blank lines survive. The alignment is set
  // here again because an empty paragraph got none from Put.
  void EndParagraph() {
    FlushSurrogate();
    skip_chars_ = 0;
    cur_.align = st_.align;
    cur_.ended = true;
    doc_.paragraphs.push_back(std::move(cur_));
    cur_ = Paragraph{};
  }

  std::string_view in_;
  std::size_t pos_ = 0;
  std::vector<State> stack_;
  State st_;
  // Set by an opening brace until the group's first word, symbol or character; line ends leave it
  // set.
  bool group_start_ = false;
  int skip_chars_ = 0;
  // The first half of a surrogate pair waiting for its second, or 0.
  char32_t high_surrogate_ = 0;
  // The paragraph or table cell being collected.
  Paragraph cur_;
  Document doc_;
  struct Rgb {
    int r = 0, g = 0, b = 0;
    bool set = false;
  };
  std::vector<int> colors_;  // the colour table, 0xRRGGBB or -1
  Rgb color_;                // the entry being read
  // Right cell edges in twips, in the order of the \cellx words.
  std::vector<int> row_edges_;
  std::vector<Cell> row_cells_;
};

// Text that is not RTF: each line a paragraph in the default style.
Document ParsePlain(std::string_view in) {
  Document doc;
  Paragraph cur;
  auto end_paragraph = [&](bool ended) {
    cur.ended = ended;
    doc.paragraphs.push_back(std::move(cur));
    cur = Paragraph{};
  };
  std::size_t pos = 0;
  while (pos < in.size()) {
    const char c = in[pos];
    if (c == '\r' || c == '\n') {
      // \r\n counts as one line end, and so does a lone \r or \n.
      pos += (c == '\r' && pos + 1 < in.size() && in[pos + 1] == '\n') ? 2 : 1;
      end_paragraph(true);
      continue;
    }
    const char32_t cp = textfile::NextTextCharacter(in, pos);
    // Zero characters are dropped here as in Parser::Put; pos has already moved on.
    if (cp == 0) continue;
    if (cur.runs.empty()) cur.runs.push_back(Run{});
    textfile::AppendUtf8(cur.runs.back().text, cp);
  }
  // Text after the last line end is a paragraph that is not ended, so "a\nb" gives two paragraphs
  // and only the first is followed by a break in PlainText.
  if (!cur.runs.empty()) end_paragraph(false);
  return doc;
}

bool StartsAsRtf(std::string_view in) {
  std::size_t i = 0;
  while (i < in.size() && (in[i] == ' ' || in[i] == '\t' || in[i] == '\r' || in[i] == '\n')) ++i;
  // i is at most in.size(), which substr accepts, so blank or empty input compares unequal and is
  // treated as plain text.
  return in.substr(i, 5) == "{\\rtf";
}

const char* AlignCss(Align a) {
  switch (a) {
    case Align::kCenter:
      return "center";
    case Align::kRight:
      return "right";
    case Align::kJustify:
      return "justify";
    case Align::kLeft:
      break;
  }
  return "left";
}

// Half-points as points, without the locale: 21 -> "10.5", 24 -> "12".
std::string Points(int half_points) {
  std::string s = std::to_string(half_points / 2);
  if (half_points % 2 != 0) s += ".5";
  return s;
}

// Works byte by byte: the bytes of a multi-byte UTF-8 character are all 0x80 or above and match no
// case. The '\n' of \line or of a paragraph inside a cell becomes a line break.
void AppendEscaped(std::string& html, std::string_view text) {
  for (char c : text) {
    switch (c) {
      case '&':
        html += "&amp;";
        break;
      case '<':
        html += "&lt;";
        break;
      case '>':
        html += "&gt;";
        break;
      case '"':
        html += "&quot;";
        break;
      case '\n':
        html += "<br />";
        break;
      default:
        html += c;
    }
  }
}

// The runs as spans with their styles; returns whether any text was written.
bool AppendRuns(std::string& html, const std::vector<Run>& runs) {
  bool any_text = false;
  for (const Run& r : runs) {
    if (r.text.empty()) continue;
    any_text = true;
    html += "<span style=\"font-size:" + Points(r.style.half_points) + "pt";
    if (r.style.bold) html += "; font-weight:bold";
    if (r.style.italic) html += "; font-style:italic";
    if (r.style.underline) html += "; text-decoration:underline";
    if (r.style.color >= 0) {
      static constexpr char kHex[] = "0123456789abcdef";
      html += "; color:#";
      // Six hex digits from the highest down, leading zeros included: 0x00FF80 is written as
      // 00ff80.
      for (int shift = 20; shift >= 0; shift -= 4) html += kHex[(r.style.color >> shift) & 0xF];
    }
    html += "\">";
    AppendEscaped(html, r.text);
    html += "</span>";
  }
  return any_text;
}

// Twips as screen pixels at 96 per inch (15 twips a pixel), rounded.
int Pixels(int twips) { return (twips + 7) / 15; }

}  // namespace

std::string Cell::Text() const {
  std::string text;
  for (const Run& r : runs) text += r.text;
  return text;
}

std::string Paragraph::Text() const {
  std::string text;
  for (const Run& r : runs) text += r.text;
  // The last cell is followed by a tab too, as in PlainText.
  for (const Cell& c : cells) text += c.Text() + '\t';
  return text;
}

Document Parse(std::string_view rtf) {
  if (!StartsAsRtf(rtf)) return ParsePlain(rtf);
  return Parser(rtf).Parse();
}

// Runs hold '\n' for breaks inside a paragraph or cell; they are written as \r\n, like the
// paragraph ends.
std::string PlainText(const Document& doc) {
  std::string out;
  auto append_runs = [&out](const std::vector<Run>& runs) {
    for (const Run& r : runs) {
      for (char c : r.text) {
        if (c == '\n') {
          out += "\r\n";
        } else {
          out += c;
        }
      }
    }
  };
  for (const Paragraph& p : doc.paragraphs) {
    append_runs(p.runs);
    for (const Cell& c : p.cells) {
      append_runs(c.runs);
      out += '\t';
    }
    if (p.ended) out += "\r\n";
  }
  return out;
}

// Consecutive rows share one table, which is opened at the first row and closed by the next
// ordinary paragraph or after the loop.
std::string Html(const Document& doc) {
  std::string html;
  bool in_table = false;
  for (const Paragraph& p : doc.paragraphs) {
    if (!p.cells.empty()) {
      if (!in_table) {
        html += "<table border=\"1\" cellspacing=\"0\" cellpadding=\"2\" "
                "style=\"border-collapse:collapse; border-style:solid; border-color:#000000\">";
        in_table = true;
      }
      html += "<tr>";
      int left = 0;
      for (const Cell& c : p.cells) {
        html += "<td";
        // Edges are measured from the row's start, so a width is the distance from the previous
        // edge: edges 1440 and 4320 give 96 and 192 pixels. A cell whose edge is not further right
        // gets no width and leaves left unchanged.
        if (c.right_edge > left) {
          html += " width=\"" + std::to_string(Pixels(c.right_edge - left)) + "\"";
        }
        html += " style=\"white-space:pre-wrap; vertical-align:middle; text-align:";
        html += AlignCss(c.align);
        html += "\">";
        AppendRuns(html, c.runs);
        html += "</td>";
        if (c.right_edge > left) left = c.right_edge;
      }
      html += "</tr>";
      continue;
    }
    if (in_table) {
      html += "</table>";
      in_table = false;
    }
    // Rendered into a separate string first, because whether there is text decides the style of
    // the paragraph tag written before it.
    std::string runs;
    const bool any_text = AppendRuns(runs, p.runs);
    // An empty paragraph is one empty line: Qt takes the <br /> of a paragraph marked empty as
    // the paragraph's own end, not as a line break inside it.
    html += "<p style=\"";
    if (!any_text) html += "-qt-paragraph-type:empty; ";
    html += "margin-top:0px; margin-bottom:0px; white-space:pre-wrap; text-align:";
    html += AlignCss(p.align);
    html += "\">";
    html += any_text ? runs : "<br />";
    html += "</p>";
  }
  if (in_table) html += "</table>";
  return html;
}

}  // namespace pontivo::rtf
