// LZW decoder for the compressed strips and tiles of GeoTIFF files (TIFF compression 5, TIFF 6.0
// section 13). Our own code; no compression library is involved.
//
// The input is untrusted file data: every code and table chain is bounded, the output never
// grows past the caller's expected length, and a damaged stream is reported as CatchmentError
// 1003 with a "Corrupt LZW data (...)." description.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace pontivo::catchment {

// Decodes one TIFF LZW stream: codes most significant bit first, 9 to 12 bits wide with the
// early width change of TIFF writers (the width grows one code before the table needs it),
// Clear = 256, End of Information = 257.
//
// input:          the compressed bytes of one strip or tile.
// output:         written from element 0 on; enlarged as the data arrives, never past
//                 expectedLength elements and never shrunk. Bytes beyond expectedLength are
//                 dropped.
// Returns the number of bytes written (at most expectedLength). The call ends at End of
// Information, when expectedLength bytes have been written, or once it has read more than two
// bytes past the end of the input (a stream without End of Information). A code above the next
// free code is decoded like the code being defined. A Clear resets the code width and the next
// free code; the old table entries stay until they are redefined. Throws CatchmentError 1003 when
// the first code after the start or a Clear is not a single byte ("Corrupt LZW data (first code
// after a Clear is not a byte).") and when a damaged table makes a string's chain of prefixes
// loop ("Corrupt LZW data (string table loop).").
std::size_t LzwDecode(std::span<const std::uint8_t> input, std::vector<std::uint8_t>& output,
                      std::size_t expectedLength);

}  // namespace pontivo::catchment
