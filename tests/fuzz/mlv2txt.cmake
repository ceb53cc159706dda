# The document-to-text library: the whole call (a document file in, mxConvertText), and the
# record walk of a page stream (the stream's plain bytes in, compressed into a document by the
# program's own LZW writer, which the library carries with platform/base).
# The library's objects get the coverage instrumentation from tests/fuzz/CMakeLists.txt.
melvar_fuzz_target(mlv2txt SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/mlv2txt_fuzz.cpp LIBS mlv2txt)
melvar_fuzz_target(mlv2txt_stream SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/mlv2txt_stream_fuzz.cpp LIBS mlv2txt)
