/*
 * Maps the COM task allocator onto malloc, realloc and free, raising zero sizes to one byte.
 */
#include <cstdlib>

#include "platform/storage/StorageTypes.h"

void* CoTaskMemAlloc(size_t size) { return std::malloc(size ? size : 1); }
void* CoTaskMemRealloc(void* p, size_t size) { return std::realloc(p, size ? size : 1); }
void CoTaskMemFree(void* p) { std::free(p); }
