#pragma once
// A coder's fixed-size table whose memory waits for the next coder of its kind when its own ends:
// a document's streams are coded one after another, and making and dropping a few hundred
// kilobytes for each would cost more than coding most of them. Up to kWaiting tables of each kind
// wait, as many as there are coders of a kind at work at once (a document's own stream writer
// beside those of the page compressor); the kind is named by a tag type, so that two tables of
// one element type and size stay apart.
// A table taken over holds what its last user left; its users never read what they did not write.
#include <atomic>
#include <cstddef>
#include <memory>
#include <new>

template <typename Tag, typename T, size_t N>
class KeptTable {
public:
    static constexpr size_t kWaiting = 4;

    // Takes a waiting table, or makes one; false when memory ran out.
    bool Acquire()
    {
        // Made by the first user, so that it is destroyed before the waiting places would be.
        static FreeWaiting freeWaiting;
        for (size_t i = 0; i < kWaiting && !m_table; ++i)
            m_table.reset(Waiting()[i].exchange(nullptr));
        if (!m_table)
            m_table.reset(new (std::nothrow) T[N]);
        return m_table != nullptr;
    }
    // Hands the table on to the next user.
    void Release() { m_table.reset(); }

    explicit operator bool() const { return m_table != nullptr; }
    T* get() const { return m_table.get(); }
    T& operator[](size_t i) const { return m_table[i]; }

private:
    // The memory of a table that ends waits in a free place, or is freed when every place holds
    // one already.
    struct HandOn {
        void operator()(T* table) const noexcept
        {
            for (size_t i = 0; i < kWaiting; ++i) {
                T* empty = nullptr;
                if (Waiting()[i].compare_exchange_strong(empty, table))
                    return;
            }
            delete[] table;
        }
    };
    // Frees the tables waiting when the program ends or the library holding the coders is
    // unloaded, so that neither leaves them behind unreachable; a table handed on later still
    // finds its place.
    struct FreeWaiting {
        ~FreeWaiting()
        {
            for (size_t i = 0; i < kWaiting; ++i)
                delete[] Waiting()[i].exchange(nullptr);
        }
    };
    // Plain storage, never destroyed: a coder ending while the program exits still finds it.
    static std::atomic<T*>* Waiting()
    {
        static std::atomic<T*> waiting[kWaiting] = {};
        return waiting;
    }
    std::unique_ptr<T[], HandOn> m_table;
};
