#pragma once
// Holds one reference to a storage object and releases it when the holder ends.
template <class T> class ComRef {
public:
    ComRef() = default;
    explicit ComRef(T* object) : m_object(object) {}
    ~ComRef() { Reset(); }
    ComRef(const ComRef&) = delete;
    ComRef& operator=(const ComRef&) = delete;

    T* Get() const { return m_object; }
    T* operator->() const { return m_object; }
    explicit operator bool() const { return m_object != nullptr; }
    // For the calls that hand out a new reference; any reference held is released first.
    T** Out()
    {
        Reset();
        return &m_object;
    }
    // Gives the reference away without releasing it.
    T* Detach()
    {
        T* object = m_object;
        m_object = nullptr;
        return object;
    }
    void Reset()
    {
        if (m_object)
            m_object->Release();
        m_object = nullptr;
    }

private:
    T* m_object = nullptr;
};
