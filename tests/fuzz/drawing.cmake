# The drawing objects' record readers (simple shapes, connectors, text art, autoshapes).
melvar_fuzz_target(drawing SOURCES drawing_fuzz.cpp LIBS drawing autoshapes docmodel app ZLIB::ZLIB)
