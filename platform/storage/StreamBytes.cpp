/*
 * Stream bytes are handed out as views that keep their underlying buffer alive, and are copied
 * only when someone asks to write.
 */
#include "platform/storage/StreamBytes.h"

StreamBytes StreamBytes::Within(std::shared_ptr<const std::vector<BYTE>> whole, size_t offset, size_t size)
{
    StreamBytes bytes;
    // Subtracting after the offset check avoids overflow: for 10 bytes, offset 8 and size 3, 3 > 2
    // yields the empty result.
    if (!whole || size == 0 || offset > whole->size() || size > whole->size() - offset)
        return bytes;
    bytes.m_own.reset();
    bytes.m_whole = std::move(whole);
    bytes.m_offset = offset;
    bytes.m_size = size;
    return bytes;
}

StreamBytes StreamBytes::Range(size_t offset, size_t size) const
{
    if (m_own)
        return Within(m_own, offset, size);
    if (offset > m_size || size > m_size - offset)
        return StreamBytes();
    return Within(m_whole, m_offset + offset, size);
}

std::vector<BYTE>& StreamBytes::Mutable()
{
    if (!m_own) {
        // Copy before m_whole is released, since data() still points into it.
        m_own = std::make_shared<std::vector<BYTE>>(data(), data() + m_size);
        m_whole.reset();
        m_offset = m_size = 0;
    } else if (m_own.use_count() > 1) {
        m_own = std::make_shared<std::vector<BYTE>>(*m_own);
    }
    return *m_own;
}
