/* A small host of libmlv2txt.so written in C: loads the library by its path, looks up
 * mxConvertText by name, converts one document twice into two files and checks that each
 * starts with the UTF-16 byte-order mark.
 *
 *   mlv2txt_host LIBRARY DOCUMENT OUTPUT1 OUTPUT2    exit status 0 when both calls gave 1
 *                                                    and both files start with FF FE */
#include <dlfcn.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "mlv2txt/Mlv2txt.h"

/* UTF-8 to UTF-16 (no validation beyond what a test needs). */
static Mlv2txtChar* Widen(const char* s)
{
    size_t n = strlen(s);
    Mlv2txtChar* out = calloc(2 * n + 1, sizeof *out);
    size_t k = 0;
    for (size_t i = 0; i < n;) {
        unsigned c = (unsigned char)s[i];
        unsigned cp;
        int extra;
        if (c < 0x80) { cp = c; extra = 0; }
        else if ((c & 0xE0) == 0xC0) { cp = c & 0x1F; extra = 1; }
        else if ((c & 0xF0) == 0xE0) { cp = c & 0x0F; extra = 2; }
        else { cp = c & 0x07; extra = 3; }
        ++i;
        for (int j = 0; j < extra && i < n; ++j, ++i)
            cp = (cp << 6) | ((unsigned char)s[i] & 0x3F);
        if (cp >= 0x10000) {
            cp -= 0x10000;
            out[k++] = (Mlv2txtChar)(0xD800 + (cp >> 10));
            out[k++] = (Mlv2txtChar)(0xDC00 + (cp & 0x3FF));
        } else {
            out[k++] = (Mlv2txtChar)cp;
        }
    }
    return out;
}

static int StartsWithMark(const char* path)
{
    unsigned char b[2] = {0, 0};
    FILE* f = fopen(path, "rb");
    if (!f)
        return 0;
    size_t got = fread(b, 1, 2, f);
    fclose(f);
    return got == 2 && b[0] == 0xFF && b[1] == 0xFE;
}

int main(int argc, char** argv)
{
    if (argc != 5) {
        fprintf(stderr, "usage: %s LIBRARY DOCUMENT OUTPUT1 OUTPUT2\n", argv[0]);
        return 2;
    }
    void* library = dlopen(argv[1], RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        fprintf(stderr, "dlopen: %s\n", dlerror());
        return 3;
    }
    MxConvertTextFn convert = (MxConvertTextFn)dlsym(library, "mxConvertText");
    if (!convert) {
        fprintf(stderr, "dlsym: %s\n", dlerror());
        return 4;
    }
    Mlv2txtChar* id = Widen("melvar");
    Mlv2txtChar* option = Widen("-a");
    Mlv2txtChar* doc = Widen(argv[2]);
    int failures = 0;
    for (int call = 0; call < 2; ++call) {
        Mlv2txtChar* out = Widen(argv[3 + call]);
        int result = convert(id, option, doc, out);
        int mark = StartsWithMark(argv[3 + call]);
        printf("call %d: result %d, byte-order mark %s\n", call + 1, result, mark ? "yes" : "no");
        if (result != 1 || !mark)
            ++failures;
        free(out);
    }
    free(id);
    free(option);
    free(doc);
    dlclose(library);
    return failures == 0 ? 0 : 1;
}
