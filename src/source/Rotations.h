#pragma once

#include <QByteArray>

#include <vector>

// The older rotations of a live log, found by name beside it, in the order they were written:
// dated ones (NAME-YYYYMMDD, as logrotate's dateext names them) by ascending date, then
// numbered ones (NAME.1, NAME.2.gz, ...) by descending number. Each may be plain or compressed
// (.gz, .xz, .zst, .bz2); of two files of one rotation, one plain and one compressed (the
// moment a rotation is being compressed), the plain one, which is whole.
std::vector<QByteArray> RotationsOf(const QByteArray& livePath);
