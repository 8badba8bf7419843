#pragma once
#include <cstdint>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

// Game paths keep their backslashes and letter case; only here, when a file is opened, does '\'
// become '/' and a component that does not exist exactly is matched without regard to case.
namespace plat {

std::string ResolvePath(std::string_view gamePath);

enum class FileState { Missing, Unreadable, Readable };
// Missing only when nothing of that name exists; a folder, a permission error or an I/O error
// is Unreadable.
FileState ProbeFile(std::string_view gamePath);

bool FileExists(std::string_view gamePath);

// Whole-file reads. The text form drops the CR of every CR LF.
bool ReadWholeFile(std::string_view gamePath, std::string& bytes);
bool ReadTextFile(std::string_view gamePath, std::string& text);

enum class HeadRead { Whole, Cut, Failed };
// Reads no more than limit bytes: Cut when the file holds more, bytes then its first limit.
HeadRead ReadFileHead(std::string_view gamePath, size_t limit, std::string& bytes);

// Writes through a temporary file "<name>.tmp.XXXXXX" in the same folder, flushed to disk and
// renamed over the old file, so an interrupted write never leaves a damaged file behind. The
// temporaries an earlier, killed write of the same file left are removed first; after the
// rename the folder is flushed too (a failure there is only reported).
bool WriteFileAtomic(std::string_view gamePath, std::string_view bytes);

// Whether a folder entry is a temporary that a write of the file called name leaves.
bool IsTemporaryOf(std::string_view entry, std::string_view name);
// Whether a name has the form of a temporary that a write of some file leaves.
bool IsTemporaryName(std::string_view entry);

// Writes a file under a name nothing holds yet, flushed to disk; false when the name is taken or
// the write fails (a part-written file is removed again). Never replaces anything.
bool WriteNewFile(std::string_view gamePath, std::string_view bytes);

// Text mode as the game's files have always had it: every "\n" written as "\r\n".
std::string ToCrLf(std::string_view text);
std::string StripCr(std::string_view text);

// Stream opening with path resolution; the stream is binary (text conversion is the caller's).
bool OpenRead(std::ifstream& in, std::string_view gamePath);
bool OpenWrite(std::ofstream& out, std::string_view gamePath, bool append);

// One level only; false when it exists already or its parent is missing.
bool CreateFolder(std::string_view gamePath);

// The names of the folders directly inside a folder, sorted by name; empty when it is missing or
// unreadable. Links are left out, so every name found lies inside the folder itself.
std::vector<std::string> ListFolders(std::string_view gamePath);

// Appends text with CR LF line ends, flushing after every line end. A file that cannot be
// opened leaves the writer failed and every write is dropped.
class TextAppender {
  public:
    explicit TextAppender(std::string_view gamePath);
    void Write(std::string_view text);
    bool IsOpen() const { return out.is_open(); }

  private:
    std::ofstream out;
};

// The folder of the running binary, or empty when it cannot be found.
std::string ExecutableFolder();

// Makes the binary's folder the working folder, where the game's files are; says so when it
// cannot and stays where it is.
void EnterProgramFolder();

}  // namespace plat
