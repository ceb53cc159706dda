# The document-to-text library: the whole call (a document file in, mxConvertText), and the
# record walk of a page stream (the stream's plain bytes in, compressed into a document).
# The library's own objects get the coverage instrumentation in mlv2txt/CMakeLists.txt.
foreach(target IN ITEMS mlv2txt mlv2txt_stream)
    add_executable(fuzz_${target} ${CMAKE_CURRENT_SOURCE_DIR}/${target}_fuzz.cpp)
    target_compile_options(fuzz_${target} PRIVATE -fsanitize=fuzzer,address,undefined)
    target_link_options(fuzz_${target} PRIVATE -fsanitize=fuzzer,address,undefined)
    target_link_libraries(fuzz_${target} PRIVATE mlv2txt)
endforeach()
