#pragma once

// Which of Caps Lock, Num Lock and Scroll Lock are on, as the window system reports them.
struct LockKeyState
{
    bool Caps = false;
    bool Num = false;
    bool Scroll = false;
};

// True where the window system can be asked at all (X11 with XKB); elsewhere every key
// reads as off.
bool CanQueryLockKeys();
LockKeyState QueryLockKeys();
