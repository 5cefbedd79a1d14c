// TIFF LZW decoder (TIFF 6.0 section 13).
//
// The string table holds, per code, the code of its prefix (-1 for the 256 single-byte roots),
// its last byte and its first byte. A string is gathered back to front by following prefixes
// down to a root and then written root first. Entries beyond the roots start out as prefix 0 and
// bytes 0 in every call, so a damaged stream decodes to something fixed; a Clear resets only the
// next free code, so stale entries survive until they are redefined, and a damaged stream can
// make their prefixes form a cycle. The gathering is therefore bounded by the table size.

#include "catchment/core/lzw.h"

#include <algorithm>
#include <array>
#include <string>

#include "catchment/core/errors.h"

namespace pontivo::catchment {
namespace {

constexpr int kClearCode = 256;
constexpr int kEndOfInformation = 257;
constexpr int kFirstFreeCode = 258;
constexpr int kTableSize = 4096;

[[noreturn]] void Corrupt(const char* what) {
  RaiseError(kErrDemProblem, std::string("Corrupt LZW data (") + what + ").");
}

}  // namespace

std::size_t LzwDecode(std::span<const std::uint8_t> input, std::vector<std::uint8_t>& output,
                      std::size_t expectedLength) {
  if (expectedLength == 0) return 0;

  std::array<std::int16_t, kTableSize> prefix{};
  std::array<std::uint8_t, kTableSize> last{};
  std::array<std::uint8_t, kTableSize> first{};
  std::array<std::uint8_t, kTableSize> stack{};
  for (int c = 0; c < 256; ++c) {
    prefix[c] = -1;
    last[c] = static_cast<std::uint8_t>(c);
    first[c] = static_cast<std::uint8_t>(c);
  }

  std::size_t count = 0;
  // Grows the output by doubling, never past the expected length.
  auto ensure = [&](std::size_t n) {
    if (output.size() >= n) return;
    std::size_t size = std::max<std::size_t>(output.size(), 64);
    while (size < n) size *= 2;
    output.resize(std::min(size, expectedLength));
  };
  // Writes the string of a code (and, for the code being defined, the first byte of its
  // predecessor's string once more). Returns the first byte written.
  auto write_string = [&](int code, int extra_byte) -> std::uint8_t {
    std::size_t depth = 0;
    for (int c = code; c >= 0; c = prefix[c]) {
      if (depth == stack.size()) Corrupt("string table loop");
      stack[depth++] = last[c];
    }
    const std::size_t total = depth + (extra_byte >= 0 ? 1 : 0);
    const std::size_t room = std::min(total, expectedLength - count);
    ensure(count + room);
    for (std::size_t k = 0; k < room; ++k) {
      output[count + k] = k < depth ? stack[depth - 1 - k] : static_cast<std::uint8_t>(extra_byte);
    }
    count += room;
    return stack[depth - 1];
  };

  std::size_t pos = 0;
  std::uint32_t buffer = 0;
  int held = 0;
  int width = 9;
  int next_free = kFirstFreeCode;
  int previous = -1;  // -1: no previous code since the start or the last Clear

  for (;;) {
    // Codes are packed most significant bit first.
    while (held < width) {
      const std::uint32_t byte = pos < input.size() ? input[pos] : 0u;
      buffer = ((buffer & 0xFFFFu) << 8) | byte;
      held += 8;
      ++pos;
    }
    const int code = static_cast<int>((buffer >> (held - width)) & ((1u << width) - 1));
    held -= width;

    if (code == kEndOfInformation || pos > input.size() + 2) return count;
    if (code == kClearCode) {
      width = 9;
      next_free = kFirstFreeCode;
      previous = -1;
      continue;
    }
    if (previous < 0) {
      if (code > 255) Corrupt("first code after a Clear is not a byte");
      ensure(count + 1);
      output[count++] = static_cast<std::uint8_t>(code);
      if (count >= expectedLength) return count;
      previous = code;
      continue;
    }

    std::uint8_t written_first;
    if (code < next_free) {
      written_first = write_string(code, -1);
    } else {
      // The code being defined (or, in a damaged stream, any higher one): the previous string
      // followed by its own first byte.
      written_first = write_string(previous, first[previous]);
    }
    if (next_free < kTableSize) {
      prefix[next_free] = static_cast<std::int16_t>(previous);
      last[next_free] = written_first;
      first[next_free] = first[previous];
      ++next_free;
    }
    // Early change: the width grows one code before the table needs it.
    if (width == 9 && next_free + 1 >= 512) {
      width = 10;
    } else if (width == 10 && next_free + 1 >= 1024) {
      width = 11;
    } else if (width == 11 && next_free + 1 >= 2048) {
      width = 12;
    }
    if (count >= expectedLength) return count;
    previous = code;
  }
}

}  // namespace pontivo::catchment
