#pragma once
// The one export of libmlv2txt.so: turns a saved document file into a plain-text file.
//
// mxConvertText(identifier, option, document path, output path): four zero-terminated UTF-16
// strings. The identifier and the option are ignored. Returns 1 when the text file was written,
// else an error code (see KVOutputLine.h). Calls must not overlap.
#ifdef __cplusplus
extern "C" {
typedef char16_t Mlv2txtChar;
#else
#include <stdint.h>
typedef uint16_t Mlv2txtChar;
#endif

#if defined(MLV2TXT_BUILDING)
#define MLV2TXT_EXPORT __attribute__((visibility("default")))
#else
#define MLV2TXT_EXPORT
#endif

MLV2TXT_EXPORT int mxConvertText(const Mlv2txtChar* identifier, const Mlv2txtChar* option,
                                 const Mlv2txtChar* source, const Mlv2txtChar* target);

// The type of the export, for hosts that look it up by name.
typedef int (*MxConvertTextFn)(const Mlv2txtChar*, const Mlv2txtChar*, const Mlv2txtChar*,
                               const Mlv2txtChar*);

#ifdef __cplusplus
}
#endif
