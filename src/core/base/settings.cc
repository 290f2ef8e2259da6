/*
 * Supplies the default settings and judges whether a set of settings may be used. Both work from
 * kSettingsLimits, so a changed limit takes effect in each. The limits of real values also carry a
 * text form, and the helpers at the top compare text and number while compiling, so a mismatch
 * stops the build. They do nothing at run time.
 */
#include "core/base/settings.h"

namespace zephon {

namespace {

// The value a limit's text spells, read at compile time: an optional minus
// sign, digits with an optional point, an optional exponent "E+d" or "E-dd".
constexpr double SpelledValue(std::string_view text) {
  // Digits are gathered as one whole number and the point is only counted: "-1.5E+2" gives
  // mantissa 15 and decimals 1, the exponent becomes 2 - 1 = 1, and the result is -150.
  size_t i = 0;
  const bool negative = i < text.size() && text[i] == '-';
  if (negative) ++i;
  double mantissa = 0.0;
  int decimals = 0;
  bool point = false;
  for (; i < text.size() && text[i] != 'E'; ++i) {
    if (text[i] == '.') {
      point = true;
      continue;
    }
    mantissa = mantissa * 10.0 + (text[i] - '0');
    if (point) ++decimals;
  }
  int exponent = 0;
  if (i < text.size()) {
    const bool negativeExponent = text[i + 1] == '-';
    // Skips 'E' and the sign together, so the sign is compulsory: "E5" would lose its digit and
    // read as exponent 0.
    for (i += 2; i < text.size(); ++i) exponent = exponent * 10 + (text[i] - '0');
    if (negativeExponent) exponent = -exponent;
  }
  // At most one of these two loops runs, depending on the sign of the exponent left after the
  // decimals are taken off.
  for (exponent -= decimals; exponent > 0; --exponent) mantissa *= 10.0;
  for (; exponent < 0; ++exponent) mantissa /= 10.0;
  return negative ? -mantissa : mantissa;
}

constexpr bool SpelledRight(const RealLimits& limits) {
  // Rounded to float before comparing, since a decimal such as 0.1 differs between double and
  // single precision.
  return static_cast<float>(SpelledValue(limits.lowSpelling)) == limits.low &&
         static_cast<float>(SpelledValue(limits.highSpelling)) == limits.high;
}

constexpr const SettingsLimits& kL = kSettingsLimits;
// Each real limit is listed by hand; a new one is checked only once it is added here.
static_assert(SpelledRight(kL.frequency) && SpelledRight(kL.singleFrequency) &&
                  SpelledRight(kL.allowableSplError) &&
                  SpelledRight(kL.allowableImpedanceError) &&
                  SpelledRight(kL.logFrequencyAxis) &&
                  SpelledRight(kL.linFrequencyAxis) && SpelledRight(kL.dbAxis) &&
                  SpelledRight(kL.phaseAxis) && SpelledRight(kL.ohmsAxis),
              "a limit's text must spell its value");

}  // namespace

void ApplyDefaultSettings(Settings& settings, ProgramState& state) {
  settings = Settings{};
  state.saveSettingsOnExit = true;
  if (settings.analysis.subintervals > kSettingsLimits.subintervals.high) {
    settings.analysis.subintervals = kSettingsLimits.subintervals.high;
    state.saveSettingsOnExit = true;
  }
  // Set last, after the cap, because SettingsWithinLimits demands exactly one point more than
  // subintervals: 100 go with 101.
  settings.analysis.pointCount = static_cast<int16_t>(settings.analysis.subintervals + 1);
}

bool SettingsWithinLimits(const Settings& s) {
  const SettingsLimits& l = kSettingsLimits;
  const AnalysisSettings& a = s.analysis;
  const PlotSettings& p = s.plot;
  const int16_t ticks[] = {p.dbMajorTicks,        p.dbMinorTicks,
                           p.ohmsMajorTicks,      p.ohmsMinorTicks,
                           p.dbPhaseMajorTicks,   p.dbPhaseMinorTicks,
                           p.ohmsPhaseMajorTicks, p.ohmsPhaseMinorTicks,
                           p.linFreqMajorTicks,   p.linFreqMinorTicks};
  for (int16_t count : ticks) {
    if (!l.tickMarks.Holds(count)) return false;
  }
  // The sum is made in int, so the largest int16_t does not wrap. Scale must match in full, while
  // FrequencyPoint looks at three characters: "LOGX" would compute but is refused here. Both
  // frequency axes are checked whichever scale is chosen, and range ends go in as pairs so that
  // they are judged together.
  return l.subintervals.Holds(a.subintervals) && a.pointCount == a.subintervals + 1 &&
         l.frequency.HoldsPair(a.fMin, a.fMax) &&
         l.singleFrequency.Holds(a.singleFrequency) &&
         (a.scale == "LOG" || a.scale == "LIN") &&
         l.maxIterations.Holds(a.maxIterations) &&
         l.allowableSplError.Holds(a.allowableSplError) &&
         l.allowableImpedanceError.Holds(a.allowableImpedanceError) &&
         l.logFrequencyAxis.HoldsPair(p.logFMin, p.logFMax) &&
         l.linFrequencyAxis.HoldsPair(p.linFMin, p.linFMax) &&
         l.dbAxis.HoldsPair(p.dbMin, p.dbMax) &&
         l.phaseAxis.HoldsPair(p.dbPhaseMin, p.dbPhaseMax) &&
         l.ohmsAxis.HoldsPair(p.ohmsMin, p.ohmsMax) &&
         l.phaseAxis.HoldsPair(p.ohmsPhaseMin, p.ohmsPhaseMax) &&
         l.graphicsMode.Holds(p.graphicsMode);
}

}  // namespace zephon
