// Builds small classic TIFF files byte by byte, for the reader cases that GDAL will not write
// (damaged structures, odd tags, edge values). Layout: header, image blocks, value lists, then
// the directory, entries in the order they were added.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace pontivo::catchment::test {

using Bytes = std::vector<std::uint8_t>;

class TiffBuilder {
 public:
  enum Type : std::uint16_t { kByte = 1, kAscii = 2, kShort = 3, kLong = 4, kDouble = 12 };

  explicit TiffBuilder(bool big_endian = false) : big_(big_endian) {}

  // A tag with numeric values of the given type.
  TiffBuilder& Tag(std::uint16_t tag, Type type, std::vector<double> values) {
    entries_.push_back({tag, type, std::move(values), {}, false, 0, 0});
    return *this;
  }
  // An ASCII tag; the text is stored with its terminating zero byte.
  TiffBuilder& Text(std::uint16_t tag, const std::string& text) {
    Entry e{tag, kAscii, {}, text, false, 0, 0};
    entries_.push_back(e);
    return *this;
  }
  // An entry written exactly as given: type, count and the 4-byte value/offset field.
  TiffBuilder& Raw(std::uint16_t tag, std::uint16_t type, std::uint32_t count,
                   std::uint32_t value) {
    entries_.push_back({tag, type, {}, {}, true, count, value});
    return *this;
  }
  // Image blocks; StripOffsets/TileOffsets and the byte counts are added by Strips()/Tiles().
  TiffBuilder& Block(Bytes data) {
    blocks_.push_back(std::move(data));
    return *this;
  }
  // Adds StripOffsets (273) and StripByteCounts (279) for the blocks (or the tile tags).
  TiffBuilder& Offsets(bool tiles = false) {
    offsets_tag_ = tiles ? 324 : 273;
    counts_tag_ = tiles ? 325 : 279;
    return *this;
  }
  // Overrides one block's byte count.
  TiffBuilder& ByteCount(std::size_t block, double count) {
    count_override_.resize(std::max(count_override_.size(), block + 1), -1);
    count_override_[block] = count;
    return *this;
  }
  // Georeferencing by pixel scale and tiepoint (0, 0) -> (x0, y0).
  TiffBuilder& Georef(double x0, double y0, double cell) {
    Tag(33550, kDouble, {cell, cell, 0});
    Tag(33922, kDouble, {0, 0, 0, x0, y0, 0});
    return *this;
  }
  // GeoKey directory with (key, value) pairs, all stored in the directory itself.
  TiffBuilder& GeoKeys(const std::vector<std::pair<int, int>>& keys) {
    std::vector<double> v = {1, 1, 0, static_cast<double>(keys.size())};
    for (const auto& [k, val] : keys) {
      v.insert(v.end(), {static_cast<double>(k), 0, 1, static_cast<double>(val)});
    }
    return Tag(34735, kShort, v);
  }

  Bytes Build() const {
    Bytes out = {static_cast<std::uint8_t>(big_ ? 'M' : 'I'),
                 static_cast<std::uint8_t>(big_ ? 'M' : 'I')};
    Put16(out, 42);
    Put32(out, 0);  // directory offset, patched below
    std::vector<double> offsets, counts;
    for (std::size_t i = 0; i < blocks_.size(); ++i) {
      if (out.size() % 2) out.push_back(0);
      offsets.push_back(static_cast<double>(out.size()));
      const double over = i < count_override_.size() ? count_override_[i] : -1;
      counts.push_back(over >= 0 ? over : static_cast<double>(blocks_[i].size()));
      out.insert(out.end(), blocks_[i].begin(), blocks_[i].end());
    }
    std::vector<Entry> entries = entries_;
    if (offsets_tag_) {
      entries.push_back({offsets_tag_, kLong, offsets, {}, false, 0, 0});
      entries.push_back({counts_tag_, kLong, counts, {}, false, 0, 0});
    }
    // Values that do not fit in an entry go before the directory.
    std::vector<std::uint32_t> field(entries.size());
    std::vector<std::uint32_t> count(entries.size());
    for (std::size_t i = 0; i < entries.size(); ++i) {
      const Entry& e = entries[i];
      if (e.raw) {
        field[i] = e.raw_value;
        count[i] = e.raw_count;
        continue;
      }
      Bytes values;
      if (e.type == kAscii) {
        values.assign(e.text.begin(), e.text.end());
        values.push_back(0);
      } else {
        for (double v : e.values) {
          if (e.type == kByte) values.push_back(static_cast<std::uint8_t>(v));
          if (e.type == kShort) Put16(values, static_cast<std::uint16_t>(v));
          if (e.type == kLong) Put32(values, static_cast<std::uint32_t>(v));
          if (e.type == kDouble) {
            std::uint64_t bits;
            std::memcpy(&bits, &v, 8);
            if (big_) {
              Put32(values, static_cast<std::uint32_t>(bits >> 32));
              Put32(values, static_cast<std::uint32_t>(bits));
            } else {
              Put32(values, static_cast<std::uint32_t>(bits));
              Put32(values, static_cast<std::uint32_t>(bits >> 32));
            }
          }
        }
      }
      count[i] = static_cast<std::uint32_t>(e.type == kAscii ? values.size() : e.values.size());
      if (values.size() <= 4) {
        values.resize(4, 0);  // written back below in the same byte order
        field[i] = big_ ? (std::uint32_t{values[0]} << 24 | std::uint32_t{values[1]} << 16 |
                           std::uint32_t{values[2]} << 8 | values[3])
                        : (std::uint32_t{values[3]} << 24 | std::uint32_t{values[2]} << 16 |
                           std::uint32_t{values[1]} << 8 | values[0]);
      } else {
        if (out.size() % 2) out.push_back(0);
        field[i] = static_cast<std::uint32_t>(out.size());
        out.insert(out.end(), values.begin(), values.end());
      }
    }
    if (out.size() % 2) out.push_back(0);
    const auto ifd = static_cast<std::uint32_t>(out.size());
    Bytes ifd_offset;
    Put32(ifd_offset, ifd);
    std::copy(ifd_offset.begin(), ifd_offset.end(), out.begin() + 4);
    Put16(out, static_cast<std::uint16_t>(entries.size()));
    for (std::size_t i = 0; i < entries.size(); ++i) {
      Put16(out, entries[i].tag);
      Put16(out, entries[i].type);
      Put32(out, count[i]);
      Put32(out, field[i]);
    }
    Put32(out, 0);
    return out;
  }

  void Write(const std::string& path) const {
    const Bytes b = Build();
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
  }

  void Put16(Bytes& b, std::uint16_t v) const {
    if (big_) {
      b.push_back(static_cast<std::uint8_t>(v >> 8));
      b.push_back(static_cast<std::uint8_t>(v));
    } else {
      b.push_back(static_cast<std::uint8_t>(v));
      b.push_back(static_cast<std::uint8_t>(v >> 8));
    }
  }
  void Put32(Bytes& b, std::uint32_t v) const {
    if (big_) {
      Put16(b, static_cast<std::uint16_t>(v >> 16));
      Put16(b, static_cast<std::uint16_t>(v));
    } else {
      Put16(b, static_cast<std::uint16_t>(v));
      Put16(b, static_cast<std::uint16_t>(v >> 16));
    }
  }

 private:
  struct Entry {
    std::uint16_t tag;
    std::uint16_t type;
    std::vector<double> values;
    std::string text;
    bool raw;
    std::uint32_t raw_count;
    std::uint32_t raw_value;
  };
  bool big_;
  std::vector<Entry> entries_;
  std::vector<Bytes> blocks_;
  std::vector<double> count_override_;
  std::uint16_t offsets_tag_ = 0, counts_tag_ = 0;
};

// Little-endian 32-bit floats as bytes.
inline Bytes FloatBytes(const std::vector<float>& v) {
  Bytes b(v.size() * 4);
  std::memcpy(b.data(), v.data(), b.size());
  return b;
}

}  // namespace pontivo::catchment::test
