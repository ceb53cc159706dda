# Picture readers: one target per reader, the imaging sources compiled in for coverage; the PNG
# reader also below its checksums and compression (imaging_png_chunks_fuzz.cpp).
file(GLOB imaging_fuzz_sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/imaging/dib/*.cpp
     ${CMAKE_SOURCE_DIR}/imaging/codecs/*.cpp ${CMAKE_SOURCE_DIR}/imaging/pixels/*.cpp
     ${CMAKE_SOURCE_DIR}/imaging/PictureDrawing.cpp)
foreach(reader IN ITEMS bmp clp ico cut gif jpeg png png_chunks)
    melvar_fuzz_target(imaging_${reader} SOURCES imaging_${reader}_fuzz.cpp imaging_view_services.cpp
                       ${imaging_fuzz_sources}
                       LIBS platform_base platform_gdi ZLIB::ZLIB JPEG::JPEG)
endforeach()
