#pragma once
// Asking the user for a picture file and decoding it, and the text of the picture open filter.
#include "imaging/codecs/KVPictureLoadInfo.h"
#include "imaging/dib/PackedDib.h"
#include "platform/base/CString.h"
#include "platform/base/Types.h"

class CWnd;

// One picture choice, on the caller's stack.
struct KVImageFileDlgInfo {
    LONG embed = 1;              // 1 embed the picture in the document, 0 link it
    LONG selectedFrameOnly = 0;  // -1 when not asked
    LONG open = 0;               // 1 open prompt, 0 save prompt
    LONG reserved[3] = {0, 0, 0};
    CString path;
    CString typeName;  // selects the picture reader: the chosen file's extension in lower case

    // The chosen path, or null when the dialog was cancelled.
    const CString* Prompt(CWnd* parent, BOOL open, BOOL askSelectedFrameOption);
    // Prompts for opening and decodes the file (message 193 when it cannot be decoded); the
    // decoded picture, owned by the caller, or null.
    PackedDib PromptAndLoad(CWnd* parent, LONG* embed, KVPictureLoadInfo* info);
};

// The shell's file-open dialog in its picture mode: the path chosen (in the program's form), or
// an empty path when the user cancelled. The shell fills it at start-up; without it no file is
// ever chosen.
struct KVPictureFileChooser {
    CString (*choose)(CWnd* parent) = nullptr;
};
KVPictureFileChooser& PictureFileChooser();

// 0 when the filter text fits into capacity characters (with its terminator), else the number
// of characters it needs (the buffer is then left untouched).
int GetOpenPictureFilter(TCHAR* buffer, int capacity);
