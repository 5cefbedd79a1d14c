#pragma once
// Connects the RTF reader to the form kit's rich-text boxes: their Text comes from
// rtf::PlainText and the desktop shows rtf::Html. The start-up installs it once:
//
//   rtf::InstallRichTextReader();

#include "platform/formkit/controls.h"

namespace pontivo::rtf {

class RichTextReader : public formkit::RtfInterpreter {
 public:
  std::string PlainText(std::string_view rtf) const override;
  std::string Html(std::string_view rtf) const override;
};

// Installs one shared RichTextReader as the form kit's interpreter and returns the previous
// interpreter.
const formkit::RtfInterpreter* InstallRichTextReader();

}  // namespace pontivo::rtf
