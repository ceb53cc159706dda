# The document-to-text library: the whole call (a document file in, mxConvertText), and the
# record walk of a page stream (the stream's plain bytes in, compressed into a document).
# The library's objects get the coverage instrumentation from tests/fuzz/CMakeLists.txt.
foreach(target IN ITEMS mlv2txt mlv2txt_stream)
    melvar_fuzz_target(${target} SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/${target}_fuzz.cpp LIBS mlv2txt)
endforeach()
