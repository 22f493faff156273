#pragma once
// What compresses the data of a picture file that wraps a zlib stream, given
// from outside so that the table of formats needs no compressor of its own:
// the programs pass libdeflate's (compressPictureData, png/png_encoder.h);
// the web page compresses with the browser's, asynchronously, between a
// format's two stages.

#include <cstdint>
#include <span>
#include <vector>

namespace vork {

// Appends one whole zlib stream of data to out.
using ZlibCompressor = void (*)(std::span<const std::uint8_t> data, std::vector<std::uint8_t>& out);

}  // namespace vork
