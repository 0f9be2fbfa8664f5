#include "document/SizeText.h"

#include <QLocale>

QString SizeText(std::int64_t bytes)
{
    constexpr std::int64_t MIB = std::int64_t { 1 } << 20;
    // Rounded to a tenth of a GiB, the store's limit just under 2 GiB reads "2.0 GiB".
    if (bytes >= 1024 * MIB)
        return QStringLiteral("%1 GiB").arg(static_cast<double>(bytes) / (1024.0 * MIB), 0, 'f', 1);
    return QStringLiteral("%1 MiB").arg((bytes + MIB / 2) / MIB);
}

QString GroupedNumber(std::int64_t n)
{
    return QLocale(QLocale::English).toString(static_cast<qlonglong>(n));
}
