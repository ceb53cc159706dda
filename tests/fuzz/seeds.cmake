# Seed corpora, made at build time from the project's fixtures and generators (target
# fuzz_seed_corpora, part of fuzz_all), and the list of targets with their seed folders and
# dictionary that `./do fuzz` runs: ${CMAKE_BINARY_DIR}/fuzz-targets.txt, one line per target,
#   NAME DICTIONARY SEED_FOLDER...
# A seed entry may also be a list file (comma-separated input files, libFuzzer's -seed_inputs):
# the real HWP 5.0 files are read where they are (MELVAR_HWP5_DATA), named by ${seeds}/hwp5.list.
# A worktree finds them through MELVAR_SHARED_DATA or MELVAR_REAL_DATA, as the tests do.
if(DEFINED ENV{MELVAR_SHARED_DATA})
    set(hwp5_default "$ENV{MELVAR_SHARED_DATA}/hwp5")
elseif(DEFINED ENV{MELVAR_REAL_DATA})
    set(hwp5_default "$ENV{MELVAR_REAL_DATA}/hwp5")
else()
    set(hwp5_default "${CMAKE_SOURCE_DIR}/../shared/data/hwp5")
endif()
set(MELVAR_HWP5_DATA "${hwp5_default}" CACHE PATH "The real HWP 5.0 files")
set(seeds ${CMAKE_BINARY_DIR}/fuzz-seeds)
set(dicts ${CMAKE_CURRENT_SOURCE_DIR}/dict)
set(fixtures ${CMAKE_SOURCE_DIR}/tests/fixtures)

# The generator links the model it writes seeds with, instrumented like the targets' libraries.
add_executable(fuzz_seeds ${CMAKE_CURRENT_SOURCE_DIR}/seeds/fuzz_seeds.cpp)
target_compile_options(fuzz_seeds PRIVATE -fsanitize=fuzzer-no-link ${MELVAR_FUZZ_FLAGS})
target_link_options(fuzz_seeds PRIVATE -fsanitize=fuzzer-no-link ${MELVAR_FUZZ_FLAGS})
target_link_libraries(fuzz_seeds PRIVATE docmodel filters_word legacy app ZLIB::ZLIB)
target_compile_definitions(fuzz_seeds PRIVATE MELVAR_PYTHON="${MELVAR_PYTHON}")

set(run_seeds ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen ASAN_OPTIONS=detect_leaks=0 $<TARGET_FILE:fuzz_seeds>)
file(GLOB fixture_documents ${fixtures}/mlv2txt/*.mlv ${fixtures}/tables/*.mlv)
file(GLOB hwp5_files ${MELVAR_HWP5_DATA}/*.hwp)
if(NOT hwp5_files)
    message(WARNING "No HWP 5.0 files in ${MELVAR_HWP5_DATA}: the HWP 5.0 targets start without seeds "
                    "(-DMELVAR_HWP5_DATA=FOLDER names them)")
endif()
file(GLOB word_fixtures ${fixtures}/word/*.doc)

# Every file a step writes lands in its folder; the stamp stands for the folder.
set(picture_scripts picture_seeds.py png_variants.py gif_variants.py dib_variants.py jpeg_variants.py)
list(TRANSFORM picture_scripts PREPEND ${CMAKE_CURRENT_SOURCE_DIR}/seeds/)
add_custom_command(OUTPUT ${seeds}/pictures.stamp
    COMMAND ${CMAKE_COMMAND} -E rm -rf ${seeds}/pictures
    COMMAND ${MELVAR_PYTHON} ${CMAKE_CURRENT_SOURCE_DIR}/seeds/picture_seeds.py
            ${CMAKE_SOURCE_DIR}/tests/imaging/make_fixtures.py ${seeds}/pictures
    COMMAND ${CMAKE_COMMAND} -E touch ${seeds}/pictures.stamp
    DEPENDS ${picture_scripts} ${CMAKE_SOURCE_DIR}/tests/imaging/make_fixtures.py
    COMMENT "Fuzz seeds: pictures")
set(generated_kinds documents legacy word hwp3 flat drawing)
set(generated_stamps)
foreach(kind IN LISTS generated_kinds)
    add_custom_command(OUTPUT ${seeds}/${kind}.stamp
        COMMAND ${CMAKE_COMMAND} -E rm -rf ${seeds}/${kind}
        COMMAND ${run_seeds} ${kind} ${seeds}/${kind}
        COMMAND ${CMAKE_COMMAND} -E touch ${seeds}/${kind}.stamp
        DEPENDS fuzz_seeds
        COMMENT "Fuzz seeds: ${kind}")
    list(APPEND generated_stamps ${seeds}/${kind}.stamp)
endforeach()
add_custom_command(OUTPUT ${seeds}/fixtures.stamp
    COMMAND ${CMAKE_COMMAND} -E rm -rf ${seeds}/fixtures ${seeds}/hwp5
    COMMAND ${CMAKE_COMMAND} -E make_directory ${seeds}/fixtures
    COMMAND ${CMAKE_COMMAND} -E copy ${fixture_documents} ${seeds}/fixtures
    COMMAND ${CMAKE_COMMAND} -E touch ${seeds}/fixtures.stamp
    DEPENDS ${fixture_documents}
    COMMENT "Fuzz seeds: test fixtures")
list(JOIN hwp5_files "," hwp5_list)
file(WRITE ${seeds}/hwp5.list "${hwp5_list}")
# The plain streams of the documents (the protected one's are keyed, so it is left out), of the
# older versions and of the HWP files, and the plain page streams.
add_custom_command(OUTPUT ${seeds}/streams.stamp
    COMMAND ${CMAKE_COMMAND} -E rm -rf ${seeds}/document_streams ${seeds}/legacy_streams
            ${seeds}/hwp5_streams ${seeds}/word_streams ${seeds}/pages
    COMMAND ${run_seeds} split mlv ${seeds}/document_streams ${fixture_documents}
            ${seeds}/documents/text.mlv ${seeds}/documents/table.mlv ${seeds}/documents/picture.mlv
            ${seeds}/documents/attachment.mlv ${seeds}/documents/everything.mlv
    COMMAND ${run_seeds} split mlv ${seeds}/legacy_streams ${seeds}/legacy/v500-text.mlv
            ${seeds}/legacy/v600-text.mlv ${seeds}/legacy/v500-attachment.mlv
    COMMAND ${run_seeds} split hwp5 ${seeds}/hwp5_streams ${hwp5_files}
    COMMAND ${run_seeds} split word ${seeds}/word_streams ${seeds}/word/hello.doc ${seeds}/word/paragraphs.doc
    COMMAND ${run_seeds} pages ${seeds}/pages ${fixture_documents} ${seeds}/documents/everything.mlv
            ${seeds}/legacy/v500-text.mlv
    COMMAND ${CMAKE_COMMAND} -E touch ${seeds}/streams.stamp
    DEPENDS ${generated_stamps} ${seeds}/fixtures.stamp fuzz_seeds
    COMMENT "Fuzz seeds: plain streams")
# The documents and the real HWP 5.0 files (imported first) exported as HWP 3.0 and Word 97 by
# the project's writers: tables, pictures, notes and headers in the older formats.
set(exported_sources ${seeds}/documents/text.mlv ${seeds}/documents/table.mlv ${seeds}/documents/picture.mlv
    ${seeds}/documents/attachment.mlv ${seeds}/documents/everything.mlv ${fixture_documents} ${hwp5_files})
add_custom_command(OUTPUT ${seeds}/exported.stamp
    COMMAND ${CMAKE_COMMAND} -E rm -rf ${seeds}/hwp3_exported ${seeds}/word_exported ${seeds}/word_streams_exported
    COMMAND ${run_seeds} export hwp3 ${seeds}/hwp3_exported ${exported_sources}
    COMMAND ${run_seeds} export word ${seeds}/word_exported ${exported_sources}
    COMMAND ${run_seeds} split word ${seeds}/word_streams_exported ${word_fixtures} ${seeds}/word_exported
    COMMAND ${CMAKE_COMMAND} -E touch ${seeds}/exported.stamp
    DEPENDS ${generated_stamps} ${seeds}/fixtures.stamp fuzz_seeds ${hwp5_files} ${word_fixtures}
    COMMENT "Fuzz seeds: HWP 3.0 and Word 97 exports")
file(GLOB word_sources ${CMAKE_CURRENT_SOURCE_DIR}/seeds/word/*.html)
add_custom_command(OUTPUT ${seeds}/word_written.stamp
    COMMAND ${CMAKE_COMMAND} -E rm -rf ${seeds}/word_written
    COMMAND sh ${CMAKE_CURRENT_SOURCE_DIR}/seeds/word_seeds.sh ${CMAKE_CURRENT_SOURCE_DIR}/seeds/word
            ${seeds}/word_written
    COMMAND ${CMAKE_COMMAND} -E touch ${seeds}/word_written.stamp
    DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/seeds/word_seeds.sh ${word_sources}
    COMMENT "Fuzz seeds: Word files written by LibreOffice")
add_custom_target(fuzz_seed_corpora DEPENDS ${seeds}/pictures.stamp ${generated_stamps} ${seeds}/word_written.stamp
                  ${seeds}/fixtures.stamp ${seeds}/streams.stamp ${seeds}/exported.stamp)
add_dependencies(fuzz_all fuzz_seed_corpora)

# The Word fixtures of the tests are read in place.
set(word_seeds ${seeds}/word ${seeds}/word_written ${seeds}/word_exported ${fixtures}/word)
set(compound_seeds ${seeds}/documents ${seeds}/fixtures ${seeds}/legacy ${word_seeds} ${seeds}/hwp5.list)
set(list_file ${CMAKE_BINARY_DIR}/fuzz-targets.txt)
file(WRITE ${list_file} "")
function(melvar_fuzz_seeds target dict)
    list(JOIN ARGN " " folders)
    file(APPEND ${list_file} "fuzz_${target} ${dicts}/${dict}.dict ${folders}\n")
endfunction()
foreach(reader IN ITEMS bmp clp ico cut gif jpeg png png_chunks)
    string(REPLACE "_chunks" "" dict ${reader})
    melvar_fuzz_seeds(imaging_${reader} ${dict} ${seeds}/pictures/${reader})
endforeach()
melvar_fuzz_seeds(storage compound ${compound_seeds})
melvar_fuzz_seeds(mlv2txt mlv ${seeds}/documents ${seeds}/fixtures ${seeds}/legacy)
melvar_fuzz_seeds(mlv2txt_stream mlv ${seeds}/pages)
melvar_fuzz_seeds(document mlv ${seeds}/documents ${seeds}/fixtures ${seeds}/legacy)
melvar_fuzz_seeds(document_streams mlv ${seeds}/document_streams)
melvar_fuzz_seeds(legacy mlv ${seeds}/legacy ${seeds}/fixtures)
melvar_fuzz_seeds(legacy_streams mlv ${seeds}/legacy_streams)
melvar_fuzz_seeds(hwp3 hwp3 ${seeds}/hwp3 ${seeds}/hwp3_exported)
# A finding kept as a seed: a file of 12 KB whose text is laid on some 8,800 pages, each a stream
# written and read back (32 s under the sanitizers while every stream made its LZW tables anew).
melvar_fuzz_seeds(hwp5 hwp5 ${seeds}/hwp5.list ${CMAKE_CURRENT_SOURCE_DIR}/seeds/hwp5)
melvar_fuzz_seeds(hwp5_streams hwp5 ${seeds}/hwp5_streams)
melvar_fuzz_seeds(word word ${word_seeds})
# A finding kept as a seed: a character bin table too short to hold a position, past whose empty
# list the check that its positions rise stepped (undefined behaviour the test build does not flag).
melvar_fuzz_seeds(word_streams word ${seeds}/word_streams ${seeds}/word_streams_exported
                  ${CMAKE_CURRENT_SOURCE_DIR}/seeds/word_streams)
melvar_fuzz_seeds(handover handover ${CMAKE_CURRENT_SOURCE_DIR}/seeds/handover)
if(TARGET fuzz_drawing)
    melvar_fuzz_seeds(drawing drawing ${seeds}/drawing)
endif()
