#pragma once

#include <QByteArray>

#include <cstddef>
#include <memory>
#include <string>

// What one call of a decoder did with the bytes it was given.
struct DecodeStep
{
    enum class Outcome
    {
        Going, // more input or more room is needed
        MemberEnded, // an archive member (a stream, a frame) ended; Restart before the next
        Damaged, // the bytes are not what the format allows; Why says how
        OutOfMemory,
    };
    Outcome Result = Outcome::Going;
    std::size_t Used = 0; // input bytes consumed
    std::size_t Made = 0; // output bytes written
    std::string Why;
};

// Decompresses one format's archive, fed its bytes in order. An archive may hold several
// members one after another, as concatenated files do.
class CArchiveDecoder
{
public:
    virtual ~CArchiveDecoder() = default;

    // Decodes from in into out, as much as either allows.
    virtual DecodeStep Decode(const char* in, std::size_t inBytes, char* out, std::size_t room) = 0;
    // Makes ready for the next member, after MemberEnded.
    virtual void Restart() = 0;
    // Input that may lie between members and is no member's beginning (xz's stream padding):
    // how many of these bytes to pass over; 0 for most formats.
    virtual std::size_t PaddingAt(const char* /*in*/, std::size_t /*inBytes*/) const { return 0; }
};

// The formats a log's older rotations come compressed in, told by the file's name: .gz, .xz,
// .zst and .bz2.
bool IsArchivePath(const QByteArray& nativePath);
// The decoder for the file's format; null when the name names none, or when no memory.
std::unique_ptr<CArchiveDecoder> DecoderForPath(const QByteArray& nativePath);
