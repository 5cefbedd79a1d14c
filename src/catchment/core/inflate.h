// DEFLATE decoder for the compressed strips and tiles of GeoTIFF files (TIFF compression 8 and
// 32946: a zlib stream, RFC 1950, around DEFLATE data, RFC 1951). Our own code; no compression
// library is involved.
//
// The input is untrusted file data. The decoder checks every length, code and table index
// against what is actually there, never writes more than the caller's maximum output size, and
// reports a damaged stream as CatchmentError 1003 with a "Corrupt DEFLATE data (...)."
// description.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace pontivo::catchment {

// Inflates one DEFLATE stream (RFC 1951).
//
// input:          the compressed bytes of one strip or tile (the caller passes exactly that range).
// skipZlibHeader: true for TIFF data, which is wrapped in a zlib stream (RFC 1950): the two header
//                 bytes are skipped without being examined and the Adler-32 trailer is never read.
// output:         written from element 0 on; enlarged by doubling as the data arrives, never past
//                 maxOutput elements and never shrunk.
// maxOutput:      the most bytes the caller can use (a block's size). Decoding stops, and the
//                 count returned is maxOutput, as soon as that many bytes have been produced.
//
// Returns the number of bytes produced (at most maxOutput). The end of the data is found by the
// BFINAL bit of the last block alone; the whole output produced so far serves as the window of
// back-references. Throws CatchmentError 1003 for an invalid Huffman code, a repeat code at the
// start of a code-length list, block type 3, literal/length symbols 286 and 287, distance symbols
// 30 and 31, a distance that reaches before the start of the output, a code-length repeat that
// overruns the list, and a stream that needs more bits than the input holds (a stored block
// included; "Corrupt DEFLATE data (unexpected end of data)."). Not checked: the zlib header, the
// Adler-32 trailer, NLEN, and whether a set of Huffman code lengths is complete (only an unassigned
// pattern actually met fails).
std::size_t InflateData(std::span<const std::uint8_t> input, bool skipZlibHeader,
                        std::vector<std::uint8_t>& output, std::size_t maxOutput);

}  // namespace pontivo::catchment
