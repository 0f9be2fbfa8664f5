/*
 * Puts zlib, liblzma, zstd and libbz2 behind one streaming interface. DecoderForPath chooses a
 * wrapper by the file's ending and hands it out only once its library state could be set up. Each
 * Decode points the library at the caller's two buffers, makes a single library call, and turns
 * what it left and what it returned into a DecodeStep. The library state lives on between calls,
 * so input must arrive in order and any bytes not counted in Used must be offered again. After
 * MemberEnded, Restart has to come before the next Decode.
 */
#include "source/ArchiveDecoders.h"

#include <algorithm>
#include <bzlib.h>
#include <climits>
#include <lzma.h>
#include <zlib.h>
#include <zstd.h>
#include <zstd_errors.h>

namespace {

// The libraries count their buffers in unsigned int; a caller's buffers are far smaller.
unsigned int Clamped(std::size_t bytes)
{
    return static_cast<unsigned int>(std::min<std::size_t>(bytes, UINT_MAX));
}

class CGzipDecoder final : public CArchiveDecoder
{
public:
    CGzipDecoder()
    {
        // 15 + 32: a gzip or zlib header, told apart by zlib.
        m_ready = inflateInit2(&m_zs, 15 + 32) == Z_OK;
    }
    ~CGzipDecoder() override { inflateEnd(&m_zs); }
    // The library state belongs to one z_stream; a copy would have both destructors end the same
    // state.
    CGzipDecoder(const CGzipDecoder&) = delete;
    CGzipDecoder& operator=(const CGzipDecoder&) = delete;

    bool IsReady() const { return m_ready; }

    DecodeStep Decode(const char* in, std::size_t inBytes, char* out, std::size_t room) override
    {
        m_zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in));
        m_zs.avail_in = Clamped(inBytes);
        m_zs.next_out = reinterpret_cast<Bytef*>(out);
        m_zs.avail_out = Clamped(room);
        const int rc = inflate(&m_zs, Z_NO_FLUSH);
        DecodeStep step;
        // zlib counts avail_in and avail_out down as it works, so the difference is the progress:
        // 1000 bytes given with 300 left over means 700 used.
        step.Used = inBytes - m_zs.avail_in;
        step.Made = room - m_zs.avail_out;
        // Z_OK and Z_BUF_ERROR match no branch and stay Going; the latter only means that no
        // progress was possible with these buffers. Z_NEED_DICT counts as damage because no preset
        // dictionary is ever supplied.
        if (rc == Z_STREAM_END)
            step.Result = DecodeStep::Outcome::MemberEnded;
        else if (rc == Z_DATA_ERROR || rc == Z_NEED_DICT)
            return { DecodeStep::Outcome::Damaged, step.Used, step.Made,
                m_zs.msg != nullptr ? m_zs.msg : "bad data" };
        else if (rc == Z_MEM_ERROR)
            step.Result = DecodeStep::Outcome::OutOfMemory;
        return step;
    }

    // Keeps the allocated state and the header detection chosen at construction, so the next
    // member may again have either header.
    void Restart() override { inflateReset(&m_zs); }

private:
    z_stream m_zs = {};
    bool m_ready = false;
};

class CXzDecoder final : public CArchiveDecoder
{
public:
    CXzDecoder() { m_ready = Begin(); }
    ~CXzDecoder() override { lzma_end(&m_xs); }
    CXzDecoder(const CXzDecoder&) = delete;
    CXzDecoder& operator=(const CXzDecoder&) = delete;

    bool IsReady() const { return m_ready; }

    DecodeStep Decode(const char* in, std::size_t inBytes, char* out, std::size_t room) override
    {
        m_xs.next_in = reinterpret_cast<const std::uint8_t*>(in);
        m_xs.avail_in = inBytes;
        m_xs.next_out = reinterpret_cast<std::uint8_t*>(out);
        m_xs.avail_out = room;
        const lzma_ret rc = lzma_code(&m_xs, LZMA_RUN);
        DecodeStep step;
        step.Used = inBytes - m_xs.avail_in;
        step.Made = room - m_xs.avail_out;
        switch (rc) {
        case LZMA_OK:
        // Not fatal in liblzma: it could make no progress with this input and room, and can go on
        // when given more.
        case LZMA_BUF_ERROR:
            break;
        case LZMA_STREAM_END:
            step.Result = DecodeStep::Outcome::MemberEnded;
            break;
        case LZMA_MEM_ERROR:
        case LZMA_MEMLIMIT_ERROR:
            step.Result = DecodeStep::Outcome::OutOfMemory;
            break;
        default:
            step.Result = DecodeStep::Outcome::Damaged;
            step.Why = Reason(rc);
            break;
        }
        return step;
    }

    void Restart() override { m_ready = Begin(); }

    // Streams may be followed by zero bytes in fours.
    std::size_t PaddingAt(const char* in, std::size_t inBytes) const override
    {
        // An xz stream opens with a nonzero byte, so the run of zeros stops where the next one
        // begins: 00 00 00 00 FD gives 4. Input that is all zeros gives inBytes, and empty input
        // gives 0.
        return static_cast<std::size_t>(
            std::find_if(in, in + inBytes, [](char c) { return c != 0; }) - in);
    }

private:
    // Serves both the constructor and Restart. Ending the stream first frees the previous decoder;
    // on the first call m_xs still holds its initializer, for which lzma_end has nothing to free.
    bool Begin()
    {
        lzma_end(&m_xs);
        m_xs = LZMA_STREAM_INIT;
        // UINT64_MAX sets no memory limit. Without the LZMA_CONCATENATED flag the decoder stops at
        // the end of each stream, which is what lets Decode report MemberEnded.
        return lzma_stream_decoder(&m_xs, UINT64_MAX, 0) == LZMA_OK;
    }

    static std::string Reason(lzma_ret rc)
    {
        switch (rc) {
        case LZMA_FORMAT_ERROR:
            return "not in the xz format";
        case LZMA_OPTIONS_ERROR:
            return "options this library does not support";
        case LZMA_DATA_ERROR:
            return "compressed data is corrupt";
        default:
            return "error " + std::to_string(static_cast<int>(rc));
        }
    }

    lzma_stream m_xs = LZMA_STREAM_INIT;
    bool m_ready = false;
};

class CZstdDecoder final : public CArchiveDecoder
{
public:
    CZstdDecoder()
        : m_ds(ZSTD_createDStream())
    {
    }
    ~CZstdDecoder() override { ZSTD_freeDStream(m_ds); }
    CZstdDecoder(const CZstdDecoder&) = delete;
    CZstdDecoder& operator=(const CZstdDecoder&) = delete;

    bool IsReady() const { return m_ds != nullptr; }

    DecodeStep Decode(const char* in, std::size_t inBytes, char* out, std::size_t room) override
    {
        ZSTD_inBuffer input { in, inBytes, 0 };
        ZSTD_outBuffer output { out, room, 0 };
        // Both positions start at 0, so afterwards they are the counts of bytes used and made in
        // this call alone.
        const std::size_t rc = ZSTD_decompressStream(m_ds, &output, &input);
        DecodeStep step;
        step.Used = input.pos;
        step.Made = output.pos;
        // The result is either an error code or a hint about the input still wanted, so it must be
        // tested for an error first; 0 means a frame is fully decoded and flushed.
        if (ZSTD_isError(rc)) {
            step.Result = ZSTD_getErrorCode(rc) == ZSTD_error_memory_allocation
                ? DecodeStep::Outcome::OutOfMemory
                : DecodeStep::Outcome::Damaged;
            step.Why = ZSTD_getErrorName(rc);
        } else if (rc == 0) {
            step.Result = DecodeStep::Outcome::MemberEnded;
        }
        return step;
    }

    // Drops the progress within the frame but keeps the context and its parameters.
    void Restart() override { ZSTD_DCtx_reset(m_ds, ZSTD_reset_session_only); }

private:
    ZSTD_DStream* m_ds;
};

class CBzip2Decoder final : public CArchiveDecoder
{
public:
    CBzip2Decoder() { m_ready = BZ2_bzDecompressInit(&m_bs, 0, 0) == BZ_OK; }
    ~CBzip2Decoder() override { BZ2_bzDecompressEnd(&m_bs); }
    CBzip2Decoder(const CBzip2Decoder&) = delete;
    CBzip2Decoder& operator=(const CBzip2Decoder&) = delete;

    bool IsReady() const { return m_ready; }

    DecodeStep Decode(const char* in, std::size_t inBytes, char* out, std::size_t room) override
    {
        m_bs.next_in = const_cast<char*>(in);
        m_bs.avail_in = Clamped(inBytes);
        m_bs.next_out = out;
        m_bs.avail_out = Clamped(room);
        // BZ_OK leaves the step Going; any code other than that and the end of the stream is a
        // failure.
        const int rc = BZ2_bzDecompress(&m_bs);
        DecodeStep step;
        step.Used = inBytes - m_bs.avail_in;
        step.Made = room - m_bs.avail_out;
        if (rc == BZ_STREAM_END)
            step.Result = DecodeStep::Outcome::MemberEnded;
        else if (rc == BZ_MEM_ERROR)
            step.Result = DecodeStep::Outcome::OutOfMemory;
        else if (rc == BZ_DATA_ERROR_MAGIC)
            return { DecodeStep::Outcome::Damaged, step.Used, step.Made,
                "not in the bzip2 format" };
        else if (rc != BZ_OK)
            return { DecodeStep::Outcome::Damaged, step.Used, step.Made, "bad data" };
        return step;
    }

    // libbz2 has no call that resets a stream, so the old state is freed and a new one made.
    // Ending must come before m_bs is cleared, or the pointer to that state would be lost.
    void Restart() override
    {
        BZ2_bzDecompressEnd(&m_bs);
        m_bs = {};
        m_ready = BZ2_bzDecompressInit(&m_bs, 0, 0) == BZ_OK;
    }

private:
    bz_stream m_bs = {};
    bool m_ready = false;
};

// IsReady belongs to the concrete classes and not to CArchiveDecoder, so it is checked here,
// before the type is given up. A decoder that failed to set up is destroyed and null returned.
template <typename Decoder> std::unique_ptr<CArchiveDecoder> Made()
{
    auto decoder = std::make_unique<Decoder>();
    if (!decoder->IsReady())
        return nullptr;
    return decoder;
}

} // namespace

// The match is case-sensitive: "app.log.1.gz" is an archive, "app.log.1.GZ" is not. The endings
// must stay the same as those in DecoderForPath.
bool IsArchivePath(const QByteArray& nativePath)
{
    return nativePath.endsWith(".gz") || nativePath.endsWith(".xz") || nativePath.endsWith(".zst")
        || nativePath.endsWith(".bz2");
}

std::unique_ptr<CArchiveDecoder> DecoderForPath(const QByteArray& nativePath)
{
    if (nativePath.endsWith(".gz"))
        return Made<CGzipDecoder>();
    if (nativePath.endsWith(".xz"))
        return Made<CXzDecoder>();
    if (nativePath.endsWith(".zst"))
        return Made<CZstdDecoder>();
    if (nativePath.endsWith(".bz2"))
        return Made<CBzip2Decoder>();
    return nullptr;
}
