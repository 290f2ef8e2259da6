// Writing a file whole or not at all. Every file the program writes goes
// through here: the bytes go to a temporary file in the target's folder,
// which Commit syncs and renames over the target. Whatever happens before
// that (a full disk, a failed write, a kill, a crash), the target is the old
// file or the new one, never part of one; on a failure, and when the object
// goes away without Commit, the temporary file is removed and the old file
// stays as it was.
//
// Temporary files have one form, so that they are known for what they are:
//   .NAME.zephon-HOST-PID-XXXXXX
// (NAME the target's file name, HOST this machine's name, PID the writing
// process, XXXXXX made unique). Before it writes into a folder, Open removes
// from it the temporary files of this form that a process of this machine
// left when it was killed (its PID no longer runs) and nothing else.
//
// A printer that is a plain file is not written here: a print job is
// appended to it.
//
// The tests' build compiles in fault injection (libfiu): a failure point
// named in kAtomicFileSteps, enabled with an errno value as its information,
// makes that step fail as the system would.
#ifndef ZEPHON_OS_ATOMIC_FILE_H_
#define ZEPHON_OS_ATOMIC_FILE_H_

#include <string>
#include <string_view>

namespace zephon {

inline constexpr const char* kAtomicFileSteps[] = {
    "atomic_file/create", "atomic_file/mode",  "atomic_file/write",
    "atomic_file/sync",   "atomic_file/close", "atomic_file/rename"};

class AtomicFile {
 public:
  AtomicFile() = default;
  AtomicFile(const AtomicFile&) = delete;
  AtomicFile& operator=(const AtomicFile&) = delete;
  // Abandons what was not committed.
  ~AtomicFile();

  // Starts a new version of target. Through a symbolic link the file the
  // link names is replaced (or made, when the link dangles) and the link
  // stays. A file that exists keeps its permission bits, owner and group
  // (the owner where the process may give it away; a group that cannot be
  // kept takes the group's permission bits with it); a new one gets 0666
  // less the umask, or, when attributesOf names a file, that file's bits,
  // owner and group by the same rule (a backup is as private as what it
  // keeps). A target that
  // exists and is not a regular file (a device, a named pipe) cannot be
  // replaced and is written in place; a named pipe without a reader fails
  // instead of waiting. An existing file this process may not write is not
  // replaced either. false with Error() set when the file cannot be created.
  bool Open(const std::string& target, const std::string& attributesOf = "");
  // Writes all of bytes; false with Error() set when that fails, and every
  // later Write and Commit fail too.
  bool Write(std::string_view bytes);
  // Syncs, closes and renames the temporary file over the target; false with
  // Error() set (the temporary file removed, the old file kept).
  bool Commit();
  // Closes and removes the temporary file; the old file stays.
  void Abandon();

  bool IsOpen() const { return fd_ >= 0; }
  // The system's reason for the first failure ("No space left on device").
  const std::string& Error() const { return error_; }
  // The file being written: the temporary file, or the target itself when it
  // is written in place; "" when nothing is open.
  const std::string& WorkingName() const { return working_; }
  // The file descriptor being written, for a writer that needs one; -1 when
  // nothing is open.
  int Descriptor() const { return fd_; }

 private:
  bool Fail(int error);

  int fd_ = -1;
  bool inPlace_ = false;
  bool failed_ = false;
  std::string target_;   // the file that is replaced (a link resolved)
  std::string working_;  // the temporary file, or target_ when in place
  std::string error_;
};

// Writes bytes as the whole of target through an AtomicFile: "" on
// success, else the system's reason.
std::string WriteFileAtomically(const std::string& target, std::string_view bytes,
                                const std::string& attributesOf = "");

// The file a write to path replaces: path itself, or the end of the chain of
// symbolic links it starts, each link's text taken from the link's folder
// (the end need not exist). "" for a chain that does not end.
std::string ResolvedTarget(const std::string& path);

// True for a file name of the temporary form above.
bool IsTemporaryFileName(std::string_view name);

// Removes from folder the temporary files whose writer was a process of this
// machine that no longer runs; returns how many were removed.
int RemoveStaleTemporaryFiles(const std::string& folder);

}  // namespace zephon

#endif  // ZEPHON_OS_ATOMIC_FILE_H_
