# The flat-file reader of the oldest version, through its 5.00 document into the current format
# and the document opening; its seeds come from the tests' flat-file builder (fuzz_seeds flat).
melvar_fuzz_target(flat SOURCES flat_fuzz.cpp LIBS docmodel app ZLIB::ZLIB)

melvar_fuzz_seeds(flat flat ${seeds}/flat)
