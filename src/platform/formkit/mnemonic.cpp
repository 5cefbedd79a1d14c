/*
 * Splits a caption into its shown text and its access key in one pass over the bytes, decoding
 * UTF-8 only for the character after the first single marker.
 */
#include "platform/formkit/mnemonic.h"

namespace pontivo::formkit {
namespace {

// Decodes one UTF-8 code point at text[i]; returns its length in bytes (1 for a broken byte).
int DecodeUtf8(std::string_view text, std::size_t i, char32_t* out) {
  const auto b0 = static_cast<unsigned char>(text[i]);
  int len = b0 < 0x80 ? 1 : (b0 >> 5) == 0x6 ? 2 : (b0 >> 4) == 0xE ? 3 : (b0 >> 3) == 0x1E ? 4 : 1;
  // A sequence cut off by the end of the text counts as one byte, so nothing is read past it.
  if (i + static_cast<std::size_t>(len) > text.size()) len = 1;
  char32_t cp = len == 1 ? b0 : len == 2 ? (b0 & 0x1F) : len == 3 ? (b0 & 0x0F) : (b0 & 0x07);
  for (int k = 1; k < len; ++k) cp = (cp << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
  *out = cp;
  return len;
}

}  // namespace

Mnemonic ParseMnemonic(std::string_view caption) {
  Mnemonic m;
  m.text.reserve(caption.size());
  for (std::size_t i = 0; i < caption.size(); ++i) {
    if (caption[i] != '&') {
      m.text.push_back(caption[i]);
      continue;
    }
    if (i + 1 >= caption.size()) {  // a lone trailing marker is shown
      m.text.push_back('&');
      break;
    }
    if (caption[i + 1] == '&') {
      m.text.push_back('&');
      ++i;
      continue;
    }
    if (m.key == 0) {
      char32_t cp = 0;
      DecodeUtf8(caption, i + 1, &cp);
      if (cp >= 'A' && cp <= 'Z') cp = cp - 'A' + 'a';
      m.key = cp;
      // The key's own bytes are copied on the next turns, so the present length is its offset: "A
      // && &B" gives "A & B" and 4.
      m.position = static_cast<int>(m.text.size());
    }
  }
  return m;
}

}  // namespace pontivo::formkit
