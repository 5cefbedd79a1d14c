// libFuzzer target of the DXF reader.
//
// Input: the bytes of a drawing file. Besides the sanitizers' checks: the reader either gives a
// drawing or raises "Filer error" (nothing else), and a drawing it gives can be written and
// read again, with the same number of model-space entities.

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "cad/dxf.h"
#include "cad/errors.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  std::unique_ptr<pontivo::cad::Drawing> drawing;
  try {
    drawing = pontivo::cad::ReadDxf(bytes);
  } catch (const pontivo::cad::FilerError& e) {
    if (e.description() != "Filer error") std::abort();
    return 0;
  }
  // What the drawing run does to a drawing: a layer, an entity of some kinds, then the file.
  try {
    drawing->Layers().Add("Pontivo-000");
    drawing->ModelSpace().AddLightWeightPolyline({0, 0, 1, 1});
    drawing->ModelSpace().AddText("fuzz", {0, 0, 0}, 0.2);
  } catch (const pontivo::vb::VbError&) {
    // A drawing without the current text style refuses the text; that is fine.
  }
  const std::string again = pontivo::cad::WriteDxf(*drawing);
  try {
    auto back = pontivo::cad::ReadDxf(again);
    if (back->ModelSpace().Count() != drawing->ModelSpace().Count()) std::abort();
  } catch (const pontivo::cad::FilerError&) {
    std::abort();  // what we wrote must read back
  }
  return 0;
}
