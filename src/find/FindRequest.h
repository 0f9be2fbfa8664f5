#pragma once

#include <QByteArray>

#include <cstdint>
#include <functional>

// Where the Find dialog sends each request, synchronously: the text (the bytes to find, as
// the log holds them, UTF-8) and FIND_NEXT, FIND_TAG_ALL, FIND_FORWARD and FIND_BACKWARD of
// the text store. Whoever opens the dialog gives it one aimed at the log it searches; a
// handler whose log has gone away does nothing.
using FindRequestHandler = std::function<void(const QByteArray& text, std::uint32_t flags)>;
