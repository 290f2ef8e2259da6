/*
 * Turns FRD, ZMA, HOR and VER lines into entries that refer by index to curves kept in the
 * description. Each line is checked for its module, split into name and option, and its file is
 * looked up among the curves already held before it is read. An entry is made only after every
 * check has passed, so a refused line leaves its errors but no entry. The on-axis entries made by
 * FRD lines are also what later polar lines of the same driver depend on.
 */
#include "core/description/measured_driver.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string_view>

#include "core/description/measurement_file.h"

namespace zephon {
namespace {

// What a line says after its keyword; name and minimum count only while problem is empty.
struct MeasuredLine {
  std::string name;
  bool minimum = false;
  std::string problem;  // empty when the line is good
};

bool SameWord(std::string_view word, std::string_view upper) {
  // Only word is raised to capitals, so upper must be given in capitals already.
  if (word.size() != upper.size()) return false;
  for (size_t i = 0; i < word.size(); ++i) {
    char c = word[i];
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if (c != upper[i]) return false;
  }
  return true;
}

constexpr std::string_view kBlanks = " ,";

// The line as typed after its keyword.
std::string_view AfterKeyword(std::string_view typed, std::string_view keyword) {
  // The keyword is skipped by its length and not compared, so the caller must have recognized the
  // line. "  FRD a.frd" gives 2 + 3 = 5 and leaves " a.frd"; the min below covers a line shorter
  // than that.
  size_t i = typed.find_first_not_of(' ');
  i = i == std::string_view::npos ? typed.size() : i + keyword.size();
  return typed.substr(std::min(i, typed.size()));
}

// The name and option in rest, the line as typed after the keyword (and,
// for a polar line, after its angle).
MeasuredLine ParseNameAndOption(std::string_view rest, std::string_view keyword) {
  MeasuredLine line;
  const size_t start = rest.find_first_not_of(kBlanks);
  rest = start == std::string_view::npos ? std::string_view() : rest.substr(start);
  // A quoted name is taken out before comments are cut, so a "!" or a lone C inside the quotes
  // stays part of it. Without quotes the comment goes first and the name ends at the first blank
  // or comma.
  if (rest.starts_with('"')) {
    const size_t close = rest.find('"', 1);
    if (close == std::string_view::npos) {
      line.problem = "No closing quote after the file name";
      return line;
    }
    line.name = std::string(rest.substr(1, close - 1));
    rest = CutComment(rest.substr(close + 1));
  } else {
    rest = CutComment(rest);
    const size_t end = rest.find_first_of(kBlanks);
    line.name = std::string(rest.substr(0, end));
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end);
  }
  // Reached by empty quotes as well as by a line that holds nothing but a comment after the
  // keyword.
  if (line.name.empty()) {
    line.problem = std::string(keyword) + " must be followed by a file name";
    return line;
  }
  const std::vector<std::string_view> words = SplitFields(rest, kBlanks);
  // One further word is allowed, in either case of letters; a second one is refused even when the
  // first is MINIMUM.
  if (words.size() > 1 || (words.size() == 1 && !SameWord(words[0], "MINIMUM"))) {
    line.problem = "Only MINIMUM may follow the file name";
    return line;
  }
  line.minimum = words.size() == 1;
  return line;
}

// A frequency in a notice: whole hertz from 100 Hz up, three digits below.
std::string Hertz(float f) {
  char text[32];
  std::snprintf(text, sizeof text, f >= 100.0f ? "%.0f" : "%.3g", static_cast<double>(f));
  return text;
}

long long PointsHeld(const SystemDescription& d) {
  long long total = 0;
  for (const MeasuredCurve& curve : d.measuredCurves) {
    total += static_cast<long long>(curve.frequency.size());
  }
  return total;
}

// The index of the curve read from path by the rules of kind, or -1 (a file
// named by an FRD and a ZMA line is read by each one's rules).
int FindCurve(const SystemDescription& d, const std::string& path, MeasuredKind kind) {
  for (size_t k = 0; k < d.measuredCurves.size(); ++k) {
    const MeasuredCurve& curve = d.measuredCurves[k];
    // The kind is compared too because ZMA rules refuse values that FRD rules accept, so one file
    // may stand here twice.
    if (curve.path == path && curve.kind == kind) return static_cast<int>(k);
  }
  return -1;
}

// Reads the file into a new curve; -1 (with the errors reported) when it
// gives none.
int ReadCurve(ReaderState& state, MeasuredKind kind, const std::string& name,
              const std::string& path, const AnalysisBand& band) {
  SystemDescription& d = state.description;
  MeasurementRules rules;
  // Levels in dB may be zero or negative, but an impedance must be positive.
  rules.valuesAbove0 = kind == MeasuredKind::Zma;
  rules.passOverZeroFrequency = true;
  MeasurementReading reading = ReadMeasurementFile(state, name, path, rules);
  // The reader has already reported these errors, so none is added here. A single bad line rejects
  // the whole file, even if its other points were good.
  if (reading.status != MeasurementStatus::Read || reading.badLines > 0) return -1;
  MeasurementPoints& points = reading.points;
  if (points.frequency.size() < 2) {
    ReportError(state, FileMessage("Fewer than 2 points in ", name, ""));
    return -1;
  }
  // Tested before the curve is stored, so a refused file adds nothing to the total; a total of
  // exactly kMaxMeasuredPoints is accepted.
  if (PointsHeld(d) + static_cast<long long>(points.frequency.size()) >
      kMaxMeasuredPoints) {
    ReportError(state, "Measured files hold more than " +
                           std::to_string(kMaxMeasuredPoints) + " points");
    return -1;
  }
  MeasuredCurve curve;
  curve.name = name;
  curve.path = path;
  curve.kind = kind;
  curve.frequency = std::move(points.frequency);
  curve.value = std::move(points.value);
  // Phases are kept only when every point had one. An empty phase vector is the sign by which the
  // line handlers later decide to derive it.
  if (points.everyPhase) curve.phase = std::move(points.phase);
  const float first = curve.frequency.front();
  const float last = curve.frequency.back();
  // The first test leaves out an empty band. Points rise in frequency, so the first and last are
  // the file's limits: with a band of 20 to 20000 Hz, a file from 200 to 10000 Hz brings the
  // notice.
  if (band.low <= band.high && (band.low < first || band.high > last)) {
    ReportNotice(
        state,
        FileMessage("", name, " covers " + Hertz(first) + " to " + Hertz(last) + " Hz"));
  }
  // Curves are appended and entries hold indices, so growth of the vector does not upset earlier
  // entries.
  d.measuredCurves.push_back(std::move(curve));
  return static_cast<int>(d.measuredCurves.size()) - 1;
}

// The curve a line names, read now unless an earlier line read it; -1 when
// the file gives none.
int CurveOfLine(ReaderState& state, MeasuredKind kind, const std::string& name,
                const std::string& directory, const AnalysisBand& band) {
  // "a//b" and "a/./b" name one file, read once.
  const std::string path = std::filesystem::path(ResolveMeasurementPath(name, directory))
                               .lexically_normal()
                               .string();
  // Only curves that were stored are found. A file that failed is read again, and its errors
  // reported again, when another line names it.
  const int curve = FindCurve(state.description, path, kind);
  return curve >= 0 ? curve : ReadCurve(state, kind, name, path, band);
}

// Looks for an entry, not for a line: an FRD line that failed does not count, and the driver's
// polar lines are then refused too.
bool HasOnAxisFrd(const SystemDescription& d, int16_t driver) {
  for (const MeasuredEntry& e : d.measuredEntries) {
    if (e.kind == MeasuredKind::Frd && e.driver == driver) return true;
  }
  return false;
}

}  // namespace

AnalysisBand BandOf(const FrequencyGrid& grid) {
  AnalysisBand band;
  // Grid points are counted from 1. Low and high are found by comparison, so the band does not
  // depend on the order of the points.
  for (int p = 1; p <= grid.count && p <= kMaxGridPoints; ++p) {
    const float f = grid.frequency[p];
    if (p == 1 || f < band.low) band.low = f;
    if (p == 1 || f > band.high) band.high = f;
  }
  return band;
}

void ReadMeasuredSubmodule(ReaderState& state, MeasuredKind kind,
                           const std::string& directory, const AnalysisBand& band) {
  const bool frd = kind == MeasuredKind::Frd;
  const std::string_view keyword = frd ? "FRD" : "ZMA";
  const ModuleKind module = frd ? ModuleKind::SoundPressure : ModuleKind::Impedance;
  // A line under the wrong module is refused before its file is opened.
  if (state.module != module) {
    ReportError(state,
                frd ? "FRD belongs under SOUND PRESSURE" : "ZMA belongs under IMPEDANCE");
    return;
  }
  const MeasuredLine line =
      ParseNameAndOption(AfterKeyword(state.typedLine, keyword), keyword);
  if (!line.problem.empty()) {
    ReportError(state, line.problem);
    return;
  }
  SystemDescription& d = state.description;
  const int curve = CurveOfLine(state, kind, line.name, directory, band);
  if (curve < 0) return;
  MeasuredEntry entry;
  entry.kind = kind;
  entry.curve = curve;
  // MINIMUM overrides a phase column the file may have, for this entry alone; the shared curve
  // keeps its phases for other lines.
  entry.derivePhase = line.minimum || d.measuredCurves[curve].phase.empty();
  entry.driver = state.currentDriver;
  entry.module = state.module;
  if (entry.derivePhase) {
    ReportNotice(state, FileMessage("Minimum phase derived for ", line.name, ""));
  }
  // Put at the front, so the entries stand with the latest line first, unlike the polar entries,
  // which keep the order of the lines.
  d.measuredEntries.push_front(entry);
}

void ReadPolarSubmodule(ReaderState& state, PolarPlane plane,
                        const std::string& directory, const AnalysisBand& band) {
  const std::string_view keyword = plane == PolarPlane::Horizontal ? "HOR" : "VER";
  const std::string k(keyword);
  if (state.module != ModuleKind::SoundPressure) {
    ReportError(state, k + " belongs under SOUND PRESSURE");
    return;
  }
  SystemDescription& d = state.description;
  if (!HasOnAxisFrd(d, state.currentDriver)) {
    ReportError(state, k + " needs the driver's on-axis FRD line before it");
    return;
  }
  std::string_view rest = AfterKeyword(state.typedLine, keyword);
  const size_t start = rest.find_first_not_of(kBlanks);
  rest = start == std::string_view::npos ? std::string_view() : rest.substr(start);
  // When nothing follows the angle the search gives npos; the min makes that the length, so
  // rest.substr(end) below is empty and the missing file name is reported.
  const size_t end = std::min(rest.find_first_of(kBlanks), rest.size());
  const std::string angleText(rest.substr(0, end));
  char* stop = nullptr;
  // strtod needs a terminated string, hence the copy in angleText. The test of stop refuses a word
  // only partly numeric, such as "30deg", and isfinite refuses "inf" and "nan".
  const double angle = std::strtod(angleText.c_str(), &stop);
  if (angleText.empty() || *stop != '\0' || !std::isfinite(angle)) {
    ReportError(state, k + " must be followed by an angle and a file name");
    return;
  }
  // -180 is left out because it is the same direction as 180, which would otherwise have two
  // spellings.
  if (!(angle > -180.0 && angle <= 180.0) || angle == 0.0) {
    ReportError(state, k + " angle must be in -180 < a <= 180 and not 0");
    return;
  }
  for (const PolarEntry& e : d.polarEntries) {
    // Compared as the float that is stored, so "30" and "30.0" are the same angle. The other plane
    // and other drivers may use it again.
    if (e.driver == state.currentDriver && e.plane == plane &&
        e.angleDegrees == static_cast<float>(angle)) {
      ReportError(state, k + " " + angleText + " is given twice for this driver");
      return;
    }
  }
  const MeasuredLine line = ParseNameAndOption(rest.substr(end), keyword);
  if (!line.problem.empty()) {
    ReportError(state, line.problem);
    return;
  }
  // Read as Frd, so a polar line shares the curve of an FRD line that names the same file.
  const int curve = CurveOfLine(state, MeasuredKind::Frd, line.name, directory, band);
  if (curve < 0) return;
  PolarEntry entry;
  entry.plane = plane;
  entry.angleDegrees = static_cast<float>(angle);
  entry.curve = curve;
  entry.derivePhase = line.minimum || d.measuredCurves[curve].phase.empty();
  entry.driver = state.currentDriver;
  if (entry.derivePhase) {
    ReportNotice(state, FileMessage("Minimum phase derived for ", line.name, ""));
  }
  d.polarEntries.push_back(entry);
}

}  // namespace zephon
