#pragma once
// Captions follow the platform's mnemonic convention: "&" marks the access key (the letter
// after it is underlined and Alt+letter activates the control) and "&&" shows one ampersand.
//
//   ParseMnemonic("E&xit")        -> text "Exit", key 'x', position 1
//   ParseMnemonic("Save && Exit") -> text "Save & Exit", no key

#include <string>
#include <string_view>

namespace pontivo::formkit {

struct Mnemonic {
  std::string text;   // the caption as shown, without the markers
  char32_t key = 0;   // the access key, lower case for ASCII letters; 0 when none
  int position = -1;  // byte offset of the access key in text; -1 when none
};

// Only the first single "&" marks the access key; a later single "&" is dropped, and a "&" at
// the very end is shown as it stands.
Mnemonic ParseMnemonic(std::string_view caption);

}  // namespace pontivo::formkit
