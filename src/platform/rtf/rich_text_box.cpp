/*
 * Parses the RTF anew for each request and renders the document as plain text or HTML.
 */
#include "platform/rtf/rich_text_box.h"

#include "platform/rtf/rtf.h"

namespace pontivo::rtf {

std::string RichTextReader::PlainText(std::string_view rtf) const {
  return rtf::PlainText(Parse(rtf));
}

std::string RichTextReader::Html(std::string_view rtf) const { return rtf::Html(Parse(rtf)); }

const formkit::RtfInterpreter* InstallRichTextReader() {
  // Static, so that the installed address stays valid after the return.
  static const RichTextReader reader;
  return formkit::InstallRtfInterpreter(&reader);
}

}  // namespace pontivo::rtf
