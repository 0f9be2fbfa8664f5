#include "shell/LockKeys.h"

#include <QGuiApplication>

#ifdef SKIMTRAIL_HAVE_XKB
#include <X11/XKBlib.h>
#endif

#ifdef SKIMTRAIL_HAVE_XKB

namespace {

Display* X11Display()
{
    const auto* x11
        = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->display() : nullptr;
}

// The bit of an indicator in XKB's indicator mask, found by the indicator's name; -1 when
// the keyboard has no such indicator.
int IndicatorBit(Display* display, const char* name)
{
    const Atom atom = XInternAtom(display, name, False);
    int index = -1;
    if (atom == None || !XkbGetNamedIndicator(display, atom, &index, nullptr, nullptr, nullptr))
        return -1;
    return index;
}

bool BitSet(unsigned int mask, int bit)
{
    return bit >= 0 && (mask & (1u << bit)) != 0;
}

} // namespace

bool CanQueryLockKeys()
{
    return X11Display() != nullptr;
}

LockKeyState QueryLockKeys()
{
    Display* display = X11Display();
    if (!display)
        return {};
    // The names stay bound to the same bits for the life of the connection.
    static const int capsBit = IndicatorBit(display, "Caps Lock");
    static const int numBit = IndicatorBit(display, "Num Lock");
    static const int scrollBit = IndicatorBit(display, "Scroll Lock");
    unsigned int mask = 0;
    if (XkbGetIndicatorState(display, XkbUseCoreKbd, &mask) != Success)
        return {};
    return { BitSet(mask, capsBit), BitSet(mask, numBit), BitSet(mask, scrollBit) };
}

#else

bool CanQueryLockKeys()
{
    return false;
}

LockKeyState QueryLockKeys()
{
    return {};
}

#endif
