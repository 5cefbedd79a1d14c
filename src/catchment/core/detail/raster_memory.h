// Memory for the large rasters of the catchment analysis.
//
// A raster of a large processing grid spans tens of megabytes. Touched for the first time in
// 4 KiB pages, every page costs a fault, and on some machines (virtual ones above all) the
// faults of a fresh 64 MB raster take longer than a whole pass over its cells. Backed by 2 MiB
// pages the same raster needs 512 times fewer faults. Many systems hand out such pages only to
// memory that asks for them before it is first touched, which is what these helpers do: they
// allocate, give the advice and leave the first touch to the caller. Where the system has no
// large pages the advice changes nothing; the contents and the results never depend on it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <type_traits>
#include <vector>

namespace pontivo::catchment::detail {

// The size of a large page and the alignment of NewRaster's storage, in bytes.
inline constexpr std::size_t kLargePageBytes = std::size_t{2} << 20;

// Rasters below this size (bytes) are left to the ordinary pages.
inline constexpr std::size_t kLargeRasterBytes = std::size_t{4} << 20;

// Asks the system to back the untouched memory [data, data + bytes) with large pages where it
// can. Only whole large pages inside the range can be; anything else is left as it is. Does
// nothing for small ranges and on systems without the advice.
void AdviseLargePages(void* data, std::size_t bytes);

// Makes room for n elements in v (capacity at least n) with large pages advised for the new
// storage, so that a following resize or assign to n elements writes into them. When v already
// has the room it is left as it is; otherwise its contents are dropped and it is empty
// afterwards.
template <typename T>
void ReserveRaster(std::vector<T>& v, std::size_t n) {
  if (v.capacity() >= n) return;
  std::vector<T>().swap(v);
  v.reserve(n);
  AdviseLargePages(v.data(), n * sizeof(T));
}

// Uninitialised storage for n elements of a trivial type, aligned to a large page so that all of
// it can be backed by large pages, and advised so. The caller writes every element before
// reading it.
struct RasterDelete {
  void operator()(void* p) const { ::operator delete(p, std::align_val_t{kLargePageBytes}); }
};
template <typename T>
using RasterPtr = std::unique_ptr<T[], RasterDelete>;

template <typename T>
RasterPtr<T> NewRaster(std::size_t n) {
  static_assert(std::is_trivially_default_constructible_v<T>);
  void* const raw = ::operator new(n * sizeof(T), std::align_val_t{kLargePageBytes});
  AdviseLargePages(raw, n * sizeof(T));
  return RasterPtr<T>(::new (raw) T[n]);
}

}  // namespace pontivo::catchment::detail
