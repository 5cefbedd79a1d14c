// libFuzzer target of the TIFF LZW decoder.
//
// Input: bytes 0..1 = the expected length (little-endian); the rest = the stream. Besides the
// sanitizers' checks: the decoder never writes or reports more than the expected length.

#include <cstdint>
#include <cstdlib>
#include <vector>

#include "catchment/core/errors.h"
#include "catchment/core/lzw.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  const std::size_t expected = data[0] | (std::size_t{data[1]} << 8);
  std::vector<std::uint8_t> out;
  try {
    const std::size_t n = pontivo::catchment::LzwDecode(
        std::span<const std::uint8_t>(data + 2, size - 2), out, expected);
    if (n > expected || out.size() > expected || n > out.size()) std::abort();
  } catch (const pontivo::catchment::CatchmentError& e) {
    if (e.number() != pontivo::catchment::kErrDemProblem) std::abort();
  }
  return 0;
}
