#pragma once
// The HWP imports as the open command runs them: the reader turns the source into a native file,
// which is then opened as a document. The class library's exceptions a reader may raise on a
// damaged file are the command's to report, so they end the input quietly; anything else is a
// finding.
#include <string>

#include "platform/base/Exceptions.h"
#include "tests/fuzz/FuzzDocument.h"
#include "tests/fuzz/FuzzSupport.h"

namespace fuzz {

template <class Reader>
void ImportAndOpen(const std::string& source)
{
    static const std::string target = ScratchFile("imported.mlv");
    std::remove(target.c_str());
    int imported = 0;
    try {
        Reader reader;
        imported = reader.Import(WidePath(source), WidePath(target));
    } catch (const CException&) {
        return;
    }
    if (imported == 1)
        OpenNativeDocument(WidePath(target));
}

}  // namespace fuzz
