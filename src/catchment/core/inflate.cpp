// DEFLATE decoder (RFC 1951), table driven.
//
// Every Huffman symbol is decoded with one look-up in a table of 2^15 entries indexed by the next
// 15 input bits (least significant bit first, as DEFLATE packs them); each entry holds the symbol
// whose code is a prefix of those bits and the code's length, or length 0 when no code matches.
// The bit reader supplies zero bits past the end of the input so that the 15-bit look-ahead can
// run over the last bits of a stream, but a stream that actually consumes any of those padding
// bits is damaged and fails.

#include "catchment/core/inflate.h"

#include <algorithm>
#include <array>
#include <memory>
#include <string>

#include "catchment/core/errors.h"

namespace pontivo::catchment {
namespace detail {
namespace {

constexpr int kLookupBits = 15;
constexpr std::size_t kLookupSize = std::size_t{1} << kLookupBits;  // 32768
// Literal/length lengths (at most 288) plus distance lengths (at most 32) of a dynamic block.
constexpr std::size_t kMaxCodeLengths = 320;

// Base values and extra-bit counts of the length symbols 257..285 and the distance symbols
// 0..29 (RFC 1951 section 3.2.5).
constexpr std::array<std::uint16_t, 29> kLengthBase = {3,  4,  5,  6,   7,   8,   9,   10,  11, 13,
                                                       15, 17, 19, 23,  27,  31,  35,  43,  51, 59,
                                                       67, 83, 99, 115, 131, 163, 195, 227, 258};
constexpr std::array<std::uint8_t, 29> kLengthExtra = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                                       2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
constexpr std::array<std::uint16_t, 30> kDistBase = {
    1,   2,   3,   4,   5,   7,    9,    13,   17,   25,   33,   49,   65,    97,    129,
    193, 257, 385, 513, 769, 1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
constexpr std::array<std::uint8_t, 30> kDistExtra = {0, 0, 0,  0,  1,  1,  2,  2,  3,  3,
                                                     4, 4, 5,  5,  6,  6,  7,  7,  8,  8,
                                                     9, 9, 10, 10, 11, 11, 12, 12, 13, 13};
// Order in which a dynamic block stores the code lengths of the code-length alphabet
// (RFC 1951 section 3.2.7).
constexpr std::array<std::uint8_t, 19> kCodeLengthOrder = {16, 17, 18, 0, 8,  7, 9,  6, 10, 5,
                                                           11, 4,  12, 3, 13, 2, 14, 1, 15};

[[noreturn]] void Corrupt(const char* what) {
  RaiseError(kErrDemProblem, std::string("Corrupt DEFLATE data (") + what + ").");
}

// One decode table: symbol and code length for every value of the next 15 input bits.
struct HuffmanTable {
  std::array<std::uint16_t, kLookupSize> symbol;
  std::array<std::uint8_t, kLookupSize> length;
};

// Fills a decode table from the code lengths of symbols 0..lengths.size()-1 (lengths 0..15, 0 =
// no code), with canonical codes as in RFC 1951 section 3.2.2. The lengths are not checked for
// forming a complete prefix code: patterns no code reaches keep length 0, and when lengths
// oversubscribe the code space a later symbol overwrites an earlier one. Indices stay below
// 2^15 whatever the lengths hold.
void BuildHuffman(std::span<const std::uint8_t> lengths, HuffmanTable& table) {
  std::array<int, 16> count{};
  for (std::uint8_t len : lengths) ++count[len & 15];
  count[0] = 0;
  std::array<std::uint32_t, 16> next{};
  std::uint32_t code = 0;
  for (int len = 1; len <= 15; ++len) {
    code = (code + static_cast<std::uint32_t>(count[len - 1])) << 1;
    next[len] = code;
  }
  table.length.fill(0);
  for (std::size_t sym = 0; sym < lengths.size(); ++sym) {
    const int len = lengths[sym] & 15;
    if (len == 0) continue;
    const std::uint32_t c = next[len]++ & ((1u << len) - 1);
    // Codes are sent most significant bit first into a buffer read least significant bit first.
    std::uint32_t reversed = 0;
    for (int b = 0; b < len; ++b) reversed |= ((c >> b) & 1u) << (len - 1 - b);
    for (std::size_t i = reversed; i < kLookupSize; i += std::size_t{1} << len) {
      table.symbol[i] = static_cast<std::uint16_t>(sym);
      table.length[i] = static_cast<std::uint8_t>(len);
    }
  }
}

// The fixed codes of RFC 1951 section 3.2.6, built once. Distance codes 30 and 31 get no entry.
struct FixedTables {
  HuffmanTable literal;
  HuffmanTable distance;
  FixedTables() {
    std::array<std::uint8_t, 288> lit{};
    for (int s = 0; s < 288; ++s) lit[s] = s < 144 ? 8 : s < 256 ? 9 : s < 280 ? 7 : 8;
    std::array<std::uint8_t, 30> dist{};
    dist.fill(5);
    BuildHuffman(lit, literal);
    BuildHuffman(dist, distance);
  }
};

const FixedTables& Fixed() {
  static const FixedTables tables;
  return tables;
}

// Input bits, least significant bit of each byte first. Past the end of the input it supplies
// zero bytes for the look-ahead; taking any of those bits out of the buffer is an error.
class BitReader {
 public:
  BitReader(std::span<const std::uint8_t> in, std::size_t pos) : in_(in), pos_(pos) {}

  // Tops the buffer up to at least n bits (n <= 15, so it never holds more than 22).
  void Need(int n) {
    while (held_ < n) {
      const std::uint32_t byte = pos_ < in_.size() ? in_[pos_] : 0u;
      buf_ |= byte << held_;
      held_ += 8;
      ++pos_;
    }
  }

  std::uint32_t Peek15() {
    Need(kLookupBits);
    return buf_ & (kLookupSize - 1);
  }

  void Drop(int n) {
    buf_ >>= n;
    held_ -= n;
    // Bits taken so far: 8 per byte fetched, less those still held.
    if (pos_ * 8 - static_cast<std::size_t>(held_) > in_.size() * 8) {
      Corrupt("unexpected end of data");
    }
  }

  // The next n bits (n <= 15), first bit in the least significant place; 0 for n = 0.
  std::uint32_t Get(int n) {
    if (n == 0) return 0;
    Need(n);
    const std::uint32_t v = buf_ & ((1u << n) - 1);
    Drop(n);
    return v;
  }

  // Empties the buffer and moves back over the whole bytes it held, so that reading resumes at
  // the byte boundary after the partly used byte. Returns the byte position.
  std::size_t AlignToByte() {
    pos_ -= static_cast<std::size_t>(held_ / 8);
    buf_ = 0;
    held_ = 0;
    return pos_;
  }

  void Skip(std::size_t bytes) { pos_ += bytes; }

 private:
  std::span<const std::uint8_t> in_;
  std::size_t pos_;
  std::uint32_t buf_ = 0;
  int held_ = 0;
};

int DecodeSymbol(BitReader& bits, const HuffmanTable& table) {
  const std::uint32_t index = bits.Peek15();
  const int len = table.length[index];
  if (len == 0) Corrupt("invalid Huffman code");
  bits.Drop(len);
  return table.symbol[index];
}

// The per-call decode tables (about 200 KB), kept per thread so that a block loop does not
// allocate them for every strip.
struct Workspace {
  HuffmanTable literal;
  HuffmanTable distance;
};

class Inflater {
 public:
  Inflater(std::span<const std::uint8_t> in, std::size_t start, std::vector<std::uint8_t>& out,
           std::size_t max_out)
      : in_(in), bits_(in, start), out_(out), max_(max_out) {}

  std::size_t Run() {
    if (max_ == 0) return 0;
    for (;;) {
      const bool final_block = bits_.Get(1) != 0;
      const std::uint32_t type = bits_.Get(2);
      bool full = false;
      if (type == 0) {
        full = Stored();
      } else if (type == 1) {
        full = Codes(Fixed().literal, Fixed().distance);
      } else if (type == 2) {
        Workspace& ws = TheWorkspace();
        ReadDynamicTables(ws);
        full = Codes(ws.literal, ws.distance);
      } else {
        Corrupt("invalid block type");
      }
      if (full || final_block) return count_;
    }
  }

 private:
  static Workspace& TheWorkspace() {
    thread_local std::unique_ptr<Workspace> ws = std::make_unique<Workspace>();
    return *ws;
  }

  // Makes the output hold at least n bytes (n <= max_), doubling its size as it grows.
  void EnsureCapacity(std::size_t n) {
    if (out_.size() >= n) return;
    std::size_t size = std::max<std::size_t>(out_.size(), 64);
    while (size < n) size *= 2;
    out_.resize(std::min(size, max_));
  }

  // Returns true when the output is full.
  bool Stored() {
    std::size_t pos = bits_.AlignToByte();
    if (pos > in_.size() || in_.size() - pos < 4) Corrupt("unexpected end of data");
    const std::size_t stored = in_[pos] | (std::size_t{in_[pos + 1]} << 8);  // NLEN not compared
    pos += 4;
    // Only the bytes that still fit the output must be there: decoding ends once it is full.
    const std::size_t len = std::min(stored, max_ - count_);
    if (in_.size() - pos < len) Corrupt("unexpected end of data");
    bits_.Skip(4 + stored);
    EnsureCapacity(count_ + len);
    std::copy_n(in_.begin() + static_cast<std::ptrdiff_t>(pos), len,
                out_.begin() + static_cast<std::ptrdiff_t>(count_));
    count_ += len;
    return count_ == max_;
  }

  void ReadDynamicTables(Workspace& ws) {
    const std::size_t hlit = bits_.Get(5) + 257;
    const std::size_t hdist = bits_.Get(5) + 1;
    const std::size_t hclen = bits_.Get(4) + 4;
    std::array<std::uint8_t, 19> cl_lengths{};
    for (std::size_t i = 0; i < hclen; ++i) {
      cl_lengths[kCodeLengthOrder[i]] = static_cast<std::uint8_t>(bits_.Get(3));
    }
    // The code-length alphabet is decoded through the literal/length table, which is rebuilt
    // from the decoded lengths below.
    BuildHuffman(cl_lengths, ws.literal);
    std::array<std::uint8_t, kMaxCodeLengths> lengths{};
    const std::size_t needed = hlit + hdist;
    std::size_t n = 0;
    while (n < needed) {
      const int sym = DecodeSymbol(bits_, ws.literal);
      if (sym < 16) {
        lengths[n++] = static_cast<std::uint8_t>(sym);
        continue;
      }
      std::uint8_t value = 0;
      std::size_t repeat = 0;
      if (sym == 16) {
        if (n == 0) Corrupt("repeat at start");
        value = lengths[n - 1];
        repeat = 3 + bits_.Get(2);
      } else if (sym == 17) {
        repeat = 3 + bits_.Get(3);
      } else {
        repeat = 11 + bits_.Get(7);
      }
      // A repeat may run past the lengths needed (the surplus is ignored) but not past the list.
      if (repeat > kMaxCodeLengths - n) Corrupt("code length repeat too long");
      std::fill_n(lengths.begin() + static_cast<std::ptrdiff_t>(n), repeat, value);
      n += repeat;
    }
    BuildHuffman(std::span<const std::uint8_t>(lengths.data(), hlit), ws.literal);
    BuildHuffman(std::span<const std::uint8_t>(lengths.data() + hlit, hdist), ws.distance);
  }

  // Decodes the symbols of one Huffman block up to its end-of-block symbol. Returns true when
  // the output is full.
  bool Codes(const HuffmanTable& literal, const HuffmanTable& distance) {
    for (;;) {
      const int sym = DecodeSymbol(bits_, literal);
      if (sym < 256) {
        EnsureCapacity(count_ + 1);
        out_[count_++] = static_cast<std::uint8_t>(sym);
        if (count_ == max_) return true;
        continue;
      }
      if (sym == 256) return false;
      const int li = sym - 257;
      if (li > 28) Corrupt("length code");
      std::size_t length = kLengthBase[li] + bits_.Get(kLengthExtra[li]);
      const int di = DecodeSymbol(bits_, distance);
      if (di > 29) Corrupt("distance code");
      const std::size_t dist = kDistBase[di] + bits_.Get(kDistExtra[di]);
      if (dist > count_) Corrupt("distance too far");
      length = std::min(length, max_ - count_);
      EnsureCapacity(count_ + length);
      // Byte by byte from the source upwards, so that a distance shorter than the length
      // repeats the pattern.
      std::uint8_t* dst = out_.data() + count_;
      const std::uint8_t* src = dst - dist;
      for (std::size_t k = 0; k < length; ++k) dst[k] = src[k];
      count_ += length;
      if (count_ == max_) return true;
    }
  }

  std::span<const std::uint8_t> in_;
  BitReader bits_;
  std::vector<std::uint8_t>& out_;
  std::size_t max_;
  std::size_t count_ = 0;
};

}  // namespace
}  // namespace detail

std::size_t InflateData(std::span<const std::uint8_t> input, bool skipZlibHeader,
                        std::vector<std::uint8_t>& output, std::size_t maxOutput) {
  detail::Inflater inflater(input, skipZlibHeader ? 2 : 0, output, maxOutput);
  return inflater.Run();
}

}  // namespace pontivo::catchment
