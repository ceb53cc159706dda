#pragma once
// Runs work(0) ... work(count - 1) on the calling thread and up to three helper threads, kept
// for the process once started, and returns when all are done; a spread asked for while another
// runs (from its work, or another thread) runs on its caller alone. For font questions that
// each spend their time in fontconfig or FreeType, which answer from any thread; work must not
// touch the GDI handle tables, and must not throw.
#include <cstddef>
#include <functional>

namespace gdi {

void SpreadWork(size_t count, const std::function<void(size_t)>& work);

}  // namespace gdi
