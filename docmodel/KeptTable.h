#pragma once
// A coder's fixed-size table whose memory waits for the next coder of its kind when its own ends:
// a document's streams are coded one after another, and making and dropping a few hundred
// kilobytes for each would cost more than coding most of them. One table of each kind waits;
// the kind is named by a tag type, so that two tables of one element type and size stay apart.
// A table taken over holds what its last user left; its users never read what they did not write.
#include <atomic>
#include <cstddef>
#include <memory>
#include <new>

template <typename Tag, typename T, size_t N>
class KeptTable {
public:
    // Takes the waiting table, or makes one; false when memory ran out.
    bool Acquire()
    {
        if (!m_table)
            m_table.reset(Waiting().exchange(nullptr));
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
    // The memory of a table that ends waits in place of any that waited before it.
    struct HandOn {
        void operator()(T* table) const noexcept { delete[] Waiting().exchange(table); }
    };
    // Plain storage, never destroyed: a coder ending while the program exits still finds it.
    static std::atomic<T*>& Waiting()
    {
        static std::atomic<T*> waiting{nullptr};
        return waiting;
    }
    std::unique_ptr<T[], HandOn> m_table;
};
