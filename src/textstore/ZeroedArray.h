#pragma once

#include "textstore/BlockGrowth.h"
#include "textstore/ZeroedBlock.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>
#include <utility>

namespace textstore {

// A growing array of plain values in a zeroed block: the room past its size reads zero, so that
// growing it never writes what it does not use. Grows by the store's rule and reports running
// out as false, changing nothing.
template <typename T> class CZeroedArray
{
    static_assert(std::is_trivially_copyable_v<T>);

public:
    CZeroedArray() = default;
    ~CZeroedArray() { ReleaseZeroed(m_data, Bytes(m_capacity)); }
    CZeroedArray(const CZeroedArray&) = delete;
    CZeroedArray& operator=(const CZeroedArray&) = delete;

    std::size_t Size() const { return m_size; }
    std::size_t Capacity() const { return m_capacity; }
    const T* Data() const { return m_data; }
    T* Data() { return m_data; }
    const T& operator[](std::size_t i) const { return m_data[i]; }
    T& operator[](std::size_t i) { return m_data[i]; }

    // Room for size values; the new ones read zero.
    bool Resize(std::size_t size)
    {
        if (size > m_capacity && !Grow(size)) {
            return false;
        }
        if (size < m_size) {
            std::memset(m_data + size, 0, Bytes(m_size - size));
        }
        m_size = size;
        return true;
    }

    bool PushBack(const T& value)
    {
        if (!Resize(m_size + 1)) {
            return false;
        }
        m_data[m_size - 1] = value;
        return true;
    }

    void Swap(CZeroedArray& other) noexcept
    {
        std::swap(m_data, other.m_data);
        std::swap(m_size, other.m_size);
        std::swap(m_capacity, other.m_capacity);
    }

private:
    static std::size_t Bytes(std::size_t count) { return count * sizeof(T); }

    bool Grow(std::size_t size)
    {
        // A byte to spare past the values, as for the store's other blocks.
        const std::int32_t grown = GrownCapacity(static_cast<std::int64_t>(Bytes(size)));
        void* resized = grown > 0 ? ResizeZeroed(m_data, Bytes(m_capacity), Bytes(m_size),
                            static_cast<std::size_t>(grown))
                                  : nullptr;
        if (resized == nullptr) {
            return false;
        }
        m_data = static_cast<T*>(resized);
        m_capacity = static_cast<std::size_t>(grown) / sizeof(T);
        return true;
    }

    T* m_data = nullptr;
    std::size_t m_size = 0;
    std::size_t m_capacity = 0;
};

} // namespace textstore
