/*
 * Gives the program its file access on POSIX systems, for paths that may carry backslashes or the
 * wrong letter case. Every function taking a gamePath passes it, directly or through another, to
 * ResolvePath, and the system calls then act on the name that comes back. Reading builds on
 * ReadFileHead, while WriteFileAtomic and WriteNewFile share WriteAllAndClose. Failures come back
 * as return values, and a few that need not stop the caller go to DebugOutput. Relative paths
 * count from the current folder, so EnterProgramFolder has to run before they are used if they are
 * meant to start beside the executable.
 */
#include "platform/api/Files.h"

#include "platform/api/Debug.h"

#include <dirent.h>
#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <system_error>
#include <utility>

namespace fs = std::filesystem;

namespace plat {

namespace {

// lstat does not follow a final link, so a link whose target is gone still counts as existing and
// keeps its spelling.
bool Exists(const std::string& p) {
    struct stat st {};
    return lstat(p.c_str(), &st) == 0;
}

// Finds an entry of folder whose name equals component without regard to case.
bool FindCaseless(const std::string& folder, const std::string& component, std::string& found) {
    std::error_code ec;
    fs::directory_iterator it(folder.empty() ? "." : folder, ec);
    if (ec) {
        return false;
    }
    for (; it != fs::directory_iterator(); it.increment(ec)) {
        if (ec) {
            return false;
        }
        std::string name = it->path().filename().string();
        // The first match in directory order wins, and that order is unspecified: of two names
        // that differ only in case, either may be found.
        if (strcasecmp(name.c_str(), component.c_str()) == 0) {
            found = name;
            return true;
        }
    }
    return false;
}

}  // namespace

// Swaps backslashes for slashes and then, only if the path is not there as spelled, rebuilds it
// part by part, replacing a missing part with its caseless match. With Data/Maps on disk,
// data\maps\new.txt becomes Data/Maps/new.txt. The unmatched last part keeps its spelling, so the
// result also serves for files about to be created.
std::string ResolvePath(std::string_view gamePath) {
    std::string p(gamePath);
    for (char& c : p) {
        if (c == '\\') {
            c = '/';
        }
    }
    // An exact spelling wins over any caseless match and spares the folder scans. An empty path
    // stays empty.
    if (p.empty() || Exists(p)) {
        return p;
    }
    std::string out;
    size_t pos = 0;
    if (p[0] == '/') {
        out = "/";
        pos = 1;
    }
    // Once a part has no match, the rest is appended as given, without further searches.
    bool matching = true;
    while (pos <= p.size()) {
        size_t next = p.find('/', pos);
        if (next == std::string::npos) {
            next = p.size();
        }
        std::string comp = p.substr(pos, next - pos);
        // Empty parts come from doubled, leading or trailing slashes and are dropped, so a//b is
        // rebuilt as a/b.
        if (!comp.empty()) {
            std::string base = out;
            std::string candidate = out.empty() ? comp : (out.back() == '/' ? out + comp : out + "/" + comp);
            // The directory iterator does not list . and .., so searching for them would fail and
            // wrongly end the matching.
            if (matching && !Exists(candidate) && comp != "." && comp != "..") {
                std::string found;
                if (FindCaseless(base.empty() ? std::string() : base, comp, found)) {
                    candidate =
                        base.empty() ? found : (base.back() == '/' ? base + found : base + "/" + found);
                } else {
                    matching = false;  // nothing deeper can exist either
                }
            }
            out = candidate;
        }
        if (next == p.size()) {
            break;
        }
        pos = next + 1;
    }
    // The trailing slash was dropped as an empty part and is put back here.
    if (!p.empty() && p.back() == '/' && (out.empty() || out.back() != '/')) {
        out += '/';
    }
    return out;
}

FileState ProbeFile(std::string_view gamePath) {
    std::string p = ResolvePath(gamePath);
    struct stat st {};
    if (stat(p.c_str(), &st) != 0) {
        // Only a missing name or a non-folder in the middle of the path means Missing. Other
        // errors, such as a folder that may not be searched, mean something may be there, so they
        // give Unreadable.
        return errno == ENOENT || errno == ENOTDIR ? FileState::Missing : FileState::Unreadable;
    }
    if (!S_ISREG(st.st_mode)) {
        return FileState::Unreadable;
    }
    if (access(p.c_str(), R_OK) != 0) {
        return FileState::Unreadable;
    }
    return FileState::Readable;
}

// Also true for a folder or for a file that cannot be read, since both probe as Unreadable.
bool FileExists(std::string_view gamePath) {
    return ProbeFile(gamePath) != FileState::Missing;
}

HeadRead ReadFileHead(std::string_view gamePath, size_t limit, std::string& bytes) {
    bytes.clear();
    std::string p = ResolvePath(gamePath);
    struct stat st {};
    // Opening a folder for reading can succeed and opening a pipe can block, so anything but a
    // regular file is turned away before fopen.
    if (stat(p.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
        return HeadRead::Failed;
    }
    std::FILE* f = std::fopen(p.c_str(), "rb");
    if (!f) {
        return HeadRead::Failed;
    }
    // One byte past the limit tells a file that holds more from one that ends there.
    char buf[65536];
    size_t n = 0;
    // With a limit of 10 this asks for up to 11 bytes: a 10-byte file ends at 10 and is Whole, a
    // longer one yields 11 and is Cut back to 10. The limit must stay below SIZE_MAX, or limit + 1
    // wraps to 0.
    while (bytes.size() <= limit &&
           (n = std::fread(buf, 1, std::min(sizeof buf, limit + 1 - bytes.size()), f)) > 0) {
        bytes.append(buf, n);
    }
    // fread returns 0 both at the end and on an error; only ferror tells them apart, and it must
    // be asked before the file is closed.
    bool ok = std::ferror(f) == 0;
    std::fclose(f);
    if (!ok) {
        bytes.clear();
        return HeadRead::Failed;
    }
    if (bytes.size() > limit) {
        bytes.resize(limit);
        return HeadRead::Cut;
    }
    return HeadRead::Whole;
}

bool ReadWholeFile(std::string_view gamePath, std::string& bytes) {
    // No file reaches this limit, so the head is the whole file.
    return ReadFileHead(gamePath, SIZE_MAX - 1, bytes) != HeadRead::Failed;
}

bool ReadTextFile(std::string_view gamePath, std::string& text) {
    std::string raw;
    if (!ReadWholeFile(gamePath, raw)) {
        text.clear();
        return false;
    }
    text = StripCr(raw);
    return true;
}

namespace {

// Writes all bytes to fd, flushed to disk, and closes it.
bool WriteAllAndClose(int fd, std::string_view bytes) {
    const char* data = bytes.data();
    size_t left = bytes.size();
    bool ok = true;
    while (left > 0) {
        // write may take fewer bytes than offered, so the loop goes on from where it stopped. An
        // interrupted call wrote nothing and is simply repeated.
        ssize_t w = ::write(fd, data, left);
        if (w < 0) {
            if (errno == EINTR) {
                continue;
            }
            ok = false;
            break;
        }
        data += w;
        left -= static_cast<size_t>(w);
    }
    // close alone does not force the data to disk. It still runs after a failure, so the
    // descriptor is released on every path, and its own error counts because some file systems
    // report a failed write only then.
    if (ok && ::fsync(fd) != 0) {
        ok = false;
    }
    if (::close(fd) != 0) {
        ok = false;
    }
    return ok;
}

// Together with the tail this gives names such as save.dat.tmp.a1B2c3 for save.dat.
// WriteFileAtomic builds this form and IsTemporaryOf recognises it, so the two must change
// together.
constexpr std::string_view kTemporaryMark = ".tmp.";
constexpr size_t kTemporaryTail = 6;  // the characters mkstemp fills in

// Gives a folder that can be opened even when the path names none: a.txt splits into . and a.txt,
// /a.txt into / and a.txt.
std::pair<std::string, std::string> SplitFolder(const std::string& path) {
    size_t slash = path.rfind('/');
    if (slash == std::string::npos) {
        return {".", path};
    }
    return {slash == 0 ? "/" : path.substr(0, slash), path.substr(slash + 1)};
}

// A write killed before its rename leaves its temporary behind; the next write of the same file
// takes it away. Only regular files of exactly that form go: anything else is not ours.
void RemoveLeftoverTemporaries(const std::string& target) {
    auto [folder, name] = SplitFolder(target);
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) {
        return;
    }
    // Names are gathered first and removed after the folder is closed, so it does not change while
    // being read.
    std::vector<std::string> leftovers;
    while (const dirent* e = ::readdir(dir)) {
        if (IsTemporaryOf(e->d_name, name)) {
            leftovers.emplace_back(e->d_name);
        }
    }
    ::closedir(dir);
    for (const std::string& leftover : leftovers) {
        const std::string path = folder + "/" + leftover;
        struct stat st {};
        // lstat looks at the entry itself, so a link with a matching name is left alone.
        if (lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
            continue;
        }
        if (::unlink(path.c_str()) == 0) {
            DebugOutput(("Removed " + path + ", left by a write that did not finish").c_str());
        }
    }
}

// The rename is only lasting once the folder that holds it is on disk.
void SyncFolder(const std::string& target) {
    const std::string folder = SplitFolder(target).first;
    int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    bool ok = fd >= 0 && ::fsync(fd) == 0;
    if (fd >= 0) {
        ::close(fd);
    }
    // The rename has already happened, so a failure here is only reported and the write still
    // counts as done.
    if (!ok) {
        DebugOutput(("Could not flush the folder " + folder + " after writing " + target +
                     "; the file is written but a power cut now could still lose it")
                        .c_str());
    }
}

}  // namespace

bool IsTemporaryOf(std::string_view entry, std::string_view name) {
    // The size is compared first, which keeps the substr calls that follow within the entry.
    if (entry.size() != name.size() + kTemporaryMark.size() + kTemporaryTail ||
        entry.substr(0, name.size()) != name ||
        entry.substr(name.size(), kTemporaryMark.size()) != kTemporaryMark) {
        return false;
    }
    for (char c : entry.substr(name.size() + kTemporaryMark.size())) {
        const bool alnum = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
        if (!alnum) {
            return false;
        }
    }
    return true;
}

// Treats everything before the last 11 characters as the target's name. That name must not be
// empty: a.tmp.a1B2c3 passes with 12 characters, .tmp.a1B2c3 alone does not.
bool IsTemporaryName(std::string_view entry) {
    constexpr size_t kForm = kTemporaryMark.size() + kTemporaryTail;
    return entry.size() > kForm && IsTemporaryOf(entry, entry.substr(0, entry.size() - kForm));
}

// Fills and flushes a temporary beside the target, then renames it over the target, so a reader
// finds either the old content or the new, whole. Writes of one file must not overlap, because
// each begins by removing the temporaries of that name. A link at the target is replaced, not
// followed.
bool WriteFileAtomic(std::string_view gamePath, std::string_view bytes) {
    std::string target = ResolvePath(gamePath);
    RemoveLeftoverTemporaries(target);
    // A fresh name that never existed: a fixed one could be another file of the game (a player
    // may well be called "Ann.tmp"), and opening it would wipe that file.
    std::string tmp = target + std::string(kTemporaryMark) + "XXXXXX";
    // mkostemp overwrites the X characters in tmp, which then holds the real name for the rename
    // and the unlink. The file starts out readable by its owner only, hence the fchmod after it.
    // Lying in the target's folder keeps the rename within one file system.
    int fd = ::mkostemp(tmp.data(), O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    ::fchmod(fd, 0644);
    bool ok = WriteAllAndClose(fd, bytes);
    // The rename waits for a successful flush; done earlier, a power cut could leave the target's
    // name on incomplete data.
    if (ok && std::rename(tmp.c_str(), target.c_str()) != 0) {
        ok = false;
    }
    if (!ok) {
        ::unlink(tmp.c_str());
        return false;
    }
    SyncFolder(target);
    return true;
}

bool WriteNewFile(std::string_view gamePath, std::string_view bytes) {
    std::string target = ResolvePath(gamePath);
    // O_EXCL makes the open fail if the name is taken, even by a dangling link, so nothing
    // existing is overwritten. It also means that the file unlinked after a failed write is the
    // one created here.
    int fd = ::open(target.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) {
        return false;
    }
    if (!WriteAllAndClose(fd, bytes)) {
        ::unlink(target.c_str());
        return false;
    }
    return true;
}

// Puts a carriage return before every line feed, including one that already has it, so the text
// should come in with bare line feeds.
std::string ToCrLf(std::string_view text) {
    std::string out;
    out.reserve(text.size() + text.size() / 16);
    for (char c : text) {
        if (c == '\n') {
            out += '\r';
        }
        out += c;
    }
    return out;
}

// Drops a carriage return only when a line feed follows directly; a lone one stays, also at the
// end of the text.
std::string StripCr(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
            continue;
        }
        out += text[i];
    }
    return out;
}

bool OpenRead(std::ifstream& in, std::string_view gamePath) {
    std::string p = ResolvePath(gamePath);
    struct stat st {};
    if (stat(p.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
        return false;
    }
    in.open(p, std::ios::in | std::ios::binary);
    return in.is_open();
}

bool OpenWrite(std::ofstream& out, std::string_view gamePath, bool append) {
    std::string p = ResolvePath(gamePath);
    out.open(p, std::ios::out | std::ios::binary | (append ? std::ios::app : std::ios::trunc));
    return out.is_open();
}

bool CreateFolder(std::string_view gamePath) {
    std::string p = ResolvePath(gamePath);
    // mkdir gets the name without the trailing slash that ResolvePath preserves; the size test
    // keeps the root as /.
    while (p.size() > 1 && p.back() == '/') {
        p.pop_back();
    }
    // Makes one level only and fails if the name exists. A folder that differs only in case has
    // already been resolved to, so no twin appears beside it.
    return ::mkdir(p.c_str(), 0755) == 0;
}

// An empty result means either no folders or a folder that could not be opened.
std::vector<std::string> ListFolders(std::string_view gamePath) {
    std::vector<std::string> names;
    std::string p = ResolvePath(gamePath);
    std::error_code ec;
    fs::directory_iterator it(p.empty() ? "." : p, ec);
    if (ec) {
        return names;
    }
    for (; it != fs::directory_iterator(); it.increment(ec)) {
        if (ec) {
            break;
        }
        // The entry's own kind, not its target's: a link to elsewhere is not a folder here.
        const fs::file_status st = it->symlink_status(ec);
        if (!ec && fs::is_directory(st)) {
            names.push_back(it->path().filename().string());
        }
    }
    // Directory order is unspecified; sorting by byte value makes the result repeatable.
    std::sort(names.begin(), names.end());
    return names;
}

TextAppender::TextAppender(std::string_view gamePath) {
    OpenWrite(out, gamePath, true);
}

// Turns line feeds into CR LF and flushes after each line, so finished lines have reached the
// system if the program dies later. If the constructor could not open the file, the text is
// dropped silently.
void TextAppender::Write(std::string_view text) {
    if (!out.is_open()) {
        return;
    }
    size_t start = 0;
    while (start < text.size()) {
        size_t nl = text.find('\n', start);
        if (nl == std::string_view::npos) {
            out.write(text.data() + start, static_cast<std::streamsize>(text.size() - start));
            break;
        }
        out.write(text.data() + start, static_cast<std::streamsize>(nl - start));
        out.write("\r\n", 2);
        out.flush();
        start = nl + 1;
    }
    out.flush();
}

std::string ExecutableFolder() {
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (ec) {
        return {};
    }
    return exe.parent_path().string();
}

// On failure the current folder stays as it was and the program carries on.
void EnterProgramFolder() {
    std::string folder = ExecutableFolder();
    if (folder.empty() || ::chdir(folder.c_str()) != 0) {
        DebugOutput("Could not enter the game folder; running from the current folder");
    }
}

}  // namespace plat
