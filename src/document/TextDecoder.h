#pragma once

#include <QByteArray>
#include <QString>
#include <QStringDecoder>

#include <cstdint>
#include <optional>
#include <string>

// Turns a log's bytes into UTF-8 as they arrive. A log is UTF-8 unless its byte order mark
// says UTF-16 (LE or BE), or the user chose another encoding; a UTF-8 mark is dropped. UTF-8
// passes through as it is (bytes that are not UTF-8 stay, and show as U+FFFD); any other
// encoding is decoded, its undecodable bytes becoming U+FFFD. A character split between two
// pieces decodes whole with the second.
class CTextDecoder
{
public:
    // The encoding by the name QStringDecoder knows; empty: UTF-8, or what a mark says.
    explicit CTextDecoder(QByteArray chosen = {});

    // A new file begins: its mark is looked for again.
    void StartFile();
    // Whether bytes must be decoded (another encoding, or a file's first bytes, which may be a
    // mark) rather than stored as they are.
    bool Converts() const { return m_atStart || m_decoder.has_value(); }
    // Whether the next bytes are a file's first, which may begin with a mark.
    bool AtFileStart() const { return m_atStart; }
    // Whether Decode would give other bytes than the n bytes at a file's start (or at the
    // point reached).
    bool Changes(const char* bytes, std::int64_t n) const;
    // Appends the UTF-8 of the n bytes to out.
    void Decode(const char* bytes, std::int64_t n, std::string& out);
    // Whether the name is one QStringDecoder can decode.
    static bool IsKnown(const QByteArray& name);
    // Looks for the mark in the first n bytes of a file (read from elsewhere when the text
    // read begins further on); returns its length. Decode then goes on past the start.
    std::int64_t ReadMark(const char* bytes, std::int64_t n);
    // The bytes one character takes at least: 2 for UTF-16, whose characters start at even
    // distances from the mark.
    int UnitBytes() const { return m_unitBytes; }

private:
    void DecodeOn(const char* bytes, std::int64_t n, std::string& out);

    QByteArray m_chosen;
    bool m_atStart = true;
    // The first bytes of a file while they may be the start of a mark.
    std::string m_head;
    // None: the text is UTF-8.
    std::optional<QStringDecoder> m_decoder;
    int m_unitBytes = 1;
    // The decoder is ICU's, which substitutes U+001A for what it cannot decode.
    bool m_substitutes = false;
    QString m_highSurrogate;
};
