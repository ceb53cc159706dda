# Targets over the model's readers: the document class opening a file, the HWP imports, the Word
# import and the converter of older versions, each also below its stream coding where there is
# one (the *_streams targets, FuzzStreams.h).
foreach(target IN ITEMS document document_streams legacy legacy_streams hwp3 hwp5 hwp5_streams)
    melvar_fuzz_target(${target} SOURCES ${target}_fuzz.cpp LIBS docmodel app ZLIB::ZLIB)
endforeach()
foreach(target IN ITEMS word word_streams)
    melvar_fuzz_target(${target} SOURCES ${target}_fuzz.cpp LIBS docmodel filters_word app ZLIB::ZLIB)
endforeach()
# The hand-over of a second start: what arrives over the program's socket, to the main window.
melvar_fuzz_target(handover SOURCES handover_fuzz.cpp LIBS app)
