#include "source/HostLock.h"

#include <atomic>
#include <future>
#include <gtest/gtest.h>
#include <mutex>
#include <thread>

namespace {

using namespace std::chrono_literals;

// Long enough for a thread to reach its wait; a wait that ends early only makes a test pass
// for the wrong reason, never fail.
constexpr auto kSettle = 20ms;

TEST(HostLock, IsHeldByOneAtATime)
{
    CHostLock lock;
    const std::lock_guard held(lock);
    EXPECT_FALSE(lock.try_lock());
    EXPECT_FALSE(std::async(std::launch::async, [&] { return lock.try_lock(); }).get());
}

TEST(HostLock, AWaiterGetsTheLockWhenTheHolderLetsGo)
{
    CHostLock lock;
    lock.lock();
    std::atomic<bool> taken { false };
    auto waiter = std::async(std::launch::async, [&] {
        const bool got = lock.LockUnless([] { return false; });
        taken = got;
        if (got)
            lock.unlock();
        return got;
    });
    std::this_thread::sleep_for(kSettle);
    EXPECT_FALSE(taken);
    lock.unlock();
    EXPECT_TRUE(waiter.get());
    EXPECT_TRUE(lock.try_lock());
    lock.unlock();
}

// A log closed while it waits for its host's turn stops waiting, without the lock, and the
// turn goes on to the next waiter.
TEST(HostLock, AWaiterToldToGiveUpEndsWithoutTheLockAndTheNextOneGetsIt)
{
    CHostLock lock;
    lock.lock();
    std::atomic<bool> closing { false };
    auto closed = std::async(
        std::launch::async, [&] { return lock.LockUnless([&] { return closing.load(); }); });
    auto patient = std::async(std::launch::async, [&] {
        const bool got = lock.LockUnless([] { return false; });
        if (got)
            lock.unlock();
        return got;
    });
    std::this_thread::sleep_for(kSettle);
    closing = true;
    lock.WakeWaiters();
    EXPECT_EQ(closed.wait_for(2s), std::future_status::ready);
    EXPECT_FALSE(closed.get());
    lock.unlock();
    EXPECT_TRUE(patient.get());
}

} // namespace
