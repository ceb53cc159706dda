/*
 * Keeps a registry-like tree of keys and values in one text file and serves it through
 * SettingsStore and through the Reg* calls. A query first lets Refresh compare the file's
 * signature with the one last loaded and parse the file again if it differs. A change goes through
 * Modify, which locks, refreshes, edits a copy of the tree and saves it by writing a temporary
 * file and renaming it. Inside a write group the edits stay in memory until the outermost
 * EndWriteGroup saves them together. The Reg* calls hold g_storeMutex while they turn a handle
 * into a path and use the store.
 */
#include "platform/base/Registry.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <optional>
#include <set>

#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/base/LastError.h"

namespace {

// KeyPath picks from this list by index, so the order matters. NormaliseKey accepts these roots in
// any case and replaces them with the spelling here.
constexpr const char16_t* kRoots[] = {u"HKEY_CLASSES_ROOT", u"HKEY_CURRENT_USER",
                                      u"HKEY_LOCAL_MACHINE"};
// A settings file larger than this is not read (nor overwritten).
constexpr off_t kMaxFileBytes = 64 << 20;
// Save both names its temporary files with this and finds left-over ones by it. The lock file's
// name does not contain it, so the clean-up leaves that file alone.
constexpr const char* kTempInfix = ".tmp-";

// The tree and the value maps are keyed by this form, while the spelling first given is kept
// beside it for writing out.
std::u16string Upper(std::u16string_view s)
{
    CString c{std::u16string(s)};
    c.MakeUpper();
    return c.Str();
}

// Each high surrogate must be followed at once by a low one: D83D DE00 passes, D83D alone or DE00
// first fails. An unpaired half has no UTF-8 form and could not come back from the file unchanged.
bool ValidUtf16(std::u16string_view s)
{
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] >= 0xD800 && s[i] <= 0xDBFF) {
            if (i + 1 >= s.size() || s[i + 1] < 0xDC00 || s[i + 1] > 0xDFFF)
                return false;
            // Steps over the low half, which would otherwise be taken for an unpaired one.
            ++i;
        } else if (s[i] >= 0xDC00 && s[i] <= 0xDFFF) {
            return false;
        }
    }
    return true;
}

std::string Utf8(std::u16string_view s)
{
    return CString{std::u16string(s)}.ToUtf8();
}

// ---- text form of names and values ----

void AppendQuoted(std::string& out, std::u16string_view text)
{
    static const char hex[] = "0123456789abcdef";
    out.push_back('"');
    size_t run = 0; // start of the characters not yet written
    auto flush = [&](size_t end) {
        out += Utf8(text.substr(run, end - run));
        // The character at end is the one being escaped, so the next run starts after it. For a"b
        // the first flush writes a, the escape follows, and the last flush writes b.
        run = end + 1;
    };
    for (size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        // Runs are cut only at ASCII characters, so a surrogate pair is converted to UTF-8 in one
        // piece.
        if (c >= 0x20 && c != 0x7F && c != u'\\' && c != u'"')
            continue;
        flush(i);
        switch (c) {
        case u'\\':
            out += "\\\\";
            break;
        case u'"':
            out += "\\\"";
            break;
        case u'\n':
            out += "\\n";
            break;
        case u'\r':
            out += "\\r";
            break;
        case u'\t':
            out += "\\t";
            break;
        default:
            // What arrives here is below 0x20 or is 0x7F, so two hex digits are enough: 0x1B
            // becomes \x1b.
            out += "\\x";
            out.push_back(hex[c >> 4]);
            out.push_back(hex[c & 15]);
        }
    }
    flush(text.size());
    out.push_back('"');
}

// Quoted text with escapes; UTF-8 between them. Advances pos past the closing quote.
bool ParseQuoted(std::string_view line, size_t& pos, std::u16string& out)
{
    if (pos >= line.size() || line[pos] != '"')
        return false;
    ++pos;
    // Collected as UTF-8 bytes and converted in one go at the end, because a character may span
    // several bytes.
    std::string raw;
    while (pos < line.size() && line[pos] != '"') {
        char c = line[pos++];
        if (c != '\\') {
            raw.push_back(c);
            continue;
        }
        if (pos >= line.size())
            return false;
        c = line[pos++];
        switch (c) {
        case '\\':
            raw.push_back('\\');
            break;
        case '"':
            raw.push_back('"');
            break;
        case 'n':
            raw.push_back('\n');
            break;
        case 'r':
            raw.push_back('\r');
            break;
        case 't':
            raw.push_back('\t');
            break;
        case 'x': {
            if (pos + 2 > line.size())
                return false;
            const std::string h(line.substr(pos, 2));
            char* end = nullptr;
            const long v = std::strtol(h.c_str(), &end, 16);
            if (end != h.c_str() + 2)
                return false;
            raw.push_back(static_cast<char>(v));
            pos += 2;
            break;
        }
        default:
            return false;
        }
    }
    // The line ended before a closing quote.
    if (pos >= line.size())
        return false;
    ++pos;
    // Converting there and back must give the same bytes; out is set only after that check, so a
    // failed parse leaves it alone.
    const CString wide = CString::FromUtf8(raw);
    if (wide.ToUtf8() != raw)
        return false; // not UTF-8
    out = wide.Str();
    return true;
}

// The UTF-16 text of a string value, when its bytes are exactly one clean terminated text.
bool CleanText(const std::vector<BYTE>& data, std::u16string& text)
{
    // Serialise writes a value as readable text only if this succeeds; everything else goes out as
    // hex, so that an odd length, a missing terminator, an inner zero or an unpaired surrogate is
    // kept byte for byte. The bytes 41 00 00 00 give the text A; 41 00 alone fails for want of a
    // terminator.
    if (data.size() < 2 || data.size() % 2 != 0)
        return false;
    text.clear();
    for (size_t i = 0; i + 1 < data.size(); i += 2)
        text.push_back(static_cast<char16_t>(data[i] | (data[i + 1] << 8)));
    if (text.back() != 0)
        return false;
    text.pop_back();
    return text.find(u'\0') == std::u16string::npos && ValidUtf16(text);
}

// The reverse of CleanText: low byte first, with the terminating zero that the file's text form
// leaves out.
std::vector<BYTE> TextBytes(const std::u16string& text)
{
    std::vector<BYTE> data;
    data.reserve((text.size() + 1) * 2);
    for (char16_t c : text) {
        data.push_back(static_cast<BYTE>(c & 0xFF));
        data.push_back(static_cast<BYTE>(c >> 8));
    }
    data.push_back(0);
    data.push_back(0);
    return data;
}

// The first usable source wins: the program's own variable taken as it stands, then
// XDG_CONFIG_HOME, then the home folder from HOME or the password database. The last two count
// only as absolute paths. An empty result means there is no place for the file: queries then see
// an empty tree and changes give ERROR_ACCESS_DENIED.
std::string DefaultConfigDir()
{
    if (const char* dir = std::getenv("MELVAR_CONFIG_DIR"); dir && *dir)
        return dir;
    if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && xdg[0] == '/')
        return std::string(xdg) + "/melvar";
    const char* home = std::getenv("HOME");
    if (!home || home[0] != '/') {
        const passwd* pw = getpwuid(getuid());
        home = pw ? pw->pw_dir : nullptr;
    }
    if (!home || home[0] != '/')
        return std::string();
    return std::string(home) + "/.config/melvar";
}

bool MakeFolders(const std::string& path)
{
    if (path.empty())
        return false;
    // Starts at 1 so that a leading slash is not taken for an empty part: /a/b makes /a, then
    // /a/b. New folders are open to their owner only.
    for (size_t i = 1; i <= path.size(); ++i) {
        if (i == path.size() || path[i] == '/') {
            const std::string part = path.substr(0, i);
            if (mkdir(part.c_str(), 0700) != 0 && errno != EEXIST)
                return false;
        }
    }
    // EEXIST is also what mkdir gives when a plain file has the name, so the end result is checked
    // to be a folder.
    struct stat st {};
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool WriteAll(int fd, const std::string& text)
{
    size_t done = 0;
    while (done < text.size()) {
        // write may take less than it was offered, so the rest is offered again; an interrupted
        // call is repeated, and a return of zero ends the loop as a failure instead of spinning.
        const ssize_t n = write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

// Holds an advisory lock on "<settings>.lock" while a change is read, applied and written, so
// two processes changing settings at once do not lose each other's change.
class FileLock {
public:
    explicit FileLock(const std::string& path)
    {
        // The lock sits on a file of its own because Save replaces the settings file by renaming:
        // a lock on that file would stay with the old one while another process locked the new
        // one.
        m_fd = open((path + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (m_fd >= 0)
            while (flock(m_fd, LOCK_EX) != 0 && errno == EINTR) {
            }
    }
    ~FileLock()
    {
        // Closing the descriptor also gives up the lock.
        if (m_fd >= 0)
            close(m_fd);
    }
    // A copy would close the same descriptor a second time.
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

private:
    int m_fd = -1;
};

} // namespace

// ---- SettingsStore ----

SettingsStore::SettingsStore(std::string filePath) : m_path(std::move(filePath)) {}

std::string SettingsStore::DefaultFilePath()
{
    const std::string dir = DefaultConfigDir();
    return dir.empty() ? std::string() : dir + "/settings.txt";
}

std::u16string SettingsStore::NormaliseKey(std::u16string_view key)
{
    std::u16string out;
    size_t start = 0;
    bool first = true;
    while (start <= key.size()) {
        size_t end = key.find(u'\\', start);
        if (end == std::u16string_view::npos)
            end = key.size();
        const std::u16string_view part = key.substr(start, end - start);
        start = end + 1;
        if (part.empty())
            continue;
        // Serialise writes the path unquoted between brackets, so a line break or other control
        // character in it would spoil the file.
        if (part.size() > 255 || !ValidUtf16(part) ||
            std::any_of(part.begin(), part.end(), [](char16_t c) { return c < 0x20 || c == 0x7F; }))
            return std::u16string();
        if (first) {
            const std::u16string upper = Upper(part);
            const auto root = std::find_if(std::begin(kRoots), std::end(kRoots),
                                           [&](const char16_t* r) { return upper == r; });
            if (root == std::end(kRoots))
                return std::u16string();
            out = *root;
            first = false;
        } else {
            out += u'\\';
            out += part;
        }
    }
    return out;
}

// Brings m_tree up to date with the file and tells whether the file could be read. After a failure
// the tree of the last good read stays, and queries go on answering from it; Modify refuses to go
// on instead.
bool SettingsStore::Refresh()
{
    Signature now;
    struct stat st {};
    if (stat(m_path.c_str(), &st) == 0) {
        // Save puts a new file in place, so the inode usually differs even when size and time
        // happen to match.
        now = Signature{static_cast<uint64_t>(st.st_dev),
                        static_cast<uint64_t>(st.st_ino),
                        static_cast<uint64_t>(st.st_size),
                        st.st_mtim.tv_sec,
                        st.st_mtim.tv_nsec,
                        true};
    } else if (errno != ENOENT) {
        m_readable = false;
        return false;
    }
    // An unchanged file is not read again, and a read that failed for this same signature is not
    // tried again.
    if (m_everLoaded && now == m_loaded)
        return m_readable;
    m_everLoaded = true;
    // The signature was taken before the reading: if the file changes meanwhile, the next call
    // sees another signature and reads again.
    m_loaded = now;
    ++m_revision;
    // No file is a valid, empty store. An empty m_path ends here too, as stat reports ENOENT for
    // it.
    if (!now.exists) {
        m_tree.clear();
        m_readable = true;
        return true;
    }
    const int fd = open(m_path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0 || st.st_size > kMaxFileBytes) {
        if (fd >= 0)
            close(fd);
        m_readable = false;
        return false;
    }
    std::string text;
    char buffer[16384];
    bool ok = true;
    for (;;) {
        const ssize_t n = read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            ok = false;
        if (n <= 0)
            break;
        text.append(buffer, static_cast<size_t>(n));
        // The file may have grown since stat, so the limit is checked on what was really read.
        if (text.size() > static_cast<size_t>(kMaxFileBytes)) {
            ok = false;
            break;
        }
    }
    close(fd);
    m_readable = ok;
    if (ok)
        m_tree = Parse(text);
    return ok;
}

// Enters the path and each of its parents, so A\B\C makes A, A\B and A\B\C. Keys already there
// keep their values and the spelling they were first given.
void SettingsStore::AddKeyWithParents(Tree& tree, const std::u16string& path)
{
    for (size_t cut = path.find(u'\\');; cut = path.find(u'\\', cut + 1)) {
        const std::u16string prefix = cut == std::u16string::npos ? path : path.substr(0, cut);
        Key& key = tree[Upper(prefix)];
        if (key.path.empty())
            key.path = prefix;
        if (cut == std::u16string::npos)
            break;
    }
}

// Reads the text line by line and skips what it does not understand without an error. The next
// save writes the file anew from the tree, so skipped lines and comments do not outlive it.
SettingsStore::Tree SettingsStore::Parse(std::string_view text)
{
    Tree tree;
    Key* current = nullptr;
    while (!text.empty()) {
        const size_t eol = text.find('\n');
        std::string_view line = text.substr(0, eol);
        text = eol == std::string_view::npos ? std::string_view() : text.substr(eol + 1);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        if (line.empty() || line[0] == ';' || line[0] == '#')
            continue;
        if (line[0] == '[') {
            // Values after a key line that turns out invalid must not land in the key before it,
            // so the current key is dropped first.
            current = nullptr;
            // The last bracket closes the line, because a key name may itself contain one.
            const size_t close = line.rfind(']');
            if (close == std::string_view::npos || close == 0)
                continue;
            const std::string raw(line.substr(1, close - 1));
            const CString wide = CString::FromUtf8(raw);
            if (wide.ToUtf8() != raw)
                continue;
            const std::u16string path = NormaliseKey(wide.Str());
            if (path.empty())
                continue;
            AddKeyWithParents(tree, path);
            current = &tree[Upper(path)];
            continue;
        }
        if (!current)
            continue;
        Value value;
        size_t pos = 0;
        // A bare @ stands for the key's unnamed value, whose name stays empty.
        if (line[0] == '@') {
            pos = 1;
        } else if (!ParseQuoted(line, pos, value.name)) {
            continue;
        }
        if (pos >= line.size() || line[pos] != '=')
            continue;
        const std::string_view rest = line.substr(pos + 1);
        // The first colon ends the type; later ones belong to the data.
        const size_t colon = rest.find(':');
        if (colon == std::string_view::npos)
            continue;
        const std::string_view kind = rest.substr(0, colon), data = rest.substr(colon + 1);
        if (kind == "sz" || kind == "expand_sz") {
            size_t p = 0;
            std::u16string textValue;
            // Anything after the closing quote makes the line invalid.
            if (!ParseQuoted(data, p, textValue) || p != data.size())
                continue;
            value.type = kind == "sz" ? REG_SZ : REG_EXPAND_SZ;
            value.data = TextBytes(textValue);
        } else if (kind == "dword") {
            const std::string digits(data);
            // Ten digits hold the largest value, 4294967295, and cannot overflow strtoull; the
            // check below then turns away numbers such as 9999999999.
            if (digits.empty() || digits.size() > 10 ||
                digits.find_first_not_of("0123456789") != std::string::npos)
                continue;
            const unsigned long long v = std::strtoull(digits.c_str(), nullptr, 10);
            if (v > 0xFFFFFFFFull)
                continue;
            value.type = REG_DWORD;
            // Low byte first, as Serialise and the profile read it: 300 becomes 2C 01 00 00.
            for (int i = 0; i < 4; ++i)
                value.data.push_back(static_cast<BYTE>(v >> (8 * i)));
        } else if (kind.starts_with("hex(") && kind.ends_with(")")) {
            // The five characters taken off are those of hex( and the closing bracket, so hex(3)
            // leaves 3.
            const std::string typeDigits(kind.substr(4, kind.size() - 5));
            if (typeDigits.empty() || typeDigits.size() > 10 ||
                typeDigits.find_first_not_of("0123456789") != std::string::npos ||
                data.size() % 2 != 0 || data.size() / 2 > kMaxRegistryValueBytes)
                continue;
            const unsigned long long type = std::strtoull(typeDigits.c_str(), nullptr, 10);
            if (type > 0xFFFFFFFFull)
                continue;
            bool ok = true;
            for (size_t i = 0; i < data.size() && ok; i += 2) {
                const std::string h(data.substr(i, 2));
                char* end = nullptr;
                const long b = std::strtol(h.c_str(), &end, 16);
                // strtol also takes a leading blank or sign, so " 5" or "+5" would pass the end
                // check alone; the first character must therefore be a hex digit.
                ok = end == h.c_str() + 2 && std::isxdigit(static_cast<unsigned char>(h[0]));
                value.data.push_back(static_cast<BYTE>(b));
            }
            if (!ok)
                continue;
            value.type = static_cast<DWORD>(type);
        } else {
            continue;
        }
        // When a name occurs twice in a key, in whatever case, the later line wins.
        current->values[Upper(value.name)] = std::move(value);
    }
    return tree;
}

std::string SettingsStore::Serialise(const Tree& tree)
{
    std::string out =
        "; Melvar settings (UTF-8): [key] lines, each followed by its \"name\"=type:data lines.\n";
    for (const auto& [upper, key] : tree) {
        // Roots and keys that only lead to others need no line of their own.
        if (key.values.empty()) {
            // A parent left out here comes back on reading, when AddKeyWithParents enters the path
            // of the key below it. An empty key with nothing below it needs its line, or it would
            // be lost.
            const auto next = tree.upper_bound(upper);
            if (next != tree.end() && next->first.starts_with(upper + u'\\'))
                continue;
            if (key.path.find(u'\\') == std::u16string::npos)
                continue;
        }
        out += "\n[" + Utf8(key.path) + "]\n";
        for (const auto& [n, value] : key.values) {
            if (value.name.empty())
                out += "@";
            else
                AppendQuoted(out, value.name);
            out += "=";
            std::u16string text;
            // A string that is not clean text falls through to the hex form, which keeps its type
            // number and its bytes.
            if ((value.type == REG_SZ || value.type == REG_EXPAND_SZ) &&
                CleanText(value.data, text)) {
                out += value.type == REG_SZ ? "sz:" : "expand_sz:";
                AppendQuoted(out, text);
            } else if (value.type == REG_DWORD && value.data.size() == 4) {
                const uint32_t v = value.data[0] | (value.data[1] << 8) | (value.data[2] << 16) |
                                   (static_cast<uint32_t>(value.data[3]) << 24);
                out += "dword:" + std::to_string(v);
            } else {
                static const char hex[] = "0123456789abcdef";
                // Type 3 with the bytes 01 FF becomes hex(3):01ff.
                out += "hex(" + std::to_string(value.type) + "):";
                for (BYTE b : value.data) {
                    out.push_back(hex[b >> 4]);
                    out.push_back(hex[b & 15]);
                }
            }
            out += "\n";
        }
    }
    return out;
}

// Replaces the file in one step: a reader finds either the old content or the new, not a
// half-written one. The caller holds the lock, and m_tree is left to the caller.
bool SettingsStore::Save(const Tree& tree)
{
    if (m_path.empty())
        return false;
    // Without a slash the folder is the current one; for /settings.txt the slash is at 0, and the
    // minimum length of 1 keeps the folder as / rather than an empty name.
    const size_t slash = m_path.rfind('/');
    const std::string dir =
        slash == std::string::npos ? "." : m_path.substr(0, std::max<size_t>(slash, 1));
    const std::string base = slash == std::string::npos ? m_path : m_path.substr(slash + 1);

    // Temporary files of a save that died half-way are removed (the lock is held, so no other
    // save is writing one now).
    if (DIR* d = opendir(dir.c_str())) {
        const std::string stale = base + kTempInfix;
        while (dirent* e = readdir(d)) {
            if (std::string_view(e->d_name).starts_with(stale))
                unlinkat(dirfd(d), e->d_name, 0);
        }
        closedir(d);
    }

    // Made in the same folder as the target, because rename cannot move a file across file
    // systems. mkostemp fills in the X characters in place.
    std::string temp = m_path + kTempInfix + "XXXXXX";
    const int fd = mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0)
        return false;
    // The data must reach the disk before the rename, or a crash could leave the settings name on
    // an incomplete file.
    const bool written = WriteAll(fd, Serialise(tree)) && fsync(fd) == 0;
    // close stands first so that the descriptor is closed whether or not the writing succeeded; an
    // error it reports counts as a failed save.
    if (close(fd) != 0 || !written) {
        unlink(temp.c_str());
        return false;
    }
    if (m_failBeforeRename) {
        m_failBeforeRename = false;
        return false; // the temporary file stays, as after a crash
    }
    if (rename(temp.c_str(), m_path.c_str()) != 0) {
        unlink(temp.c_str());
        return false;
    }
    // Makes the rename itself last through a crash. The new file is already in place, so a failure
    // here does not fail the save.
    const int dfd = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
        fsync(dfd);
        close(dfd);
    }
    return true;
}

// The one path for every change. The callback edits a copy of the tree, sets the flag if anything
// differs and returns the error code; on an error or an unset flag the copy is dropped and nothing
// is written.
template <typename Change> LONG SettingsStore::Modify(Change change)
{
    if (m_path.empty())
        return ERROR_ACCESS_DENIED;
    const size_t slash = m_path.rfind('/');
    // The folder must exist before the lock file can be made in it.
    if (slash != std::string::npos && slash > 0 && !MakeFolders(m_path.substr(0, slash)))
        return ERROR_ACCESS_DENIED;
    // Taken before Refresh, so that the change is applied to what the file holds now. Outside a
    // group it lasts until this call returns, after the save; in a group the first change takes it
    // and EndWriteGroup gives it up.
    std::optional<FileLock> lock;
    if (m_groupDepth == 0)
        lock.emplace(m_path);
    else if (!m_groupLock)
        m_groupLock = std::make_shared<FileLock>(m_path);
    if (!Refresh())
        return ERROR_ACCESS_DENIED; // never overwrite a file that could not be read
    // A copy, so that a failed change or save leaves the tree in memory as it was.
    Tree tree = m_tree;
    bool changed = false;
    const LONG result = change(tree, changed);
    if (result != ERROR_SUCCESS || !changed)
        return result;
    if (m_groupDepth > 0) {
        // The file keeps its signature while the lock is held, so the reads of the group keep
        // this tree instead of reading the file again.
        m_tree = std::move(tree);
        ++m_revision;
        m_groupChanged = true;
        return ERROR_SUCCESS;
    }
    if (!Save(tree)) {
        m_everLoaded = false; // read the file again next time
        return ERROR_WRITE_FAULT;
    }
    m_tree = std::move(tree);
    ++m_revision;
    m_everLoaded = false; // the new file's signature is taken at the next use
    return ERROR_SUCCESS;
}

void SettingsStore::BeginWriteGroup() { ++m_groupDepth; }

uint64_t SettingsStore::Revision()
{
    // Looks at the file first, so that the count also moves for a change another process has made.
    Refresh();
    return m_revision;
}

LONG SettingsStore::EndWriteGroup()
{
    // Only the outermost end saves: with two groups open the first call lowers the depth to 1 and
    // returns, the second reaches 0 and goes on. A call without an open group does nothing.
    if (m_groupDepth == 0 || --m_groupDepth > 0)
        return ERROR_SUCCESS;
    LONG result = ERROR_SUCCESS;
    if (m_groupChanged && !Save(m_tree))
        result = ERROR_WRITE_FAULT;
    if (m_groupChanged)
        m_everLoaded = false; // the file is read again: the new one, or the old after a failure
    m_groupChanged = false;
    // Given up after the save, so that no other process can change the file in between.
    m_groupLock.reset();
    return result;
}

bool SettingsStore::KeyExists(std::u16string_view key)
{
    const std::u16string path = NormaliseKey(key);
    if (path.empty())
        return false;
    // Roots exist even when the tree has no entry for them.
    if (path.find(u'\\') == std::u16string::npos)
        return true;
    Refresh();
    return m_tree.count(Upper(path)) != 0;
}

LONG SettingsStore::CreateKey(std::u16string_view key, bool* created)
{
    const std::u16string path = NormaliseKey(key);
    if (path.empty())
        return ERROR_INVALID_PARAMETER;
    // Set before the change, so that the caller finds false on failures such as a missing folder.
    if (created)
        *created = false;
    return Modify([&](Tree& tree, bool& changed) {
        if (tree.count(Upper(path)) || path.find(u'\\') == std::u16string::npos)
            return ERROR_SUCCESS;
        AddKeyWithParents(tree, path);
        changed = true;
        if (created)
            *created = true;
        return ERROR_SUCCESS;
    });
}

// The pointer leads into m_tree and holds until the tree is next changed or read again, so the
// callers copy what they need at once.
const SettingsStore::Key* SettingsStore::FindForQuery(std::u16string_view key, LONG& error)
{
    const std::u16string path = NormaliseKey(key);
    if (path.empty()) {
        error = ERROR_INVALID_PARAMETER;
        return nullptr;
    }
    Refresh();
    const auto k = m_tree.find(Upper(path));
    if (k == m_tree.end()) {
        // A root without an entry merely has no values; any other path missing from the tree is a
        // key that does not exist.
        error = path.find(u'\\') == std::u16string::npos ? ERROR_FILE_NOT_FOUND : ERROR_KEY_DELETED;
        return nullptr;
    }
    return &k->second;
}

LONG SettingsStore::QueryValue(std::u16string_view key, std::u16string_view name, DWORD& type,
                               std::vector<BYTE>& data)
{
    LONG error = ERROR_SUCCESS;
    const Key* k = FindForQuery(key, error);
    if (!k)
        return error;
    const auto v = k->values.find(Upper(name));
    if (v == k->values.end())
        return ERROR_FILE_NOT_FOUND;
    type = v->second.type;
    data = v->second.data;
    return ERROR_SUCCESS;
}

LONG SettingsStore::QueryValues(std::u16string_view key, std::vector<NamedValue>& values)
{
    values.clear();
    LONG error = ERROR_SUCCESS;
    const Key* k = FindForQuery(key, error);
    if (!k)
        return error;
    values.reserve(k->values.size());
    // The map's key is the folded name; callers get the name as it was written.
    for (const auto& [folded, value] : k->values)
        values.push_back(NamedValue{value.name, value.type, value.data});
    return ERROR_SUCCESS;
}

LONG SettingsStore::SetValue(std::u16string_view key, std::u16string_view name, DWORD type,
                             const BYTE* data, DWORD size)
{
    const std::u16string path = NormaliseKey(key);
    // The name must be valid UTF-16 because it is stored as UTF-8. Null data is accepted when the
    // size is 0 and gives an empty value.
    if (path.empty() || !ValidUtf16(name) || name.size() > 16383 || size > kMaxRegistryValueBytes ||
        (size && !data))
        return ERROR_INVALID_PARAMETER;
    Value value{std::u16string(name), type, std::vector<BYTE>(data, data + size)};
    return Modify([&](Tree& tree, bool& changed) {
        const auto k = tree.find(Upper(path));
        // A value does not bring its key into being; CreateKey has to come first. A root is the
        // exception and is entered just below when it receives its first value.
        if (k == tree.end() && path.find(u'\\') != std::u16string::npos)
            return ERROR_KEY_DELETED;
        AddKeyWithParents(tree, path);
        auto& values = tree[Upper(path)].values;
        const auto it = values.find(Upper(name));
        // The same name, type and bytes again: the file stays as it is.
        if (it == values.end() || !(it->second == value)) {
            values[Upper(name)] = value;
            changed = true;
        }
        return ERROR_SUCCESS;
    });
}

LONG SettingsStore::DeleteValue(std::u16string_view key, std::u16string_view name)
{
    const std::u16string path = NormaliseKey(key);
    if (path.empty())
        return ERROR_INVALID_PARAMETER;
    return Modify([&](Tree& tree, bool& changed) {
        const auto k = tree.find(Upper(path));
        if (k == tree.end())
            return ERROR_FILE_NOT_FOUND;
        // erase returns the number removed, so 0 means there was no such value and the file is not
        // written.
        if (!k->second.values.erase(Upper(name)))
            return ERROR_FILE_NOT_FOUND;
        changed = true;
        return ERROR_SUCCESS;
    });
}

LONG SettingsStore::DeleteKey(std::u16string_view key)
{
    const std::u16string path = NormaliseKey(key);
    if (path.empty() || path.find(u'\\') == std::u16string::npos)
        return ERROR_INVALID_PARAMETER; // a root stays
    return Modify([&](Tree& tree, bool& changed) {
        const std::u16string upper = Upper(path);
        const auto k = tree.find(upper);
        if (k == tree.end())
            return ERROR_FILE_NOT_FOUND;
        auto end = std::next(k);
        while (end != tree.end() && end->first.starts_with(upper + u'\\'))
            ++end;
        tree.erase(k, end);
        changed = true;
        return ERROR_SUCCESS;
    });
}

LONG SettingsStore::EnumSubKeys(std::u16string_view key, std::vector<std::u16string>& names)
{
    names.clear();
    const std::u16string path = NormaliseKey(key);
    if (path.empty())
        return ERROR_INVALID_PARAMETER;
    Refresh();
    // The trailing backslash keeps out the key itself and neighbours that merely start with the
    // same letters, such as SOFTWARE2 beside SOFTWARE.
    const std::u16string prefix = Upper(path) + u'\\';
    if (path.find(u'\\') != std::u16string::npos && !m_tree.count(Upper(path)))
        return ERROR_FILE_NOT_FOUND;
    for (auto it = m_tree.lower_bound(prefix); it != m_tree.end() && it->first.starts_with(prefix);
         ++it) {
        const std::u16string rest = it->second.path.substr(prefix.size());
        // Only direct children are listed: of A and A\B below the key, A is reported and A\B
        // passed over.
        if (rest.find(u'\\') == std::u16string::npos)
            names.push_back(rest);
    }
    return ERROR_SUCCESS;
}

// ---- the process-wide store and the handle calls ----

struct HKEY__ {
    // The normalised full path is all a handle holds. Each call looks it up anew, so a handle
    // outlives the deletion of its key, and a query through it then gives ERROR_KEY_DELETED.
    std::u16string path;
};

namespace {

// Guards the making of the store and the set of handles. It is not recursive, so code that already
// holds it must use StoreLocked, not GetSettingsStore.
std::mutex g_storeMutex;
std::unique_ptr<SettingsStore> g_store;
std::set<HKEY> g_handles; // guarded by g_storeMutex

// The full path of an open or predefined key, empty for an unknown handle.
std::u16string KeyPath(HKEY key)
{
    if (key == HKEY_CLASSES_ROOT)
        return kRoots[0];
    if (key == HKEY_CURRENT_USER)
        return kRoots[1];
    if (key == HKEY_LOCAL_MACHINE)
        return kRoots[2];
    // The set is asked before the pointer is followed, so a handle that is unknown or already
    // closed is not read through.
    return g_handles.count(key) ? key->path : std::u16string();
}

std::u16string Join(const std::u16string& key, LPCTSTR subKey)
{
    // Without a sub-key the key itself is meant, so opening with a null name gives a second handle
    // to the same key.
    if (!subKey || !*subKey)
        return key;
    return key + u'\\' + subKey;
}

// The normalised path of subKey below an open or predefined key, for opening or creating it.
LONG SubKeyPath(HKEY key, LPCTSTR subKey, std::u16string& path)
{
    const std::u16string base = KeyPath(key);
    if (base.empty())
        return ERROR_INVALID_HANDLE;
    path = SettingsStore::NormaliseKey(Join(base, subKey));
    return path.empty() ? ERROR_INVALID_PARAMETER : ERROR_SUCCESS;
}

// The caller must hold g_storeMutex. The store is made at first use, and the file's place is
// worked out at that moment.
SettingsStore& StoreLocked()
{
    if (!g_store)
        g_store = std::make_unique<SettingsStore>(SettingsStore::DefaultFilePath());
    return *g_store;
}

// The caller must hold g_storeMutex. The handle belongs to g_handles until RegCloseKey removes and
// deletes it.
HKEY NewHandle(const std::u16string& path)
{
    HKEY h = new HKEY__{path};
    g_handles.insert(h);
    return h;
}

} // namespace

SettingsStore& GetSettingsStore()
{
    std::lock_guard lock(g_storeMutex);
    return StoreLocked();
}

SettingsWriteGroup::SettingsWriteGroup()
{
    // The mutex is held for this call and not for the life of the group, so that the Reg* calls
    // made inside the group can take it.
    std::lock_guard lock(g_storeMutex);
    StoreLocked().BeginWriteGroup();
}

SettingsWriteGroup::~SettingsWriteGroup()
{
    std::lock_guard lock(g_storeMutex);
    StoreLocked().EndWriteGroup();
}

void ResetSettingsStoreForTest()
{
    // Open handles stay usable, as they hold just a path, but references from GetSettingsStore end
    // here. The next use makes a new store and reads the environment for its path again.
    std::lock_guard lock(g_storeMutex);
    g_store.reset();
}

LONG RegOpenKeyEx(HKEY key, LPCTSTR subKey, DWORD, REGSAM, PHKEY result)
{
    // The result is cleared before anything else can fail, so the caller holds a null handle after
    // an error. The options and the access mask have no effect here.
    if (!result)
        return ERROR_INVALID_PARAMETER;
    *result = nullptr;
    std::lock_guard lock(g_storeMutex);
    std::u16string path;
    if (const LONG rc = SubKeyPath(key, subKey, path); rc != ERROR_SUCCESS)
        return rc;
    if (!StoreLocked().KeyExists(path))
        return ERROR_FILE_NOT_FOUND;
    *result = NewHandle(path);
    return ERROR_SUCCESS;
}

LONG RegCreateKeyEx(HKEY key, LPCTSTR subKey, DWORD, LPTSTR, DWORD, REGSAM, void*, PHKEY result,
                    LPDWORD disposition)
{
    if (!result)
        return ERROR_INVALID_PARAMETER;
    *result = nullptr;
    std::lock_guard lock(g_storeMutex);
    std::u16string path;
    if (const LONG rc = SubKeyPath(key, subKey, path); rc != ERROR_SUCCESS)
        return rc;
    bool created = false;
    const LONG rc = StoreLocked().CreateKey(path, &created);
    if (rc != ERROR_SUCCESS)
        return rc;
    // Written after the store reported success, so a failed call leaves the caller's variable
    // alone.
    if (disposition)
        *disposition = created ? REG_CREATED_NEW_KEY : REG_OPENED_EXISTING_KEY;
    *result = NewHandle(path);
    return ERROR_SUCCESS;
}

LONG RegQueryValueEx(HKEY key, LPCTSTR valueName, LPDWORD, LPDWORD type, LPBYTE data, LPDWORD size)
{
    if (data && !size)
        return ERROR_INVALID_PARAMETER;
    std::lock_guard lock(g_storeMutex);
    const std::u16string path = KeyPath(key);
    if (path.empty())
        return ERROR_INVALID_HANDLE;
    DWORD t = REG_NONE;
    std::vector<BYTE> bytes;
    // A null name stands for the key's unnamed value, as an empty one does.
    const LONG rc = StoreLocked().QueryValue(path, valueName ? valueName : u"", t, bytes);
    if (rc != ERROR_SUCCESS)
        return rc;
    if (type)
        *type = t;
    if (!size)
        return ERROR_SUCCESS;
    // The size goes in as the room available and comes out as the size of the value, also when the
    // room is too small. For a value of 4 bytes and room for 2, the caller gets 4 and
    // ERROR_MORE_DATA, with nothing copied; with null data it learns the size and gets success.
    const DWORD have = *size;
    *size = static_cast<DWORD>(bytes.size());
    if (!data)
        return ERROR_SUCCESS;
    if (have < bytes.size())
        return ERROR_MORE_DATA;
    std::copy(bytes.begin(), bytes.end(), data);
    return ERROR_SUCCESS;
}

LONG RegSetValueEx(HKEY key, LPCTSTR valueName, DWORD, DWORD type, const BYTE* data, DWORD size)
{
    std::lock_guard lock(g_storeMutex);
    const std::u16string path = KeyPath(key);
    if (path.empty())
        return ERROR_INVALID_HANDLE;
    return StoreLocked().SetValue(path, valueName ? valueName : u"", type, data, size);
}

LONG RegDeleteValue(HKEY key, LPCTSTR valueName)
{
    std::lock_guard lock(g_storeMutex);
    const std::u16string path = KeyPath(key);
    if (path.empty())
        return ERROR_INVALID_HANDLE;
    return StoreLocked().DeleteValue(path, valueName ? valueName : u"");
}

LONG RegDeleteKey(HKEY key, LPCTSTR subKey)
{
    std::lock_guard lock(g_storeMutex);
    const std::u16string base = KeyPath(key);
    if (base.empty())
        return ERROR_INVALID_HANDLE;
    // A sub-key has to be named, so the key behind the handle cannot be deleted through an empty
    // name.
    if (!subKey || !*subKey)
        return ERROR_INVALID_PARAMETER;
    return StoreLocked().DeleteKey(Join(base, subKey));
}

LONG RegCloseKey(HKEY key)
{
    std::lock_guard lock(g_storeMutex);
    // The predefined keys were not made by NewHandle and must not be deleted; closing one does
    // nothing.
    if (key == HKEY_CLASSES_ROOT || key == HKEY_CURRENT_USER || key == HKEY_LOCAL_MACHINE)
        return ERROR_SUCCESS;
    // Taken out of the set before it is deleted, so closing the same handle again finds nothing
    // and gives ERROR_INVALID_HANDLE.
    if (!g_handles.erase(key))
        return ERROR_INVALID_HANDLE;
    delete key;
    return ERROR_SUCCESS;
}
