// Our own reading of a written PDF's structure, for the writer's and the report's tests.
#pragma once

#include <gtest/gtest.h>

#include <zlib.h>

#include <string>

#include "support/digit_pattern.h"

namespace pontivo::catchment::test {

// Our own reading of the file's structure: every xref entry, /Size and startxref.
inline void CheckPdfStructure(const std::string& pdf, std::size_t objects) {
  ASSERT_EQ(pdf.rfind("%PDF-1.4\n", 0), 0u);
  const std::size_t sx = pdf.rfind("startxref\n");
  ASSERT_NE(sx, std::string::npos);
  const std::size_t xref = std::stoul(pdf.substr(sx + 10));
  ASSERT_EQ(pdf.compare(xref, 5, "xref\n"), 0);
  const std::string head = "xref\n0 " + std::to_string(objects + 1) + "\n0000000000 65535 f \n";
  ASSERT_EQ(pdf.compare(xref, head.size(), head), 0);
  std::size_t at = xref + head.size();
  for (std::size_t i = 1; i <= objects; ++i, at += 20) {
    const std::string entry = pdf.substr(at, 20);
    ASSERT_TRUE(pontivo::test::MatchesDigitPattern(entry, "########## 00000 n \n")) << entry;
    const std::size_t off = std::stoul(entry.substr(0, 10));
    const std::string obj = std::to_string(i) + " 0 obj\n";
    EXPECT_EQ(pdf.compare(off, obj.size(), obj), 0) << "object " << i;
  }
  EXPECT_EQ(pdf.compare(at, 8, "trailer\n"), 0);
  EXPECT_NE(pdf.find("<< /Size " + std::to_string(objects + 1) + " /Root 1 0 R"), std::string::npos);
  EXPECT_EQ(pdf.substr(pdf.size() - 6), "%%EOF\n");
  // Every stream ends where its /Length says: content streams directly before "endstream", the
  // image before a line feed and "endstream".
  for (std::size_t at = pdf.find("/Length "); at < xref; at = pdf.find("/Length ", at + 1)) {
    const std::size_t length = std::stoul(pdf.substr(at + 8));
    const std::size_t data = pdf.find(">>\nstream\n", at) + 10;
    const std::string after = pdf.substr(data + length, 10);
    EXPECT_TRUE(after.rfind("endstream", 0) == 0 || after.rfind("\nendstream", 0) == 0)
        << "stream at " << at << " is not " << length << " bytes long";
  }
}

// The picture Im1 (object 7) of a written report: its dictionary must name the FlateDecode
// filter, and its stream inflates (zlib) to `pixels` bytes; "" when either fails.
inline std::string PictureBytes(const std::string& pdf, std::size_t pixels) {
  const std::size_t obj = pdf.find("\n7 0 obj\n<< /Type /XObject /Subtype /Image ");
  if (obj == std::string::npos) return "";
  const std::size_t dict_end = pdf.find(">>\nstream\n", obj);
  const std::string dict = pdf.substr(obj, dict_end - obj);
  const std::size_t filter = dict.find(" /Filter /FlateDecode /Length ");
  if (filter == std::string::npos) return "";
  const std::size_t length = std::stoul(dict.substr(filter + 30));
  std::string out(pixels, '\0');
  uLongf size = static_cast<uLongf>(pixels);
  const int status = uncompress(reinterpret_cast<Bytef*>(out.data()), &size,
                                reinterpret_cast<const Bytef*>(pdf.data() + dict_end + 10),
                                static_cast<uLong>(length));
  if (status != Z_OK || size != pixels) return "";
  return out;
}

}  // namespace pontivo::catchment::test
