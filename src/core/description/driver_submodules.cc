// The driver submodules: enclosure models, the generic driver response,
// peaks and dips, filters, transfer functions, impedance models, constants.
#include <cmath>
#include <string>

#include "core/description/submodule_handlers.h"

namespace zephon {
namespace {

// Copies the context set by the last heading into any entry type that has driver and module
// fields. Later headings do not change entries already stamped.
template <typename Entry>
void Stamp(const ReaderState& state, Entry& entry) {
  entry.driver = state.currentDriver;
  entry.module = state.module;
}

// fs, Re, Le, Qms, Qes, alpha: the opening numbers of IVB, IPR and ICB.
void StoreImpedanceModel(const ReaderState& state, BoxModelEntry& box) {
  box.fs = state.values[1];
  box.re = state.values[2];
  box.le = state.values[3];
  box.qms = state.values[4];
  box.qes = state.values[5];
  box.alpha = state.values[6];
}

}  // namespace

// The keyword fixes both how many numbers the line must have and the kind of box. An unknown
// keyword leaves numbers at 0 and returns before the line is split. The entry is appended at the
// very end, so a line refused on the way leaves nothing behind.
void ReadBoxModel(ReaderState& state, std::string_view keyword) {
  int numbers = 0;
  BoxKind kind = BoxKind::None;
  if (keyword == "SVB") numbers = 5, kind = BoxKind::Vented;
  if (keyword == "SPR") numbers = 7, kind = BoxKind::PassiveRadiator;
  if (keyword == "ACB" || keyword == "SCB") numbers = 3, kind = BoxKind::Closed;
  if (keyword == "IVB") numbers = 8, kind = BoxKind::Vented;
  if (keyword == "IPR") numbers = 10, kind = BoxKind::PassiveRadiator;
  if (keyword == "ICB") numbers = 6, kind = BoxKind::Closed;
  if (numbers == 0 || !SplitLine(state, numbers, 0, true)) return;

  const auto& v = state.values;
  BoxModelEntry box;
  box.kind = kind;
  Stamp(state, box);
  if (keyword == "IVB" || keyword == "IPR" || keyword == "ICB") {
    StoreImpedanceModel(state, box);
    if (keyword != "ICB") {
      box.h = v[7];
      box.ql = v[8];
    }
    // Joins Qes and Qms like parallel resistances: 0.5 and 5 give 1 / (2 + 0.2), about 0.45. The
    // short forms below read qts from the line instead.
    if (keyword == "IVB") box.qts = static_cast<float>(1.0 / (1.0 / v[5] + 1.0 / v[4]));
  } else {
    box.fs = v[1];
    box.qts = v[2];
    box.alpha = v[3];
    // True for SVB and SPR; ACB and SCB end with alpha.
    if (numbers >= 5) {
      box.h = v[4];
      box.ql = v[5];
    }
  }
  if (kind == BoxKind::PassiveRadiator) {
    // The radiator's two values close the line; the second divides alpha.
    const float p6 = v[numbers - 1];
    // As values is 1-based, numbers is also the index of the last one: the pair is 6 and 7 for
    // SPR, 9 and 10 for IPR.
    const float p7 = v[numbers];
    if (p7 == 0.0f) {
      ReportError(state, "Last value of " + std::string(keyword) + " data must not be 0");
      return;
    }
    box.spare3 = p6;
    // Divides the alpha stored above, so 3 with a last value of 2 gives 1.5. The test for 0 must
    // stay ahead of this.
    box.spare1 = static_cast<float>(static_cast<double>(box.alpha) / p7);
    box.spare2 = 10000.0f;
  }
  state.description.boxModelEntries.push_front(box);
}

// HLR and SOF lines count together against the one limit, and response keeps the caller's letter.
void ReadHlr(ReaderState& state, char response) {
  if (!SplitLine(state, 5, 0, true)) return;
  SystemDescription& d = state.description;
  if (d.counts.hlrEntries >= kMaxHlrEntries) {
    ReportLimit(state, "Number of HLR+SOF submodules exceeds ", kMaxHlrEntries);
    return;
  }
  const auto& v = state.values;
  // Below -1 the square root would have no real result. Exactly -1 passes and makes all four
  // stored values 0.
  if (v[5] < -1.0f) {
    ReportError(state, "alpha in HLR data must not be below -1");
    return;
  }
  // One factor scales all four values: an alpha of 3 gives k = 2, so 40 is stored as 80.
  const double k = std::sqrt(1.0 + v[5]);
  HlrEntry entry;
  entry.f0 = static_cast<float>(v[1] * k);
  entry.a = static_cast<float>(v[2] * k);
  entry.qms = static_cast<float>(v[3] * k);
  entry.qes = static_cast<float>(v[4] * k);
  entry.response = response;
  Stamp(state, entry);
  d.hlrEntries.push_front(entry);
  ++d.counts.hlrEntries;
}

void ReadMpe(ReaderState& state) {
  if (!SplitLine(state, 3, 1, true)) return;
  const float f0 = state.values[1];
  const float qeq = state.values[2];
  const float deq = state.values[3];
  const char letter = state.letter;
  if (letter != 'D' && letter != 'L') {
    ReportError(state, "Can only select DB or LIN for peak in MPE data");
    return;
  }
  // A linear value is stored as the gain unchanged, so it must be positive itself. In dB any sign
  // will do, as -6 still gives a positive gain of about 0.5.
  if (letter == 'L' && !(deq > 0.0f)) {
    ReportError(state, "Deq in MPE data must be > 0 when LINEAR option is used");
    return;
  }
  // Written as a negated comparison so that a NaN is refused as well.
  if (!(qeq > 0.0f)) {
    ReportError(state, "Qeq in MPE data must be > 0");
    return;
  }
  MpeEntry entry;
  entry.f0 = f0;
  entry.gain = letter == 'D' ? static_cast<float>(std::pow(10.0, deq / 20.0)) : deq;
  // 800 dB would be a gain of 1e40, more than a float can hold.
  if (!std::isfinite(entry.gain)) {
    ReportError(state, "Deq in MPE data is too large");
    return;
  }
  entry.q = qeq;
  Stamp(state, entry);
  state.description.mpeEntries.push_front(entry);
}

void ReadImp(ReaderState& state) {
  if (!SplitLine(state, 5, 0, true)) return;
  ImpEntry entry;
  // Moves from the 1-based values to the 0-based p: values 1 to 5 go to p[0] to p[4].
  for (int i = 0; i < 5; ++i) entry.p[i] = state.values[i + 1];
  Stamp(state, entry);
  state.description.impEntries.push_front(entry);
}

void ReadIcr(ReaderState& state) {
  if (!SplitLine(state, 1, 0, true)) return;
  IcrEntry entry;
  entry.value = state.values[1];
  Stamp(state, entry);
  state.description.icrEntries.push_front(entry);
}

// The line is split before the module is tested, so a malformed EPD line is reported in any
// module, while a well-formed one outside SOUND PRESSURE is passed over silently. The entry needs
// no module for that reason.
void ReadEpd(ReaderState& state) {
  if (!SplitLine(state, 1, 0, true)) return;
  if (state.module != ModuleKind::SoundPressure) return;
  EpdEntry entry;
  entry.diameter = state.values[1];
  entry.driver = state.currentDriver;
  state.description.epdEntries.push_front(entry);
}

// Order and passband are tested independently, so one line can give two errors. The entry is
// already in the list by then; an order that is refused leaves its type as the entry was created,
// and the reported error keeps the validity check from running.
void ReadFilter(ReaderState& state, std::string_view keyword) {
  if (!SplitLine(state, 2, 1, true)) return;
  SystemDescription& d = state.description;
  if (d.counts.filterEntries >= kMaxFilterEntries) {
    ReportLimit(state, "Number of FIL+BUT+BES+LKR submodules greater than ",
                kMaxFilterEntries);
    return;
  }
  int16_t n = 0;
  if (!ToInteger(state, state.values[2], n)) return;
  FilterEntry entry;
  entry.fc = state.values[1];
  entry.passband = state.letter;
  Stamp(state, entry);
  d.filterEntries.push_front(entry);
  ++d.counts.filterEntries;
  // push_front stored a copy, so the type has to be written through this reference; changing entry
  // would no longer have an effect.
  FilterEntry& stored = d.filterEntries.front();
  const char letter = state.letter;
  const bool lowOrHigh = letter == 'L' || letter == 'H';
  const bool anyPass = lowOrHigh || letter == 'A';
  if (keyword == "FIL") {
    // All keywords share one range of type numbers, and FIL reaches into those of the others: 1 to
    // 5 become 11 to 15, like BUT orders 1 to 5; 6 and 7 become 7 and 8, like LKR orders 2 and 4;
    // 8 to 13 become 1 to 6, which no other keyword gives.
    if (n >= 1 && n <= 5) {
      stored.type = static_cast<int16_t>(n + 10);
    } else if (n == 6 || n == 7) {
      stored.type = static_cast<int16_t>(n + 1);
    } else if (n >= 8 && n <= 13) {
      stored.type = static_cast<int16_t>(n - 7);
    } else {
      ReportError(state, "FIL number must be between 1 and 13");
    }
    if (!lowOrHigh) ReportError(state, "Invalid passband option in FIL submodule");
  } else if (keyword == "BUT") {
    // The order itself is valid here, so its type is still set below; only its combination with
    // ALLPASS is reported.
    if (letter == 'A' && (n == 2 || n == 4 || n == 6)) {
      ReportError(state, "ALLPASS type not valid for this order BUT filter");
    }
    if (n >= 1 && n <= 6) {
      stored.type = static_cast<int16_t>(n + 10);
    } else {
      ReportError(state, "BUT filter order must be between 1 and 6");
    }
    if (!anyPass) ReportError(state, "Invalid passband option in BUT submodule");
  } else if (keyword == "LKR") {
    if (n == 2 || n == 4 || n == 6 || n == 8) {
      // Orders 2, 4, 6 and 8 become types 7, 8, 9 and 10.
      stored.type = static_cast<int16_t>(n / 2 + 6);
    } else {
      ReportError(state, "LKR filter order must be 2, 4, 6, or 8");
    }
    if (!anyPass) ReportError(state, "Invalid passband option in LKR submodule");
  } else {
    // The remaining keyword is BES, whose orders 1 to 6 become types 17 to 22, just above those of
    // BUT.
    if (n >= 1 && n <= 6) {
      stored.type = static_cast<int16_t>(n + 16);
    } else {
      ReportError(state, "BES filter order must be between 1 and 6");
    }
    if (!lowOrHigh) ReportError(state, "Invalid passband option in BES submodule");
  }
}

// The heading line gives a frequency and two counts; the coefficients follow on as many lines as
// they need. Those lines are fetched here, so the main loop does not see them and the current line
// moves on with them.
void ReadTfn(ReaderState& state) {
  if (!SplitLine(state, 3, 0, true)) return;
  int16_t numerator = 0;
  int16_t denominator = 0;
  if (!ToInteger(state, state.values[2], numerator)) return;
  if (!ToInteger(state, state.values[3], denominator)) return;
  if (numerator < 1 || denominator < 1) {
    ReportError(state,
                "TFN needs at least one numerator and one denominator coefficient");
    return;
  }
  // The sum is an int, so two counts of 32767 cannot overflow it. It bounds the index into
  // coefficients in the loop, which is why the limit is tested first.
  const int total = numerator + denominator;
  if (total > kMaxTfnCoefficients) {
    ReportLimit(state, "Total number of TFN coefficients exceeds ", kMaxTfnCoefficients);
    return;
  }
  SystemDescription& d = state.description;
  TfnEntry entry;
  entry.normalisingFrequency = state.values[1];
  entry.numeratorCount = numerator;
  entry.denominatorCount = denominator;
  Stamp(state, entry);
  d.tfnEntries.push_front(entry);
  // The entry is in the list before its coefficients are read and is filled in place, so an early
  // return below leaves it there with those read so far.
  TfnEntry& stored = d.tfnEntries.front();

  int k = 0;
  while (k < total) {
    NextLine(state);
    if (state.endOfData || state.stopReading) return;
    if (state.skipLine) continue;
    std::string_view rest = state.line;
    // Stops at the wanted total even in the middle of a line. With 2 + 3 coefficients, the lines
    // "1 0 1" and "0.5 1 7" fill places 1 to 5 and the 7 is passed over.
    while (!rest.empty() && k < total) {
      const size_t blank = rest.find(' ');
      const std::string_view token = rest.substr(0, blank);
      float value = 0.0f;
      if (!ParseReal(token, value)) {
        ReportError(state, "Error converting data in TFN module");
        return;
      }
      stored.coefficients[++k] = value;
      // The last word has no blank after it; the empty view then ends the inner loop and the next
      // line is fetched if values are still wanted.
      rest =
          blank == std::string_view::npos ? std::string_view{} : rest.substr(blank + 1);
    }
  }
}

}  // namespace zephon
