# Helpers shared by the folder CMakeLists.

# melvar_library(name DIR dir [LIBS ...]): a static library of every .cpp in dir (not recursive).
# Globbing keeps the folder's list of sources in one place: the folder itself.
function(melvar_library name)
    cmake_parse_arguments(ARG "" "DIR" "LIBS" ${ARGN})
    if(NOT ARG_DIR)
        set(ARG_DIR ${CMAKE_CURRENT_SOURCE_DIR})
    endif()
    file(GLOB sources CONFIGURE_DEPENDS ${ARG_DIR}/*.cpp)
    add_library(${name} STATIC ${sources})
    target_link_libraries(${name} PUBLIC ${ARG_LIBS})
endfunction()

# melvar_test_suite(name DIR dir LIBS ...): one GoogleTest program of every .cpp in dir, run by
# CTest as a single test with Qt's offscreen platform.
function(melvar_test_suite name)
    cmake_parse_arguments(ARG "" "DIR" "LIBS" ${ARGN})
    file(GLOB sources CONFIGURE_DEPENDS ${ARG_DIR}/*.cpp)
    if(NOT sources)
        return()
    endif()
    add_executable(${name} ${sources})
    target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gmock GTest::gtest_main)
    target_compile_definitions(${name} PRIVATE
        MELVAR_FIXTURES="${CMAKE_SOURCE_DIR}/tests/fixtures"
        MELVAR_PYTHON="${MELVAR_PYTHON}")
    add_test(NAME ${name} COMMAND ${name})
    set_tests_properties(${name} PROPERTIES
        ENVIRONMENT "QT_QPA_PLATFORM=offscreen;ASAN_OPTIONS=detect_leaks=1;UBSAN_OPTIONS=print_stacktrace=1")
endfunction()
