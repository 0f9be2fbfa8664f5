#include "source/Rotations.h"

#include "source/ArchiveDecoders.h"

#include <algorithm>
#include <dirent.h>
#include <map>
#include <memory>
#include <optional>

namespace {

// What a rotation's name says of when it was written; ordered oldest first.
struct RotationKey
{
    bool Numbered = false;
    // A date's digits as written (ascending is older), or a number (descending is older).
    QByteArray Date;
    long Number = 0;

    bool operator<(const RotationKey& other) const
    {
        if (Numbered != other.Numbered)
            return !Numbered;
        if (Numbered)
            return Number > other.Number;
        return Date < other.Date;
    }
};

bool AllDigits(const QByteArray& text)
{
    return !text.isEmpty()
        && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// What the part of a name after the live log's name says: ".3", ".3.gz", "-20261224",
// "-20261224.xz" (dates may go on in digits and dashes, as dateformat allows); none for any
// other name.
std::optional<RotationKey> KeyOf(QByteArray suffix)
{
    if (IsArchivePath(suffix))
        suffix.truncate(suffix.lastIndexOf('.'));
    if (suffix.size() < 2)
        return std::nullopt;
    const QByteArray rest = suffix.mid(1);
    // Numbers so long that they would not fit are no rotation's.
    constexpr qsizetype MOST_DIGITS = 9;
    if (suffix[0] == '.' && AllDigits(rest) && rest.size() <= MOST_DIGITS)
        return RotationKey { true, {}, rest.toLong() };
    constexpr qsizetype DATE_DIGITS = 8;
    if (suffix[0] == '-' && rest.size() >= DATE_DIGITS && AllDigits(rest.left(DATE_DIGITS))
        && AllDigits(QByteArray(rest).replace('-', "")))
        return RotationKey { false, rest, 0 };
    return std::nullopt;
}

} // namespace

std::vector<QByteArray> RotationsOf(const QByteArray& livePath)
{
    const qsizetype slash = livePath.lastIndexOf('/');
    const QByteArray folder
        = slash < 0 ? QByteArray(".") : livePath.left(std::max<qsizetype>(slash, 1));
    const QByteArray base = livePath.mid(slash + 1);
    const std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(folder.constData()), ::closedir);
    if (!dir || base.isEmpty())
        return {};
    std::map<RotationKey, QByteArray> found;
    while (const dirent* entry = ::readdir(dir.get())) {
        const QByteArray name(entry->d_name);
        if (name.size() <= base.size() || !name.startsWith(base))
            continue;
        const std::optional<RotationKey> key = KeyOf(name.mid(base.size()));
        if (!key)
            continue;
        QByteArray& path = found[*key];
        // The plain file of a rotation being compressed is whole; its archive may not be yet.
        if (path.isEmpty() || IsArchivePath(path))
            path = livePath.left(slash + 1) + name;
    }
    std::vector<QByteArray> paths;
    paths.reserve(found.size());
    for (auto& [key, path] : found)
        paths.push_back(std::move(path));
    return paths;
}
