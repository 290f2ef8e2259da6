/*
 * Finds the settings directory, and reads, writes or sets aside the settings file, a text with one
 * value per line. Fields is the single description of the format: it binds each line to a member
 * of a Settings object, and both ConfigurationText and ParseConfiguration walk it, so the two
 * directions cannot disagree on the order. Reading goes into a copy that replaces the caller's
 * settings only when every check has passed. Loading, parsing and saving return an empty string
 * for success and otherwise the end of a sentence for the user.
 */
#include "core/base/configuration_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "core/base/number_format.h"
#include "core/os/atomic_file.h"
#include "core/os/file_reading.h"

namespace zephon {
namespace {

// An empty path becomes "/", so the result is never empty, and Absolute can rely on a first
// character.
std::string WithSlash(std::string path) {
  if (path.empty() || path.back() != '/') path += '/';
  return path;
}

std::string Integer(long value) { return std::to_string(value); }
std::string Flag(bool value) { return value ? "TRUE" : "FALSE"; }

// One line of the file, and where a value must go.
struct Field {
  // The kind tells which pointer is set. kInteger has two forms: integer for 16-bit settings or,
  // when that is null, byte for a setting stored in 8 bits.
  enum Kind { kInteger, kReal, kScale, kFlag } kind;
  int16_t* integer = nullptr;
  float* real = nullptr;
  std::string* text = nullptr;
  bool* flag = nullptr;
  uint8_t* byte = nullptr;
};

// The 36 lines in file order, pointing into settings.
std::vector<Field> Fields(Settings& s) {
  // The fields point into the object passed in, so they are valid only as long as it lives and is
  // not moved.
  AnalysisSettings& a = s.analysis;
  PlotSettings& p = s.plot;
  auto i = [](int16_t& v) { return Field{Field::kInteger, &v}; };
  auto r = [](float& v) { return Field{Field::kReal, nullptr, &v}; };
  auto f = [](bool& v) { return Field{Field::kFlag, nullptr, nullptr, nullptr, &v}; };
  // The position in this list is the line number in the file. Inserting or swapping an entry
  // changes the meaning of files already written.
  return {i(a.subintervals),
          i(a.pointCount),
          r(a.fMin),
          r(a.fMax),
          r(a.singleFrequency),
          r(a.allowableSplError),
          r(a.allowableImpedanceError),
          i(a.maxIterations),
          Field{Field::kScale, nullptr, nullptr, &a.scale},
          Field{Field::kInteger, nullptr, nullptr, nullptr, nullptr, &p.graphicsMode},
          r(p.logFMin),
          r(p.logFMax),
          r(p.linFMin),
          r(p.linFMax),
          r(p.dbMin),
          r(p.dbMax),
          r(p.dbPhaseMin),
          r(p.dbPhaseMax),
          r(p.ohmsMin),
          r(p.ohmsMax),
          r(p.ohmsPhaseMin),
          r(p.ohmsPhaseMax),
          i(p.dbMajorTicks),
          i(p.dbMinorTicks),
          i(p.ohmsMajorTicks),
          i(p.ohmsMinorTicks),
          i(p.dbPhaseMajorTicks),
          i(p.dbPhaseMinorTicks),
          i(p.ohmsPhaseMajorTicks),
          i(p.ohmsPhaseMinorTicks),
          i(p.linFreqMajorTicks),
          i(p.linFreqMinorTicks),
          f(p.freqGridLines),
          f(p.majorVerticalGridLines),
          f(p.minorVerticalGridLines),
          f(p.plotLabels)};
}

// The value's token: leading blanks skipped, up to the next blank.
std::string Token(std::string_view line) {
  // Whatever follows the value on its line is ignored: "  12 points" gives "12". A blank line
  // gives an empty token, which both number readers refuse.
  size_t start = line.find_first_not_of(" \t");
  if (start == std::string_view::npos) return "";
  size_t end = line.find_first_of(" \t", start);
  return std::string(
      line.substr(start, end == std::string_view::npos ? end : end - start));
}

bool ReadInteger(const std::string& token, long low, long high, long& value) {
  if (token.empty()) return false;
  // strtol sets errno on overflow but never clears it, so an older error would otherwise be taken
  // for one of this number.
  errno = 0;
  char* end = nullptr;
  value = std::strtol(token.c_str(), &end, 10);
  // The whole token must be used up: "12.5" stops at the point and is refused. The range test
  // comes before the caller narrows the value, so the cast cannot change it.
  return *end == '\0' && errno == 0 && value >= low && value <= high;
}

bool ReadReal(const std::string& token, float& value) {
  if (token.empty()) return false;
  errno = 0;
  char* end = nullptr;
  const double number = std::strtod(token.c_str(), &end);
  if (*end != '\0' || errno != 0 || !std::isfinite(number)) return false;
  value = static_cast<float>(number);
  // A number can fit a double and still be too large for a single: 1e39 passes the test above and
  // is refused here. The target has been overwritten by then, which is harmless because
  // ParseConfiguration reads into a copy.
  return std::isfinite(value);
}

// A relative directory is taken from the directory the program started in:
// command L changes the working directory later, and the settings must still
// be written where they were read.
std::string Absolute(const std::string& directory) {
  if (directory.front() == '/') return directory;
  std::vector<char> buffer(4096);
  // An empty result says that the working directory could not be found, for instance because its
  // path does not fit the buffer.
  if (getcwd(buffer.data(), buffer.size()) == nullptr) return "";
  return WithSlash(buffer.data()) + directory;
}

}  // namespace

std::string ConfigurationDirectory() {
  // The program's own variable wins over XDG_CONFIG_HOME, and that over HOME. A variable that is
  // set but empty counts as not set, and a relative XDG_CONFIG_HOME is passed over, while the
  // other two may be relative and are made absolute.
  if (const char* dir = std::getenv("ZEPHON_CONFIG_DIR");
      dir != nullptr && *dir != '\0') {
    return Absolute(WithSlash(dir));
  }
  if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg != nullptr && *xdg == '/') {
    return WithSlash(xdg) + "zephon/";
  }
  if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0') {
    return Absolute(WithSlash(home) + ".config/zephon/");
  }
  return "";
}

std::string ConfigurationReal(float value) {
  return FormatScientific(static_cast<double>(value), 14, 4);
}

std::string ConfigurationText(const Settings& settings) {
  // Fields needs an object it may point into for writing; the copy lets it serve here without
  // casting away const.
  Settings copy = settings;
  std::string text;
  for (const Field& field : Fields(copy)) {
    switch (field.kind) {
      case Field::kInteger:
        text += field.integer != nullptr ? Integer(*field.integer) : Integer(*field.byte);
        break;
      case Field::kReal:
        text += ConfigurationReal(*field.real);
        break;
      case Field::kScale:
        text += field.text->substr(0, 3);
        break;
      case Field::kFlag:
        text += Flag(*field.flag);
        break;
    }
    text += "\r\n";
  }
  return text;
}

std::string ParseConfiguration(std::string_view text, Settings& settings) {
  std::vector<std::string_view> lines;
  // Reading stops once enough lines are collected, so anything after them is ignored. A final line
  // break adds no empty line, because the remaining text is then empty.
  while (!text.empty() && lines.size() < kConfigurationLines) {
    const size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    // Accepts both line endings: the CR of a file written by ConfigurationText is dropped, and a
    // file saved with LF alone reads the same.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.push_back(line);
    text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
  }
  if (lines.size() < kConfigurationLines) {
    return "it has " + std::to_string(lines.size()) +
           (lines.size() == 1 ? " line" : " lines") + " instead of 36.";
  }
  // Starts from the caller's values and is assigned back only at the end, so a bad line halfway
  // through leaves the caller's settings as they were.
  Settings read = settings;
  const std::vector<Field> fields = Fields(read);
  for (size_t n = 0; n < fields.size(); ++n) {
    const Field& field = fields[n];
    const std::string token = Token(lines[n]);
    const std::string bad = "line " + std::to_string(n + 1) + " holds no valid value.";
    switch (field.kind) {
      case Field::kInteger: {
        long value = 0;
        if (field.integer != nullptr) {
          if (!ReadInteger(token, -32768, 32767, value)) return bad;
          *field.integer = static_cast<int16_t>(value);
        } else {
          if (!ReadInteger(token, 0, 255, value)) return bad;
          *field.byte = static_cast<uint8_t>(value);
        }
        break;
      }
      case Field::kReal:
        if (!ReadReal(token, *field.real)) return bad;
        break;
      // Taken from the start of the raw line and not through Token, so leading blanks count among
      // the three characters. SettingsWithinLimits below sees the result along with the other
      // values.
      case Field::kScale:
        *field.text = std::string(lines[n].substr(0, 3));
        break;
      // Only the first character decides: "TRUE" and "t" are true, anything else, an empty line
      // included, is false.
      case Field::kFlag:
        *field.flag = !lines[n].empty() && (lines[n][0] == 'T' || lines[n][0] == 't');
        break;
    }
  }
  if (!SettingsWithinLimits(read)) return "a value lies outside its limits.";
  settings = read;
  return "";
}

std::string LoadConfiguration(const std::string& path, Settings& settings) {
  std::string text, reason;
  if (!ReadWholeFile(path, kMaxConfigurationBytes, text, reason))
    return "it cannot be opened: " + reason + ".";
  return ParseConfiguration(text, settings);
}

namespace {

// Creates every missing directory of path (which ends in '/').
bool MakeDirectories(const std::string& directory) {
  // The search starts at index 1 so that the root's slash does not yield an empty name. For
  // "/a/b/" the calls make "/a" and then "/a/b"; a directory that already exists is no error.
  for (size_t slash = directory.find('/', 1); slash != std::string::npos;
       slash = directory.find('/', slash + 1)) {
    const std::string part = directory.substr(0, slash);
    if (mkdir(part.c_str(), 0755) != 0 && errno != EEXIST) return false;
  }
  return true;
}

}  // namespace

std::string SaveConfiguration(const std::string& path, const Settings& settings) {
  const size_t slash = path.rfind('/');
  // A bare file name belongs to the working directory; "./" makes the loop try ".", which exists.
  const std::string directory =
      slash == std::string::npos ? "./" : path.substr(0, slash + 1);
  if (!MakeDirectories(directory)) {
    return "the directory " + directory + " cannot be made: " + std::strerror(errno) +
           ".";
  }
  AtomicFile file;
  if (!file.Open(path)) return "it cannot be created: " + file.Error() + ".";
  // Commit is reached only when the write succeeded, and either failure is reported through the
  // same message.
  if (!file.Write(ConfigurationText(settings)) || !file.Commit()) {
    return "it cannot be written: " + file.Error() + ".";
  }
  return "";
}

// Renames the file to the first free name and returns that name without its directory, or an empty
// string when it could not be moved. The names tried are path.bad, path.bad.1 and so on up to
// path.bad.999.
std::string KeepUnusableConfiguration(const std::string& path) {
  constexpr int kMostKept = 1000;
  const auto shortName = [](const std::string& kept) {
    return kept.substr(kept.rfind('/') + 1);
  };
  for (int n = 0; n < kMostKept; ++n) {
    const std::string kept = path + ".bad" + (n == 0 ? "" : "." + std::to_string(n));
    // RENAME_NOREPLACE makes the kernel refuse an existing target in the same step, so a copy kept
    // earlier is not overwritten.
    if (renameat2(AT_FDCWD, path.c_str(), AT_FDCWD, kept.c_str(), RENAME_NOREPLACE) ==
        0) {
      return shortName(kept);
    }
    // Saved at once, since later calls such as access can change errno.
    const int error = errno;
    if (error == EINVAL || error == ENOSYS) {
      // A file system that cannot refuse to replace: look first.
      if (access(kept.c_str(), F_OK) == 0) continue;
      return rename(path.c_str(), kept.c_str()) == 0 ? shortName(kept) : "";
    }
    // Only a name already taken is worth another try; other errors, such as a missing file or a
    // denied permission, would be the same for the next name.
    if (error != EEXIST) return "";
  }
  return "";
}

}  // namespace zephon
