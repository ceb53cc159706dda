#include "mlv2txt/Mlv2txt.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "mlv2txt/KVOutputLine.h"
#include "mlv2txt/KVText5Reader.h"
#include "mlv2txt/KVText9Reader.h"
#include "platform/base/CodePage.h"
#include "platform/base/FileSystem.h"

namespace {
// Set once the byte-order mark of the current output file has been written.
int g_markWritten = 0;

struct FileCloser {
    void operator()(FILE* f) const
    {
        if (f)
            std::fclose(f);
    }
};
using FilePtr = std::unique_ptr<FILE, FileCloser>;

// Opens the document for reading. Only a regular file counts: opening never blocks (a pipe
// that nobody writes) and a folder is not a document.
FILE* OpenSource(const char* path)
{
    int fd = ::open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return nullptr;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return nullptr;
    }
    int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0)
        ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    FILE* f = ::fdopen(fd, "rb");
    if (!f)
        ::close(fd);
    return f;
}

// True when the target names the document itself: opening it for writing would empty it.
bool IsSameFile(FILE* source, const char* target)
{
    struct stat a {}, b {};
    return ::fstat(::fileno(source), &a) == 0 && ::stat(target, &b) == 0 && a.st_dev == b.st_dev &&
           a.st_ino == b.st_ino;
}

// Opens the target for writing without emptying it: the text goes over the old bytes and what is
// left of them is cut off when the conversion ends (FinishTarget). Emptying a file whose last
// contents the file system is still writing out waits for that write, and makes the file system
// write the new contents out at once when the file is closed; a text file converted again and
// again (the text view's) would wait on the disk each time.
FILE* OpenTarget(const char* path)
{
    int fd = ::open(path, O_WRONLY | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0)
        return nullptr;
    FILE* f = ::fdopen(fd, "wb");
    if (!f)
        ::close(fd);
    return f;
}

// Cuts the target after what this conversion wrote and closes it; false when either fails.
bool FinishTarget(FILE* file)
{
    bool ok = std::fflush(file) == 0;
    const long end = std::ftell(file);
    struct stat st {};
    if (ok && end >= 0 && ::fstat(::fileno(file), &st) == 0 && S_ISREG(st.st_mode) && st.st_size > end)
        ok = ::ftruncate(::fileno(file), static_cast<off_t>(end)) == 0;
    ok = end >= 0 && ok;
    return std::fclose(file) == 0 && ok;
}

// Documents up to this size are read whole into memory and converted from there: the reader
// goes back and forth between the sectors of its streams, which from the file costs a seek and
// a read each time. Larger ones are read from the file as they are needed.
constexpr off_t kInMemoryLimit = 64 << 20;
constexpr size_t kOutputBuffer = 256 << 10;

// The whole of a regular file no larger than the limit, as it is read now.
bool ReadWhole(FILE* file, std::vector<unsigned char>& out)
{
    struct stat st {};
    if (::fstat(::fileno(file), &st) != 0 || st.st_size > kInMemoryLimit)
        return false;
    out.resize(static_cast<size_t>(st.st_size));
    size_t got = 0;
    while (got < out.size()) {
        const size_t n = std::fread(out.data() + got, 1, out.size() - got, file);
        if (n == 0)
            break;
        got += n;
    }
    if (std::ferror(file))
        return false;
    out.resize(got);  // a file cut short while it was read converts as far as it goes
    return true;
}

// One attempt with one reader: opens both files, runs the reader, closes the target. The
// reader closes the source when it reads from it.
template <typename Reader>
int Attempt(const char* source, const char* target)
{
    FILE* src = OpenSource(source);
    if (!src)
        return kConvertCannotOpen;
    if (IsSameFile(src, target)) {
        std::fclose(src);
        return kConvertCannotCreate;
    }
    FilePtr dst(OpenTarget(target));
    if (!dst) {
        std::fclose(src);
        return kConvertCannotCreate;
    }
    std::setvbuf(dst.get(), nullptr, _IOFBF, kOutputBuffer);
    std::vector<unsigned char> whole;
    const bool inMemory = ReadWhole(src, whole);
    if (inMemory) {
        std::fclose(src);
        src = nullptr;
    } else {
        std::rewind(src);
    }
    int result;
    {
        Reader reader(WriteLine, src, inMemory ? whole.data() : nullptr,
                      inMemory ? static_cast<int64_t>(whole.size()) : 0, dst.get());
        result = reader.Run();
    }
    // A text file that could not be completed is no success.
    if (!FinishTarget(dst.release()) && result == kConvertOk)
        result = kConvertCannotCreate;
    return result;
}

// The host's file names are UTF-8.
std::unique_ptr<char, decltype(&std::free)> ToNarrow(const char16_t* text)
{
    std::unique_ptr<char, decltype(&std::free)> none(nullptr, &std::free);
    if (!text)
        text = u"";
    int size = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
    if (size <= 0)
        return none;
    char* buffer = static_cast<char*>(std::calloc(static_cast<size_t>(size) + 1, 1));
    if (!buffer)
        return none;
    if (WideCharToMultiByte(CP_UTF8, 0, text, -1, buffer, size, nullptr, nullptr) <= 0) {
        std::free(buffer);
        return none;
    }
    return {buffer, &std::free};
}
}  // namespace

int MarkWritten() { return g_markWritten; }
void ClearMark() { g_markWritten = 0; }

void WriteByteOrderMark(FILE* file)
{
    if (std::ftell(file) != 0)
        return;
    static const BYTE kMark[2] = {0xFF, 0xFE};
    std::fwrite(kMark, 1, sizeof kMark, file);
    g_markWritten = 1;
}

int WriteLine(KVOutputLine* line)
{
    if (!line)
        return 0;
    static const BYTE kWideEnd[4] = {0x0D, 0x00, 0x0A, 0x00};
    static const BYTE kNarrowEnd[2] = {0x0D, 0x0A};
    bool ok = line->file != nullptr;
    if (ok) {
        if (line->wide && !g_markWritten)
            WriteByteOrderMark(line->file);
        size_t length = line->length > 0 ? static_cast<size_t>(line->length) : 0;
        ok = length == 0 || std::fwrite(line->bytes, 1, length, line->file) == length;
        const BYTE* end = line->wide ? kWideEnd : kNarrowEnd;
        size_t endLength = line->wide ? sizeof kWideEnd : sizeof kNarrowEnd;
        ok = ok && std::fwrite(end, 1, endLength, line->file) == endLength;
    }
    std::free(line->bytes);
    delete line;
    return ok ? 1 : 0;
}

int ConvertFile(const char* source, const char* target)
{
    ClearMark();
    if (!source || !target)
        return !source ? kConvertBadExtension : kConvertCannotCreate;
    const char* dot = std::strrchr(source, '.');
    if (!dot)
        return kConvertBadExtension;
    // Byte for byte: a mixed-case extension such as .Mlv is refused.
    if (std::strcmp(dot, ".mlv") != 0 && std::strcmp(dot, ".MLV") != 0)
        return kConvertBadExtension;

    // The reader of the current format first; every other outcome tries the older reader,
    // whose answer then stands (it refuses the current signatures with 4).
    if (Attempt<KVText9Reader>(source, target) == kConvertOk)
        return kConvertOk;
    return Attempt<KVText5Reader>(source, target);
}

extern "C" MLV2TXT_EXPORT int mxConvertText(const Mlv2txtChar* identifier,
                                            const Mlv2txtChar* option, const Mlv2txtChar* source,
                                            const Mlv2txtChar* target)
{
    try {
        // All four are converted; the identifier and the option are then ignored.
        auto id = ToNarrow(identifier);
        auto opt = ToNarrow(option);
        // The program hands over its own paths (backslashes, as its temporary folder gives
        // them); the file system wants their host form.
        const std::string src = source ? HostPathFromHandset(source) : std::string();
        const std::string dst = target ? HostPathFromHandset(target) : std::string();
        if (src.empty())
            return kConvertBadExtension;
        if (dst.empty())
            return kConvertCannotCreate;
        return ConvertFile(src.c_str(), dst.c_str());
    } catch (...) {
        return kConvertNoMemory;
    }
}
