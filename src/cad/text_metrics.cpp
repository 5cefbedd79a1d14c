#include "cad/text_metrics.h"

#include "platform/vb/text.h"

namespace pontivo::cad {

namespace {

bool IsContinuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// The byte length of the most whole characters from the start of word that fit (at least one).
std::size_t FittingPrefix(std::string_view word, double height, double width) {
  std::size_t end = 0;
  std::size_t characters = 0;
  while (end < word.size()) {
    std::size_t next = end + 1;
    while (next < word.size() && IsContinuation(word[next])) ++next;
    if (characters > 0 && static_cast<double>(characters + 1) * kCharWidth * height > width) break;
    end = next;
    ++characters;
  }
  return end;
}

// One line of the text (no line ends in it) broken at blanks into out.
void WrapLine(std::string_view text, double height, double width, std::vector<std::string>& out) {
  auto fits = [&](std::string_view s) { return LineLength(s, height) <= width * (1 + 1e-12); };
  std::string line;
  bool broken = false;  // a break came before: its blanks are dropped
  std::size_t i = 0;
  while (i < text.size()) {
    std::size_t j = i;
    while (j < text.size() && text[j] == ' ') ++j;
    std::size_t k = j;
    while (k < text.size() && text[k] != ' ') ++k;
    const std::string_view blanks = text.substr(i, j - i);
    std::string_view word = text.substr(j, k - j);
    i = k;
    const bool fresh = line.empty() && broken;
    std::string candidate = line;
    if (!fresh) candidate += blanks;
    candidate += word;
    if (fits(candidate)) {
      line = std::move(candidate);
      continue;
    }
    // Blanks at the end of the text that do not fit are dropped with the break they end in.
    if (word.empty()) break;
    if (!line.empty()) out.push_back(std::move(line));
    line.clear();
    broken = true;
    while (!fits(word)) {
      const std::size_t n = FittingPrefix(word, height, width);
      if (n == word.size()) break;  // one character wider than the width
      out.emplace_back(word.substr(0, n));
      word.remove_prefix(n);
    }
    line = std::string(word);
  }
  out.push_back(std::move(line));
}

}  // namespace

double LineLength(std::string_view line, double height) {
  return static_cast<double>(vb::Len(line)) * kCharWidth * height;
}

std::vector<std::string> WrapAtWords(std::string_view text, double height, double width) {
  std::vector<std::string> out;
  const bool wraps = width > 0 && height > 0;
  std::size_t start = 0;
  while (true) {
    std::size_t end = text.find_first_of("\r\n", start);
    const std::string_view line =
        text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
    if (wraps) {
      WrapLine(line, height, width, out);
    } else {
      out.emplace_back(line);
    }
    if (end == std::string_view::npos) break;
    // "\r\n" is one line end.
    if (text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n') ++end;
    start = end + 1;
  }
  return out;
}

std::string WrappedText(std::string_view text, double height, double width) {
  const std::vector<std::string> lines = WrapAtWords(text, height, width);
  std::string out = lines.front();
  for (std::size_t i = 1; i < lines.size(); ++i) out += '\n' + lines[i];
  return out;
}

}  // namespace pontivo::cad
