# The flat-file reader of the oldest version, through its 5.00 document into the current format
# and the document opening; its seeds come from the tests' flat-file builder.
melvar_fuzz_target(flat SOURCES flat_fuzz.cpp LIBS docmodel ZLIB::ZLIB)

add_executable(fuzz_flat_seeds ${CMAKE_CURRENT_SOURCE_DIR}/seeds/flat_seeds.cpp)
target_compile_options(fuzz_flat_seeds PRIVATE -fsanitize=fuzzer-no-link ${MELVAR_FUZZ_FLAGS})
target_link_options(fuzz_flat_seeds PRIVATE -fsanitize=fuzzer-no-link ${MELVAR_FUZZ_FLAGS})
target_link_libraries(fuzz_flat_seeds PRIVATE docmodel ZLIB::ZLIB)
add_custom_command(OUTPUT ${seeds}/flat.stamp
    COMMAND ${CMAKE_COMMAND} -E rm -rf ${seeds}/flat
    COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen ASAN_OPTIONS=detect_leaks=0
            $<TARGET_FILE:fuzz_flat_seeds> ${seeds}/flat
    COMMAND ${CMAKE_COMMAND} -E touch ${seeds}/flat.stamp
    DEPENDS fuzz_flat_seeds
    COMMENT "Fuzz seeds: flat files")
add_custom_target(fuzz_flat_seed_corpus DEPENDS ${seeds}/flat.stamp)
add_dependencies(fuzz_seed_corpora fuzz_flat_seed_corpus)
melvar_fuzz_seeds(flat flat ${seeds}/flat)
