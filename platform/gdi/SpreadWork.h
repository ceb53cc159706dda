#pragma once
// Runs work(0) ... work(count - 1) on the calling thread and up to three worker threads, and
// returns when all are done. For font questions that each spend their time in fontconfig or
// FreeType, which answer from any thread; work must not touch the GDI handle tables.
#include <cstddef>
#include <functional>

namespace gdi {

void SpreadWork(size_t count, const std::function<void(size_t)>& work);

}  // namespace gdi
