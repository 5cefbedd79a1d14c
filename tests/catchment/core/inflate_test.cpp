// DEFLATE decoder against zlib (the oracle for valid streams) and against hand-built bit streams
// for the damaged cases, each of which must fail with its own description.

#include "catchment/core/inflate.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "catchment/core/errors.h"

namespace pontivo::catchment {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Compresses with zlib; `chunks` are fed one after another, and before each chunk the level and
// strategy are switched, which makes zlib end the current block (without byte alignment).
struct Chunk {
  Bytes data;
  int level;
  int strategy;
};

Bytes ZlibCompress(const std::vector<Chunk>& chunks, bool raw) {
  z_stream zs{};
  EXPECT_EQ(deflateInit2(&zs, chunks.front().level, Z_DEFLATED, raw ? -15 : 15, 8,
                         chunks.front().strategy),
            Z_OK);
  Bytes out(1 << 20);
  zs.next_out = out.data();
  zs.avail_out = static_cast<uInt>(out.size());
  for (std::size_t i = 0; i < chunks.size(); ++i) {
    if (i > 0) {
      EXPECT_EQ(deflateParams(&zs, chunks[i].level, chunks[i].strategy), Z_OK);
    }
    Bytes in = chunks[i].data;
    zs.next_in = in.data();
    zs.avail_in = static_cast<uInt>(in.size());
    const bool last = i + 1 == chunks.size();
    // Z_BLOCK ends the block without padding to a byte, so the next block starts mid-byte.
    EXPECT_NE(deflate(&zs, last ? Z_FINISH : Z_BLOCK), Z_STREAM_ERROR);
    EXPECT_EQ(zs.avail_in, 0u);
  }
  out.resize(zs.total_out);
  deflateEnd(&zs);
  return out;
}

Bytes Concat(const std::vector<Chunk>& chunks) {
  Bytes all;
  for (const auto& c : chunks) all.insert(all.end(), c.data.begin(), c.data.end());
  return all;
}

Bytes TextBytes(std::size_t n, unsigned seed) {
  // Words from a small vocabulary: compressible, but with enough variety for dynamic codes.
  static const char* kWords[] = {"river ",     "bridge ", "culvert ", "scour ", "afflux ",
                                 "catchment ", "0.125 ",  "1234.5 ",  "\n"};
  std::mt19937 rng(seed);
  Bytes out;
  while (out.size() < n) {
    const std::string w = kWords[rng() % 9];
    out.insert(out.end(), w.begin(), w.end());
  }
  out.resize(n);
  return out;
}

Bytes NoiseBytes(std::size_t n, unsigned seed) {
  std::mt19937 rng(seed);
  Bytes out(n);
  for (auto& b : out) b = static_cast<std::uint8_t>(rng());
  return out;
}

std::size_t Inflate(const Bytes& in, bool zlib, Bytes& out, std::size_t max = 1 << 24) {
  return InflateData(in, zlib, out, max);
}

TEST(InflateTest, ZlibStreamsDecodeByteExact) {
  struct Case {
    const char* name;
    std::vector<Chunk> chunks;
    bool raw;
  };
  const std::vector<Case> cases = {
      {"stored", {{TextBytes(70000, 1), 0, Z_DEFAULT_STRATEGY}}, false},
      {"fixed", {{TextBytes(5000, 2), 6, Z_FIXED}}, false},
      {"dynamic", {{TextBytes(200000, 3), 9, Z_DEFAULT_STRATEGY}}, false},
      {"dynamic raw", {{TextBytes(20000, 4), 6, Z_DEFAULT_STRATEGY}}, true},
      {"huffman only", {{TextBytes(20000, 5), 6, Z_HUFFMAN_ONLY}}, false},
      {"run length", {{Bytes(100000, 7), 6, Z_RLE}}, false},
      {"noise", {{NoiseBytes(40000, 6), 9, Z_DEFAULT_STRATEGY}}, false},
      {"empty", {{Bytes{}, 6, Z_DEFAULT_STRATEGY}}, false},
      {"stored, fixed, dynamic",
       {{TextBytes(3000, 7), 0, Z_DEFAULT_STRATEGY},
        {TextBytes(3000, 8), 6, Z_FIXED},
        {TextBytes(30000, 9), 9, Z_DEFAULT_STRATEGY}},
       false},
      // A stored block after a Huffman block that ended mid-byte resumes at the next byte.
      {"dynamic then stored",
       {{TextBytes(9000, 10), 9, Z_DEFAULT_STRATEGY},
        {NoiseBytes(3001, 11), 0, Z_DEFAULT_STRATEGY},
        {TextBytes(500, 12), 1, Z_FIXED}},
       false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Bytes expected = Concat(c.chunks);
    const Bytes packed = ZlibCompress(c.chunks, c.raw);
    Bytes out;
    const std::size_t n = Inflate(packed, !c.raw, out);
    ASSERT_EQ(n, expected.size());
    ASSERT_GE(out.size(), n);
    out.resize(n);
    EXPECT_TRUE(out == expected);
  }
}

TEST(InflateTest, StopsAtTheCallersMaximumAndKeepsALargerBuffer) {
  const Bytes data = TextBytes(50000, 21);
  const Bytes packed = ZlibCompress({{data, 9, Z_DEFAULT_STRATEGY}}, false);
  Bytes out;
  EXPECT_EQ(Inflate(packed, true, out, 1000), 1000u);
  EXPECT_EQ(out.size(), 1000u);
  EXPECT_TRUE(std::equal(out.begin(), out.end(), data.begin()));

  // A buffer already larger than the data is written from the start and not shrunk.
  Bytes big(60000, 0xAB);
  EXPECT_EQ(Inflate(packed, true, big, big.size()), data.size());
  EXPECT_EQ(big.size(), 60000u);
  EXPECT_TRUE(std::equal(data.begin(), data.end(), big.begin()));
  EXPECT_EQ(big[data.size()], 0xAB);
}

// Hand-built streams. Bits enter least significant bit first; Huffman codes are sent most
// significant bit first.
class BitWriter {
 public:
  void Bits(std::uint32_t value, int n) {
    for (int i = 0; i < n; ++i) Bit((value >> i) & 1u);
  }
  void Code(std::uint32_t code, int len) {
    for (int i = len - 1; i >= 0; --i) Bit((code >> i) & 1u);
  }
  Bytes Done() const { return bytes_; }

 private:
  void Bit(std::uint32_t b) {
    if (nbits_ % 8 == 0) bytes_.push_back(0);
    bytes_.back() = static_cast<std::uint8_t>(bytes_.back() | (b << (nbits_ % 8)));
    ++nbits_;
  }
  Bytes bytes_;
  int nbits_ = 0;
};

// Fixed-code helpers (RFC 1951 section 3.2.6).
void FixedLiteral(BitWriter& w, int sym) {
  if (sym < 144) {
    w.Code(0x30 + sym, 8);
  } else if (sym < 256) {
    w.Code(0x190 + sym - 144, 9);
  } else if (sym < 280) {
    w.Code(sym - 256, 7);
  } else {
    w.Code(0xC0 + sym - 280, 8);
  }
}

// Canonical codes for a list of lengths (RFC 1951 section 3.2.2).
std::vector<std::uint32_t> CanonicalCodes(const std::vector<int>& lengths) {
  int count[16] = {};
  for (int l : lengths) ++count[l];
  count[0] = 0;
  std::uint32_t next[16] = {};
  std::uint32_t code = 0;
  for (int b = 1; b < 16; ++b) {
    code = (code + count[b - 1]) << 1;
    next[b] = code;
  }
  std::vector<std::uint32_t> codes(lengths.size());
  for (std::size_t s = 0; s < lengths.size(); ++s) {
    if (lengths[s]) codes[s] = next[lengths[s]]++;
  }
  return codes;
}

// A dynamic block header: all 19 code-length codes get length 5 (code = symbol), and the
// literal/length and distance lengths are sent one symbol each, without repeats.
struct Dynamic {
  std::vector<int> lit;   // lengths of literal/length symbols 0..HLIT+256
  std::vector<int> dist;  // lengths of distance symbols 0..HDIST
  std::vector<std::uint32_t> lit_codes, dist_codes;

  void Header(BitWriter& w, bool final_block) {
    w.Bits(final_block ? 1 : 0, 1);
    w.Bits(2, 2);
    w.Bits(static_cast<std::uint32_t>(lit.size() - 257), 5);
    w.Bits(static_cast<std::uint32_t>(dist.size() - 1), 5);
    w.Bits(19 - 4, 4);
    for (int i = 0; i < 19; ++i) w.Bits(5, 3);  // the order of the 19 does not matter here
    for (int l : lit) w.Code(static_cast<std::uint32_t>(l), 5);
    for (int l : dist) w.Code(static_cast<std::uint32_t>(l), 5);
    lit_codes = CanonicalCodes(lit);
    dist_codes = CanonicalCodes(dist);
  }
  void Lit(BitWriter& w, int sym) { w.Code(lit_codes[sym], lit[sym]); }
  void Dist(BitWriter& w, int sym) { w.Code(dist_codes[sym], dist[sym]); }
};

TEST(InflateTest, HandBuiltStreamsDecode) {
  {
    SCOPED_TRACE("length 258 at distance 1 repeats the one literal");
    BitWriter w;
    w.Bits(1, 1);
    w.Bits(1, 2);
    FixedLiteral(w, 'x');
    FixedLiteral(w, 285);  // length 258, no extra bits
    w.Code(0, 5);          // distance 1
    FixedLiteral(w, 256);
    Bytes out;
    ASSERT_EQ(Inflate(w.Done(), false, out), 259u);
    for (int i = 0; i < 259; ++i) ASSERT_EQ(out[i], 'x') << i;
  }
  {
    SCOPED_TRACE("the zlib flag skips two bytes whatever they hold");
    BitWriter w;
    w.Bits(0xFF, 8);
    w.Bits(0x00, 8);
    w.Bits(1, 1);
    w.Bits(1, 2);
    FixedLiteral(w, 'a');
    FixedLiteral(w, 256);
    Bytes out;
    ASSERT_EQ(Inflate(w.Done(), true, out), 1u);
    EXPECT_EQ(out[0], 'a');
  }
  {
    SCOPED_TRACE("an incomplete dynamic code decodes valid data");
    std::vector<int> lit(258, 0);
    lit['a'] = 2;
    lit[256] = 2;
    lit[257] = 2;  // the pattern 11 stays unassigned
    Dynamic d{lit, {1}, {}, {}};
    BitWriter w;
    d.Header(w, true);
    d.Lit(w, 'a');
    d.Lit(w, 257);  // length 3
    d.Dist(w, 0);   // distance 1
    d.Lit(w, 256);
    Bytes out;
    ASSERT_EQ(Inflate(w.Done(), false, out), 4u);
    EXPECT_EQ(std::string(out.begin(), out.begin() + 4), "aaaa");
  }
}

TEST(InflateTest, DamagedStreamsFailWithTheirDescription) {
  struct Case {
    const char* name;
    Bytes stream;
    const char* message;
  };
  std::vector<Case> cases;
  {
    BitWriter w;
    w.Bits(1, 1);
    w.Bits(3, 2);
    cases.push_back({"block type 3", w.Done(), "Corrupt DEFLATE data (invalid block type)."});
  }
  {
    BitWriter w;
    w.Bits(1, 1);
    w.Bits(1, 2);
    FixedLiteral(w, 'a');
    FixedLiteral(w, 286);
    cases.push_back({"length symbol 286", w.Done(), "Corrupt DEFLATE data (length code)."});
  }
  {
    BitWriter w;
    w.Bits(1, 1);
    w.Bits(1, 2);
    FixedLiteral(w, 'a');
    FixedLiteral(w, 257);
    w.Code(30, 5);  // no entry in the fixed distance table
    cases.push_back(
        {"fixed distance code 30", w.Done(), "Corrupt DEFLATE data (invalid Huffman code)."});
  }
  {
    std::vector<int> lit(258, 0);
    lit['a'] = 1;
    lit[256] = 2;
    lit[257] = 2;
    std::vector<int> dist(31, 5);
    Dynamic d{lit, dist, {}, {}};
    BitWriter w;
    d.Header(w, true);
    d.Lit(w, 'a');
    d.Lit(w, 257);
    d.Dist(w, 30);
    cases.push_back(
        {"dynamic distance code 30", w.Done(), "Corrupt DEFLATE data (distance code)."});
  }
  {
    BitWriter w;
    w.Bits(1, 1);
    w.Bits(1, 2);
    FixedLiteral(w, 'a');
    FixedLiteral(w, 257);
    w.Code(1, 5);  // distance 2, one byte before the start
    cases.push_back({"distance too far", w.Done(), "Corrupt DEFLATE data (distance too far)."});
  }
  {
    BitWriter w;
    w.Bits(1, 1);
    w.Bits(2, 2);
    w.Bits(0, 5);
    w.Bits(0, 5);
    w.Bits(15, 4);
    for (int i = 0; i < 19; ++i) w.Bits(5, 3);
    w.Code(16, 5);
    cases.push_back({"repeat at start", w.Done(), "Corrupt DEFLATE data (repeat at start)."});
  }
  {
    BitWriter w;
    w.Bits(1, 1);
    w.Bits(2, 2);
    w.Bits(31, 5);  // 288 literal/length and 32 distance lengths: all 320 places
    w.Bits(31, 5);
    w.Bits(15, 4);
    for (int i = 0; i < 19; ++i) w.Bits(5, 3);
    for (int i = 0; i < 310; ++i) w.Code(8, 5);
    w.Code(18, 5);
    w.Bits(0, 7);  // 11 zeros where only 10 places are left
    cases.push_back(
        {"repeat past the list", w.Done(), "Corrupt DEFLATE data (code length repeat too long)."});
  }
  {
    std::vector<int> lit(258, 0);
    lit['a'] = 2;
    lit[256] = 2;
    lit[257] = 2;
    Dynamic d{lit, {1}, {}, {}};
    BitWriter w;
    d.Header(w, true);
    d.Lit(w, 'a');
    w.Code(3, 2);  // the unassigned pattern
    cases.push_back({"unassigned code", w.Done(), "Corrupt DEFLATE data (invalid Huffman code)."});
  }
  {
    const Bytes good = ZlibCompress({{TextBytes(20000, 31), 9, Z_DEFAULT_STRATEGY}}, false);
    cases.push_back({"truncated stream", Bytes(good.begin(), good.begin() + good.size() / 2),
                     "Corrupt DEFLATE data (unexpected end of data)."});
  }
  {
    BitWriter w;
    w.Bits(1, 1);
    w.Bits(0, 2);
    w.Bits(0, 5);
    w.Bits(100, 16);  // LEN 100
    w.Bits(static_cast<std::uint16_t>(~100u), 16);
    w.Bits('a', 8);
    cases.push_back(
        {"stored block past the end", w.Done(), "Corrupt DEFLATE data (unexpected end of data)."});
  }
  {
    // Zero bits after a non-final fixed block never set BFINAL: an endless run of empty stored
    // blocks unless the decoder stops at the end of its input.
    BitWriter w;
    w.Bits(0, 1);
    w.Bits(1, 2);
    FixedLiteral(w, 'a');
    FixedLiteral(w, 256);
    cases.push_back({"no final block", w.Done(), "Corrupt DEFLATE data (unexpected end of data)."});
  }
  cases.push_back({"empty input", Bytes{}, "Corrupt DEFLATE data (unexpected end of data)."});
  cases.push_back(
      {"zlib header only", Bytes{0x78, 0x9C}, "Corrupt DEFLATE data (unexpected end of data)."});

  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Bytes out;
    try {
      Inflate(c.stream, c.name == std::string("zlib header only"), out);
      ADD_FAILURE() << "no error";
    } catch (const CatchmentError& e) {
      EXPECT_EQ(e.number(), kErrDemProblem);
      EXPECT_EQ(e.description(), c.message);
    }
  }
}

}  // namespace
}  // namespace pontivo::catchment
