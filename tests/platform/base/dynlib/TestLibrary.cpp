// A tiny shared library for the dynamic-library tests: built next to the test program.
extern "C" __attribute__((visibility("default"))) int MelvarTestAdd(int a, int b)
{
    return a + b;
}
