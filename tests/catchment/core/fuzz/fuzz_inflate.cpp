// libFuzzer target of the DEFLATE decoder.
//
// Input: byte 0 bit 0 = skip a zlib header; bytes 1..2 = the output limit - 1 (little-endian);
// the rest = the stream. Besides the sanitizers' checks: the decoder never reports more bytes
// than the limit, and whenever zlib itself inflates the same data without error, our output is
// byte for byte zlib's.

#include <zlib.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "catchment/core/errors.h"
#include "catchment/core/inflate.h"

namespace {

// zlib's raw inflate of the stream into at most `limit` bytes. Returns true when zlib either
// reached the end of the stream or filled the limit without an error.
bool ZlibInflate(const std::uint8_t* in, std::size_t n, std::size_t limit,
                 std::vector<std::uint8_t>& out) {
  z_stream zs{};
  if (inflateInit2(&zs, -15) != Z_OK) return false;
  out.assign(limit, 0);
  zs.next_in = const_cast<std::uint8_t*>(in);
  zs.avail_in = static_cast<uInt>(n);
  zs.next_out = out.data();
  zs.avail_out = static_cast<uInt>(limit);
  const int ret = inflate(&zs, Z_FINISH);
  const std::size_t produced = limit - zs.avail_out;
  inflateEnd(&zs);
  out.resize(produced);
  if (ret == Z_STREAM_END) return true;
  return (ret == Z_OK || ret == Z_BUF_ERROR) && produced == limit;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 3) return 0;
  const bool zlib_header = (data[0] & 1) != 0;
  const std::size_t limit = (data[1] | (std::size_t{data[2]} << 8)) + 1;
  const std::span<const std::uint8_t> stream(data + 3, size - 3);

  std::vector<std::uint8_t> out;
  std::size_t n = 0;
  bool ok = true;
  try {
    n = pontivo::catchment::InflateData(stream, zlib_header, out, limit);
  } catch (const pontivo::catchment::CatchmentError& e) {
    if (e.number() != pontivo::catchment::kErrDemProblem) std::abort();
    ok = false;
  }
  if (ok && (n > limit || out.size() > limit || n > out.size())) std::abort();

  const std::size_t skip = zlib_header ? 2 : 0;
  std::vector<std::uint8_t> ref;
  if (stream.size() >= skip &&
      ZlibInflate(stream.data() + skip, stream.size() - skip, limit, ref)) {
    if (!ok || n != ref.size()) std::abort();
    if (n > 0 && std::memcmp(out.data(), ref.data(), n) != 0) std::abort();
  }
  return 0;
}
