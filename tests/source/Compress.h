#pragma once

#include <bzlib.h>
#include <cstdint>
#include <lzma.h>
#include <string>
#include <zlib.h>
#include <zstd.h>

// Archives of text as the compressors of a machine make them, for the tests that read them.

// level 0 stores the text as it is, so that a test can damage a known byte of it.
inline std::string Gzip(const std::string& text, int level = 6)
{
    z_stream zs = {};
    // 15 + 16: a gzip header.
    deflateInit2(&zs, level, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY);
    std::string out(deflateBound(&zs, text.size()) + 64, '\0');
    zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
    zs.avail_in = static_cast<uInt>(text.size());
    zs.next_out = reinterpret_cast<Bytef*>(out.data());
    zs.avail_out = static_cast<uInt>(out.size());
    deflate(&zs, Z_FINISH);
    out.resize(zs.total_out);
    deflateEnd(&zs);
    return out;
}

inline std::string Xz(const std::string& text)
{
    std::string out(lzma_stream_buffer_bound(text.size()), '\0');
    std::size_t made = 0;
    lzma_easy_buffer_encode(6, LZMA_CHECK_CRC64, nullptr,
        reinterpret_cast<const std::uint8_t*>(text.data()), text.size(),
        reinterpret_cast<std::uint8_t*>(out.data()), &made, out.size());
    out.resize(made);
    return out;
}

inline std::string Zstd(const std::string& text)
{
    std::string out(ZSTD_compressBound(text.size()), '\0');
    out.resize(ZSTD_compress(out.data(), out.size(), text.data(), text.size(), 3));
    return out;
}

inline std::string Bzip2(const std::string& text)
{
    auto room = static_cast<unsigned int>(text.size() + text.size() / 100 + 600);
    std::string out(room, '\0');
    BZ2_bzBuffToBuffCompress(out.data(), &room, const_cast<char*>(text.data()),
        static_cast<unsigned int>(text.size()), 9, 0, 0);
    out.resize(room);
    return out;
}
