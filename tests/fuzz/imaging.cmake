# Picture readers: one target per reader, the imaging sources compiled in for coverage.
file(GLOB imaging_fuzz_sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/imaging/dib/*.cpp
     ${CMAKE_SOURCE_DIR}/imaging/codecs/*.cpp ${CMAKE_SOURCE_DIR}/imaging/pixels/*.cpp)
foreach(reader IN ITEMS bmp clp ico cut gif jpeg png)
    add_executable(fuzz_imaging_${reader} imaging_${reader}_fuzz.cpp ${imaging_fuzz_sources})
    target_link_libraries(fuzz_imaging_${reader} PRIVATE platform_base platform_gdi ZLIB::ZLIB JPEG::JPEG)
    target_compile_options(fuzz_imaging_${reader} PRIVATE -fsanitize=fuzzer,address,undefined)
    target_link_options(fuzz_imaging_${reader} PRIVATE -fsanitize=fuzzer,address,undefined)
endforeach()
