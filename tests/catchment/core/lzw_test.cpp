// TIFF LZW decoder against a small reference encoder written here (the GDAL-made fixtures of the
// GeoTIFF reader tests check the same decoder against libtiff's encoder) and against hand-packed
// code sequences for the corner cases of the code width and the table.

#include "catchment/core/lzw.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "catchment/core/errors.h"

namespace pontivo::catchment {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Packs codes most significant bit first.
class CodeWriter {
 public:
  void Put(int code, int width) {
    for (int i = width - 1; i >= 0; --i) {
      if (nbits_ % 8 == 0) bytes_.push_back(0);
      if ((code >> i) & 1)
        bytes_.back() = static_cast<std::uint8_t>(bytes_.back() | (0x80 >> (nbits_ % 8)));
      ++nbits_;
    }
  }
  Bytes Done() const { return bytes_; }

 private:
  Bytes bytes_;
  int nbits_ = 0;
};

// Reference TIFF LZW encoder with the early width change: the encoder widens its codes when its
// next free code reaches 512, 1024 and 2048 (the decoder, one entry behind, widens when its own
// reaches 511, 1023 and 2047, at the same code). clear_when_full: emit Clear before the table
// overflows, as TIFF writers do; otherwise keep going with 12-bit codes and a frozen table.
struct EncodeResult {
  Bytes bytes;
  int codes_after_full = 0;  // codes written while the table was full
};

EncodeResult LzwEncode(const Bytes& data, bool clear_when_full, bool end_code = true) {
  CodeWriter w;
  std::map<std::string, int> table;
  auto reset = [&] {
    table.clear();
    for (int c = 0; c < 256; ++c) table[std::string(1, static_cast<char>(c))] = c;
  };
  reset();
  int next = 258;
  int width = 9;
  EncodeResult result;
  w.Put(256, width);
  std::string current;
  auto emit = [&](int code) {
    w.Put(code, width);
    if (next >= 4096) ++result.codes_after_full;
  };
  for (std::uint8_t byte : data) {
    const std::string extended = current + static_cast<char>(byte);
    if (current.empty() || table.count(extended)) {
      current = extended;
      continue;
    }
    emit(table[current]);
    if (next < 4096) table[extended] = next++;
    if (next == 512 || next == 1024 || next == 2048) ++width;
    if (clear_when_full && next == 4094) {
      w.Put(256, width);
      reset();
      next = 258;
      width = 9;
    }
    current = std::string(1, static_cast<char>(byte));
  }
  if (!current.empty()) emit(table[current]);
  // The decoder defines one more entry on the last code; the end code follows at its width.
  if (next + 1 == 512 || next + 1 == 1024 || next + 1 == 2048) ++width;
  if (end_code) w.Put(257, width);
  result.bytes = w.Done();
  return result;
}

Bytes Noise(std::size_t n, unsigned seed, int alphabet) {
  std::mt19937 rng(seed);
  Bytes out(n);
  for (auto& b : out) b = static_cast<std::uint8_t>(rng() % alphabet);
  return out;
}

std::size_t Decode(const Bytes& in, Bytes& out, std::size_t expected) {
  return LzwDecode(in, out, expected);
}

TEST(LzwTest, ReferenceEncoderRoundTrips) {
  struct Case {
    const char* name;
    Bytes data;
    bool clear_when_full;
  };
  const std::vector<Case> cases = {
      {"one byte", Bytes{42}, true},
      {"short text", Bytes{'T', 'O', 'B', 'E', 'O', 'R', 'N', 'O', 'T', 'T', 'O', 'B', 'E'}, true},
      {"run (code being defined)", Bytes(5000, 'a'), true},
      {"small alphabet, several Clears", Noise(200000, 1, 4), true},
      {"noise, full table kept", Noise(30000, 2, 256), false},
      {"small alphabet, full table kept", Noise(300000, 3, 3), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const EncodeResult enc = LzwEncode(c.data, c.clear_when_full);
    if (!c.clear_when_full) {
      EXPECT_GT(enc.codes_after_full, 100);  // 12-bit codes, full table
    }
    Bytes out;
    ASSERT_EQ(Decode(enc.bytes, out, c.data.size()), c.data.size());
    out.resize(c.data.size());
    EXPECT_TRUE(out == c.data);
  }
}

TEST(LzwTest, HandPackedCodes) {
  {
    SCOPED_TRACE("a code, then the code being defined (KwKwK)");
    CodeWriter w;
    w.Put(256, 9);
    w.Put('a', 9);
    w.Put(258, 9);  // not yet defined: "a" + "a"
    w.Put(258, 9);
    w.Put(257, 9);
    Bytes out;
    ASSERT_EQ(Decode(w.Done(), out, 100), 5u);
    EXPECT_EQ(std::string(out.begin(), out.begin() + 5), "aaaaa");
  }
  {
    SCOPED_TRACE("the first 10-bit code is read after code 510 is defined");
    CodeWriter w;
    w.Put(256, 9);
    // 254 single-byte codes: the first defines nothing, each later one defines one entry, so
    // the last of them defines code 510 and the next code is 10 bits wide.
    for (int i = 0; i < 254; ++i) w.Put(i % 200, 9);
    w.Put('z', 10);
    w.Put(257, 10);
    Bytes out;
    ASSERT_EQ(Decode(w.Done(), out, 1000), 255u);
    EXPECT_EQ(out[253], 253 % 200);
    EXPECT_EQ(out[254], 'z');
  }
  {
    SCOPED_TRACE("a Clear in mid-stream resets the width to 9");
    CodeWriter w;
    w.Put(256, 9);
    for (int i = 0; i < 254; ++i) w.Put(i % 200, 9);
    w.Put('q', 10);
    w.Put(256, 10);
    w.Put('r', 9);
    w.Put('s', 9);
    w.Put(257, 9);
    Bytes out;
    ASSERT_EQ(Decode(w.Done(), out, 1000), 257u);
    EXPECT_EQ(out[254], 'q');
    EXPECT_EQ(out[255], 'r');
    EXPECT_EQ(out[256], 's');
  }
  {
    SCOPED_TRACE("a code above the next free code decodes like the code being defined");
    CodeWriter w;
    w.Put(256, 9);
    w.Put('a', 9);
    w.Put('b', 9);  // defines 258 = "ab"
    w.Put(300, 9);  // "b" + "b"
    w.Put(257, 9);
    Bytes out;
    ASSERT_EQ(Decode(w.Done(), out, 100), 4u);
    EXPECT_EQ(std::string(out.begin(), out.begin() + 4), "abbb");
  }
}

TEST(LzwTest, EndsAtTheExpectedLengthOrTheEndOfInput) {
  const Bytes data = Noise(10000, 7, 16);
  {
    SCOPED_TRACE("output beyond the expected length is dropped");
    const EncodeResult enc = LzwEncode(data, true);
    Bytes out;
    ASSERT_EQ(Decode(enc.bytes, out, 777), 777u);
    EXPECT_EQ(out.size(), 777u);
    EXPECT_TRUE(std::equal(out.begin(), out.end(), data.begin()));
  }
  {
    SCOPED_TRACE("a stream without End of Information stops on its own");
    const EncodeResult enc = LzwEncode(data, true, /*end_code=*/false);
    Bytes out;
    const std::size_t n = Decode(enc.bytes, out, 1 << 20);
    ASSERT_GE(n, data.size());  // the zero bits past the end may add a code or two
    EXPECT_LE(n, data.size() + 64);
    EXPECT_TRUE(std::equal(data.begin(), data.end(), out.begin()));
  }
  {
    SCOPED_TRACE("empty input");
    Bytes out;
    EXPECT_EQ(Decode(Bytes{}, out, 100), 1u);  // zero bits read as the code of byte 0
  }
}

TEST(LzwTest, DamagedStreamsFail) {
  struct Case {
    const char* name;
    Bytes stream;
    const char* message;
  };
  std::vector<Case> cases;
  {
    CodeWriter w;
    w.Put(256, 9);
    w.Put(300, 9);
    cases.push_back({"first code is no byte", w.Done(),
                     "Corrupt LZW data (first code after a Clear is not a byte)."});
  }
  {
    // After 'a', code 259 is above the next free code (258): it becomes the previous code, so
    // the entry 259 defined by the next code gets itself as its prefix. Reading 259 then would
    // follow prefixes for ever.
    CodeWriter w;
    w.Put(256, 9);
    w.Put('a', 9);
    w.Put(259, 9);
    w.Put('b', 9);
    w.Put(259, 9);
    w.Put(257, 9);
    cases.push_back({"self-referencing entry", w.Done(), "Corrupt LZW data (string table loop)."});
  }
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Bytes out;
    try {
      Decode(c.stream, out, 1000);
      ADD_FAILURE() << "no error";
    } catch (const CatchmentError& e) {
      EXPECT_EQ(e.number(), kErrDemProblem);
      EXPECT_EQ(e.description(), c.message);
    }
  }
}

}  // namespace
}  // namespace pontivo::catchment
