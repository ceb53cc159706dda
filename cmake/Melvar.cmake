# Helpers shared by the folder CMakeLists.

# melvar_library(name DIR dir [LIBS ...] [SOURCES ...]): a static library of every .cpp in dir
# (not recursive) and the extra sources, linked to the libraries below it in the layer order.
# Globbing keeps the folder's list of sources in one place: the folder itself.
function(melvar_library name)
    cmake_parse_arguments(ARG "" "DIR" "LIBS;SOURCES" ${ARGN})
    if(NOT ARG_DIR)
        set(ARG_DIR ${CMAKE_CURRENT_SOURCE_DIR})
    endif()
    file(GLOB sources CONFIGURE_DEPENDS ${ARG_DIR}/*.cpp)
    list(APPEND sources ${ARG_SOURCES})
    add_library(${name} STATIC ${sources})
    target_link_libraries(${name} PUBLIC ${ARG_LIBS})
endfunction()

# melvar_test_suite(name DIR dir LIBS ... [SHARDS n]): one GoogleTest program of every .cpp in dir,
# run by CTest with Qt's offscreen platform; a long suite runs as N tests of a part of it each
# (GoogleTest's sharding), so that it does not hold the whole test command up alone.
function(melvar_test_suite name)
    cmake_parse_arguments(ARG "" "DIR;SHARDS" "LIBS" ${ARGN})
    file(GLOB sources CONFIGURE_DEPENDS ${ARG_DIR}/*.cpp)
    if(NOT sources)
        return()
    endif()
    add_executable(${name} ${sources})
    target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gmock GTest::gtest_main)
    target_compile_definitions(${name} PRIVATE
        MELVAR_FIXTURES="${CMAKE_SOURCE_DIR}/tests/fixtures"
        MELVAR_PYTHON="${MELVAR_PYTHON}")
    set(environment QT_QPA_PLATFORM=offscreen ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1)
    # Each test program has a temporary folder of its own: tests that count what a save leaves
    # among the temporary files must not see the files of the programs running beside them.
    if(NOT ARG_SHARDS OR ARG_SHARDS LESS 2)
        set(tmp ${CMAKE_CURRENT_BINARY_DIR}/tmp/${name})
        file(MAKE_DIRECTORY ${tmp})
        add_test(NAME ${name} COMMAND ${name})
        set_tests_properties(${name} PROPERTIES ENVIRONMENT "${environment};TMPDIR=${tmp}")
        return()
    endif()
    math(EXPR last "${ARG_SHARDS} - 1")
    foreach(shard RANGE ${last})
        set(tmp ${CMAKE_CURRENT_BINARY_DIR}/tmp/${name}.${shard})
        file(MAKE_DIRECTORY ${tmp})
        add_test(NAME ${name}.${shard} COMMAND ${name})
        set_tests_properties(${name}.${shard} PROPERTIES ENVIRONMENT
            "${environment};TMPDIR=${tmp};GTEST_TOTAL_SHARDS=${ARG_SHARDS};GTEST_SHARD_INDEX=${shard}")
    endforeach()
endfunction()
