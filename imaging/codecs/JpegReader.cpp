/*
 * Decodes JPEG data into a packed DIB with libjpeg: 8-bit grey for one component, 24-bit for
 * three. ReadJpegFile reads the header, has CreateJpegDib make a DIB at the largest scale that is
 * accepted, then copies the picture row by row. The library pulls its input through the source
 * manager callbacks, which read from a KVByteSource. Its errors leave through JpegErrorExit and a
 * longjmp back into ReadJpegFile, the single place that cleans up.
 */
#include "imaging/codecs/JpegReader.h"

#include <csetjmp>
#include <cstdio>
#include <cstring>

#include <jpeglib.h>
#include <jerror.h>

#include "imaging/codecs/ActiveViewServices.h"
#include "imaging/codecs/KVPictureCodec.h"

// Set from each header that was read, before unsupported colour spaces are turned away, so a
// caller that got null can see which one it was. If the header itself fails, the former value
// stays.
DWORD LastJpegColorSpace = 0;

namespace {
constexpr size_t kInputBuffer = 4096;
// Beyond this the decompressor's own buffers (a progressive picture keeps all its coefficients)
// fail instead of exhausting the machine.
constexpr long kMaxLibraryMemory = 1L << 30;
// A progressive picture with more scans than this is damaged or hostile.
constexpr int kMaxScans = 1000;

struct JpegErrorManager {
    // Must stay the first member: the library knows only the address of pub, and JpegErrorExit
    // casts it back to reach jump. The source manager and KVJpegDecompress depend on the same
    // layout.
    jpeg_error_mgr pub;
    jmp_buf jump;
};

struct JpegSourceManager {
    jpeg_source_mgr pub;
    KVByteSource* source;
    JOCTET* buffer;
    boolean startOfFile;
};

// The library's record with the program's input behind it.
struct KVJpegDecompress {
    jpeg_decompress_struct cinfo;
    KVByteSource* source;
    jpeg_progress_mgr progress;
};

void JpegErrorExit(j_common_ptr cinfo)
{
    (*cinfo->err->output_message)(cinfo);
    // The library requires that error_exit does not return, so control goes to the setjmp in
    // ReadJpegFile.
    longjmp(reinterpret_cast<JpegErrorManager*>(cinfo->err)->jump, 1);
}

// Runs as the library's progress callback. ERREXIT ends in JpegErrorExit, so too many scans fail
// the picture like any other error.
void LimitScans(j_common_ptr cinfo)
{
    auto* d = reinterpret_cast<j_decompress_ptr>(cinfo);
    if (cinfo->is_decompressor && d->input_scan_number > kMaxScans)
        ERREXIT(cinfo, JERR_NOTIMPL);
}

void InitSource(j_decompress_ptr cinfo) { reinterpret_cast<JpegSourceManager*>(cinfo->src)->startOfFile = TRUE; }

// Refills the buffer and always reports success, so the decoder never suspends for want of data.
// An empty source is an error. If data ends later, a warning is raised and an end-of-image marker
// (FF D9) is supplied, which lets the decoder finish with the rows it could make.
boolean FillInput(j_decompress_ptr cinfo)
{
    auto* src = reinterpret_cast<JpegSourceManager*>(cinfo->src);
    DWORD n = src->source->Read(src->buffer, kInputBuffer);
    if (n == 0) {
        if (src->startOfFile)
            ERREXIT(cinfo, JERR_INPUT_EMPTY);
        WARNMS(cinfo, JWRN_JPEG_EOF);
        src->buffer[0] = 0xFF;
        src->buffer[1] = JPEG_EOI;
        n = 2;
    }
    src->pub.next_input_byte = src->buffer;
    src->pub.bytes_in_buffer = n;
    src->startOfFile = FALSE;
    return TRUE;
}

void SkipInput(j_decompress_ptr cinfo, long count)
{
    if (count <= 0)
        return;
    auto* src = cinfo->src;
    // Skips may reach beyond the buffer. With 1000 bytes buffered, a skip of 5000 drops them,
    // refills with up to 4096 and moves 4000 further. At the end of the data each refill still
    // brings two bytes, so the loop ends.
    while (count > static_cast<long>(src->bytes_in_buffer)) {
        count -= static_cast<long>(src->bytes_in_buffer);
        FillInput(cinfo);
    }
    src->next_input_byte += count;
    src->bytes_in_buffer -= static_cast<size_t>(count);
}

void TermSource(j_decompress_ptr) {}

void SetJpegSource(j_decompress_ptr cinfo, KVByteSource* source)
{
    // The permanent pool lives until jpeg_destroy_decompress, and creating the decompressor clears
    // src. Each scale attempt therefore allocates its own manager and buffer, and nothing here is
    // freed by hand.
    if (!cinfo->src) {
        auto* src = static_cast<JpegSourceManager*>(
            (*cinfo->mem->alloc_small)(reinterpret_cast<j_common_ptr>(cinfo), JPOOL_PERMANENT, sizeof(JpegSourceManager)));
        src->buffer = static_cast<JOCTET*>(
            (*cinfo->mem->alloc_small)(reinterpret_cast<j_common_ptr>(cinfo), JPOOL_PERMANENT, kInputBuffer));
        cinfo->src = &src->pub;
    }
    auto* src = reinterpret_cast<JpegSourceManager*>(cinfo->src);
    src->pub.init_source = InitSource;
    src->pub.fill_input_buffer = FillInput;
    src->pub.skip_input_data = SkipInput;
    src->pub.resync_to_restart = jpeg_resync_to_restart;
    src->pub.term_source = TermSource;
    // An empty buffer makes the library call FillInput on its first read.
    src->pub.bytes_in_buffer = 0;
    src->pub.next_input_byte = nullptr;
    src->source = source;
}

// Needs the output fields that jpeg_calc_output_dimensions fills in. Returns null if the size is
// not accepted or the allocation fails, which ReadJpegFile takes as the cue to try a smaller
// scale.
PackedDib CreateJpegDib(j_decompress_ptr cinfo)
{
    DibInfoHeader h;
    h.biWidth = static_cast<LONG>(cinfo->output_width);
    h.biHeight = static_cast<LONG>(cinfo->output_height);
    h.biBitCount = cinfo->output_components == 1 ? 8 : 24;
    if (cinfo->density_unit == 1) {
        // Dots per inch become dots per metre: 72 gives 2834 after truncation.
        h.biXPelsPerMeter = static_cast<LONG>(cinfo->X_density * 39.37);
        h.biYPelsPerMeter = static_cast<LONG>(cinfo->Y_density * 39.37);
    } else {
        h.biXPelsPerMeter = static_cast<LONG>(cinfo->X_density) * 100;
        h.biYPelsPerMeter = static_cast<LONG>(cinfo->Y_density) * 100;
    }
    // The cast reaches the KVByteSource stored behind cinfo, so this works only for a cinfo inside
    // a KVJpegDecompress.
    if (!DibSizeAcceptable(h.biWidth, h.biHeight, h.biBitCount, reinterpret_cast<KVJpegDecompress*>(cinfo)->source->Size()))
        return nullptr;
    DWORD entries = h.biBitCount == 8 ? 256 : 0;
    PackedDib dib = AllocateDib(h, entries);
    if (dib && entries) {
        BYTE* table = DibColorTable(dib);
        for (DWORD i = 0; i < 256; ++i)
            table[4 * i] = table[4 * i + 1] = table[4 * i + 2] = BYTE(i);
    }
    return dib;
}

// Swaps the library's red, green, blue into the blue, green, red of a 24-bit DIB; grey samples are
// already palette indices because the table is a plain ramp.
void CopyJpegRow(BYTE* dibRow, const JSAMPLE* sampleRow, JDIMENSION width, int components)
{
    if (components == 3) {
        for (JDIMENSION x = 0; x < width; ++x, dibRow += 3, sampleRow += 3) {
            dibRow[0] = sampleRow[2];
            dibRow[1] = sampleRow[1];
            dibRow[2] = sampleRow[0];
        }
    } else {
        std::memcpy(dibRow, sampleRow, width);
    }
}

PackedDib LoadJpegFile(LPCTSTR path, KVPictureLoadInfo*)
{
    auto file = KVByteSource::OpenFile(path);
    return file ? ReadJpegFile(file.get()) : nullptr;
}
PackedDib LoadJpegMemory(HLOCAL block, KVPictureLoadInfo*)
{
    if (!block)
        return nullptr;
    KVByteSource source(block, LocalSize(block));
    return ReadJpegFile(&source);
}
// Two extensions run together in one string; the buffer must have room for ten characters with the
// terminator.
void JpegExtension(char* buffer) { std::strcpy(buffer, ".jpg.jpeg"); }
void JpegDescription(char* buffer) { std::strcpy(buffer, "JPEG format"); }
int FormatFlagOne() { return 1; }

KVPictureCodec g_jpegCodec = [] {
    KVPictureCodec c;
    c.Release = ReleasePictureCodec;
    c.LoadFile = LoadJpegFile;
    c.GetFormatFlag = FormatFlagOne;
    c.GetExtension = JpegExtension;
    c.GetDescription = JpegDescription;
    c.LoadFromMemory = LoadJpegMemory;
    return c;
}();
}  // namespace

KVPictureCodec* CreateJpegCodec() { return &g_jpegCodec; }

// Only plain C data lives in this function's frame across setjmp: a longjmp from the library
// skips no destructor.
PackedDib ReadJpegFile(KVByteSource* source)
{
    if (!source)
        return nullptr;
    KVJpegDecompress state;
    JpegErrorManager err;
    std::memset(&state, 0, sizeof state);
    // Both are changed after setjmp and read after a longjmp; without volatile their values would
    // be indeterminate there.
    BYTE* volatile dib = nullptr;
    volatile bool created = false;
    state.cinfo.err = jpeg_std_error(&err.pub);
    err.pub.error_exit = JpegErrorExit;
    state.source = source;
    state.progress.progress_monitor = LimitScans;
    // Reached by any library error, even one raised after rows were copied, so a DIB already made
    // is freed and null returned. The decompressor is destroyed only if one exists at that moment.
    if (setjmp(err.jump)) {
        if (created)
            jpeg_destroy_decompress(&state.cinfo);
        if (dib)
            LocalFree(dib);
        return nullptr;
    }
    static const unsigned kDenominators[4] = {1, 2, 4, 8};
    // Tries full size, then a half, a quarter and an eighth, until a DIB can be made: 4000 x 3000
    // becomes 2000 x 1500 on the second attempt. Each attempt starts over with a new decompressor
    // and the source back at its beginning.
    for (int i = 0; i < 4 && !dib; ++i) {
        jpeg_create_decompress(&state.cinfo);
        created = true;
        // Creating the decompressor clears the record apart from the error manager, so the memory
        // limit and the progress callback have to be set after it in every attempt.
        state.cinfo.mem->max_memory_to_use = kMaxLibraryMemory;
        state.cinfo.progress = &state.progress;
        source->Seek(0, KVByteSource::kBegin);
        SetJpegSource(&state.cinfo, source);
        jpeg_read_header(&state.cinfo, TRUE);
        LastJpegColorSpace = state.cinfo.jpeg_color_space;
        if (state.cinfo.jpeg_color_space == JCS_CMYK || state.cinfo.jpeg_color_space == JCS_YCCK ||
            (state.cinfo.num_components != 1 && state.cinfo.num_components != 3)) {
            // Four-component pictures are not shown: the caller tells the user so.
            jpeg_destroy_decompress(&state.cinfo);
            created = false;
            return nullptr;
        }
        state.cinfo.out_color_space = state.cinfo.num_components == 1 ? JCS_GRAYSCALE : JCS_RGB;
        state.cinfo.scale_num = 1;
        state.cinfo.scale_denom = kDenominators[i];
        // Works out the scaled size and component count without starting to decompress, so a
        // refused size costs only the header.
        jpeg_calc_output_dimensions(&state.cinfo);
        dib = CreateJpegDib(&state.cinfo);
        if (!dib && ActiveViewZoom() >= 30) {
            MarkActiveViewDocImages();
            dib = CreateJpegDib(&state.cinfo);
        }
        if (!dib) {
            jpeg_destroy_decompress(&state.cinfo);
            created = false;
        }
    }
    if (!dib)
        return nullptr;
    jpeg_start_decompress(&state.cinfo);
    const JDIMENSION width = state.cinfo.output_width;
    const int components = state.cinfo.output_components;
    // One row of samples from the image pool; the library releases it along with the picture.
    JSAMPARRAY sample = (*state.cinfo.mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(&state.cinfo), JPOOL_IMAGE,
                                                         width * JDIMENSION(components), 1);
    BYTE* rows = DibRows(dib);
    const uint64_t stride = DibStride(width, components == 1 ? 8 : 24);
    const JDIMENSION height = state.cinfo.output_height;
    while (state.cinfo.output_scanline < height) {
        // Taken before the call, because jpeg_read_scanlines advances output_scanline. Row y goes
        // to height - 1 - y, as DIB rows run bottom up.
        JDIMENSION y = state.cinfo.output_scanline;
        if (jpeg_read_scanlines(&state.cinfo, sample, 1) != 1)
            break;
        CopyJpegRow(rows + stride * (height - 1 - y), sample[0], width, components);
    }
    jpeg_finish_decompress(&state.cinfo);
    jpeg_destroy_decompress(&state.cinfo);
    return dib;
}
