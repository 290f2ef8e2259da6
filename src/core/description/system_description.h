// The in-memory form of one data file: the crossover circuit with its
// loudspeaker branches, the drivers' submodules, the listening positions, the
// targets, the weighting and the title.
//
// Units: frequency in Hz, lengths in metres, angles in radians (degrees in the
// data file), resistance in ohms, capacitance in farads, inductance in
// henries, voltage in volts. Stored reals are single precision.
//
// Indexing follows the data file: components, observation points, drivers and
// frequency points count from 1. Arrays indexed that way are one longer than
// their limit and leave slot 0 unused, except where slot 0 has a meaning of
// its own (the combined observation point of the totals).
//
// Submodule lists are kept newest first (an entry read later is visited
// earlier): the reader adds with push_front and every computation iterates
// from begin() to end().
#ifndef ZEPHON_DESCRIPTION_SYSTEM_DESCRIPTION_H_
#define ZEPHON_DESCRIPTION_SYSTEM_DESCRIPTION_H_

#include <array>
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "core/base/complex.h"
#include "core/base/settings.h"
#include "core/description/constraints.h"

namespace zephon {

inline constexpr int kMaxComponents = 60;
inline constexpr int kMaxVariables = 60;
inline constexpr int kMaxNode = 60;
inline constexpr int kMaxBranches = 7;
inline constexpr int kMaxDrivers = 4;
inline constexpr int kMaxObservationPoints = 5;
inline constexpr int kMaxSenEntries = 200;
inline constexpr int kMaxHlrEntries = 200;
inline constexpr int kMaxFilterEntries = 200;
inline constexpr int kMaxTfnCoefficients = 100;
inline constexpr int kMaxTitleLines = 4;
inline constexpr int kTitleLineLength = 60;
inline constexpr int kDriverDescriptionLength = 11;
inline constexpr int kMaxExperimentalSets = 2;

// Slots for 1-based per-point arrays: those of the largest grid a
// computation takes, and those a store holds before it meets a larger grid
// (the full-screen program's and the saved settings' largest).
inline constexpr int kPointSlots = kMaxGridPoints + 1;
inline constexpr int kSettingsPointSlots = kMaxFrequencyPoints + 1;
// Observation point slots: 1 to 5 the points, 0 the combined value where a
// result has one.
inline constexpr int kObsSlots = kMaxObservationPoints + 1;
inline constexpr int kDriverSlots = kMaxDrivers + 1;

enum class ModuleKind : uint8_t {
  SoundPressure = 0,
  Impedance = 1,
  Target = 2,
  TargetImpedance = 3,
  Weighting = 4,
  Circuit = 8,
  DriverHeading = 9,
  Title = 10,
  NoModule = 11,
  Constraints = 12,
};

enum class ComponentKind : uint8_t { Res = 0, Cap = 1, Ind = 2 };

struct Component {
  bool variable = false;
  int16_t node1 = 0;
  int16_t node2 = 0;
  float value = 0.0f;  // ohms, farads or henries
  ComponentKind kind = ComponentKind::Res;
  float resistance = 0.0f;  // IND only: series resistance, ohms
  // IND under DCR: the resistance follows the inductance as L^exponent
  // (the derivative of the admittance takes it in); 0 otherwise.
  float resistanceExponent = 0.0f;
  int lineNumber = 0;       // the data-file line it was read from
};

struct SpkBranch {
  int16_t number = 0;  // 1 for the first SPK line of the file, ...
  int16_t driver = 0;
  int16_t node1 = 0;
  int16_t node2 = 0;
  float polarity = 1.0f;  // +1 POSITIVE, -1 otherwise
  float x = 0.0f, y = 0.0f, z = 0.0f;
  float alpha = 0.0f, beta = 0.0f;  // elevation and azimuth of the axis
  float axisTheta = 0.0f;           // polar angle of the axis from +z
  int lineNumber = 0;  // the data-file line it was read from
};

struct ObservationPoint {
  float distance = 0.0f;
  float x = 0.0f, y = 0.0f, z = 0.0f;
  float alpha = 0.0f, beta = 0.0f;
  float weight = 0.0f;  // as read, 0 to 1000
  bool active = false;
  int lineNumber = 0;  // the RAB line it was read from; 0 for the XYZ point
};

struct SenEntry {
  float value = 0.0f;
  int16_t driver = 0;
  char unit = ' ';  // 'D' dB, anything else a linear factor
  ModuleKind module = ModuleKind::NoModule;
};

struct MpeEntry {
  float f0 = 0.0f;
  float gain = 1.0f;  // linear; a dB value D is stored as 10^(D/20)
  float q = 0.0f;
  int16_t driver = 0;
  ModuleKind module = ModuleKind::NoModule;
};

struct FilterEntry {
  float fc = 0.0f;
  int16_t driver = 0;
  int16_t type = 0;     // 1 to 22
  char passband = ' ';  // 'L', 'H' or 'A'
  ModuleKind module = ModuleKind::NoModule;
};

struct HlrEntry {
  // All four already multiplied by sqrt(1 + compliance ratio).
  float f0 = 0.0f;
  float a = 0.0f;
  float qms = 0.0f;
  float qes = 0.0f;
  int16_t driver = 0;
  char response = 'H';  // 'H' the high-pass form; 'L' (SOF) the low-pass form
  ModuleKind module = ModuleKind::NoModule;
};

struct ImpEntry {
  std::array<float, 5> p{};  // p1 to p5 as read
  int16_t driver = 0;
  ModuleKind module = ModuleKind::NoModule;
};

struct IcrEntry {
  float value = 0.0f;
  int16_t driver = 0;
  ModuleKind module = ModuleKind::NoModule;
};

struct EpdEntry {
  float diameter = 0.0f;  // effective piston diameter, metres
  int16_t driver = 0;
};

struct TfnEntry {
  float normalisingFrequency = 0.0f;
  int16_t driver = 0;
  int16_t numeratorCount = 0;
  int16_t denominatorCount = 0;
  std::array<float, kMaxTfnCoefficients + 1> coefficients{};  // 1-based, numerator first
  ModuleKind module = ModuleKind::NoModule;
};

enum class BoxKind : char { None = 0, Vented = 'V', PassiveRadiator = 'P', Closed = 'C' };

struct BoxModelEntry {
  float fs = 0.0f;
  float h = 0.0f;
  float alpha = 0.0f;
  float spare1 = 0.0f;
  float qts = 0.0f;
  float qes = 0.0f;
  float qms = 0.0f;
  float spare2 = 0.0f;
  float ql = 0.0f;
  float spare3 = 0.0f;
  float re = 0.0f;
  float le = 0.0f;
  int16_t driver = 0;
  BoxKind kind = BoxKind::None;
  ModuleKind module = ModuleKind::NoModule;
};

struct TitleBlock {
  int16_t lineCount = 0;
  int16_t position = 0;                                 // 0 bottom ('B'), 1 top ('T')
  std::array<std::string, kMaxTitleLines + 1> lines{};  // 1-based
};

enum class ExperimentalType : char { Spl = 'A', Impedance = 'I' };

// One experimental set; its points sit in the response store's experimental
// arrays, set 1 first, set 2 right after it.
struct ExperimentalSet {
  int16_t count = 0;
  ExperimentalType type = ExperimentalType::Spl;
  // The SEN line after the heading, already applied to the stored values:
  // with the unit 'D' a level in dB, otherwise a plain factor.
  bool senGiven = false;
  float senValue = 0.0f;
  char senUnit = ' ';
};

enum class MeasuredKind : char { Frd = 'F', Zma = 'Z' };

// A measured curve as read from an FRD or ZMA file: points in rising
// frequency (Hz), the level in dB (FRD) or the impedance magnitude in ohms
// (ZMA, above 0), and the phase in degrees as the file has it (wrapped or
// not).
struct MeasuredCurve {
  std::string name;  // as typed, for messages
  std::string path;  // as opened; one curve per path, kind and reading
  MeasuredKind kind = MeasuredKind::Frd;  // the rules it was read by
  std::vector<float> frequency;
  std::vector<float> value;
  std::vector<float> phase;  // empty when the file has no phase column
};

// An FRD or ZMA submodule: a factor of its driver's chain taken from a
// measured curve. derivePhase: the phase is the minimum phase of the level
// (the option MINIMUM, or a file without phase).
struct MeasuredEntry {
  MeasuredKind kind = MeasuredKind::Frd;
  int curve = 0;  // index into SystemDescription::measuredCurves
  bool derivePhase = false;
  int16_t driver = 0;
  ModuleKind module = ModuleKind::NoModule;
};

// The two planes a driver's polar responses are measured in.
enum class PolarPlane : char { Horizontal = 'H', Vertical = 'V' };

// A HOR or VER line: the driver's sound pressure measured at angleDegrees
// off its axis in one plane (-180 < angle <= 180, not 0), from a measured
// FRD curve. HOR angles turn from the driver's axis toward +x, VER angles
// upward toward +y, both in the driver's own frame (its axis tilted by the
// SPK line's alpha and beta). derivePhase as for MeasuredEntry.
struct PolarEntry {
  PolarPlane plane = PolarPlane::Horizontal;
  float angleDegrees = 0.0f;
  int curve = 0;  // index into SystemDescription::measuredCurves
  bool derivePhase = false;
  int16_t driver = 0;
};

struct SubmoduleCounts {
  int16_t components = 0;
  int16_t branches = 0;
  int16_t drivers = 0;
  int16_t observationPoints = 0;
  int16_t senEntries = 0;
  int16_t hlrEntries = 0;     // HLR + SOF
  int16_t filterEntries = 0;  // FIL + BUT + BES + LKR
};

// Where a description stands in its life: not read (or being read), read
// with errors, read without errors but found invalid by the check, or valid.
enum class ReadState : uint8_t { NotRead, ReadWithErrors, Invalid, Valid };

// What the sound-pressure objective fits to the target: the pressure at the
// active observation points, or a curve of the CTA-2034-A set.
enum class ObjectiveCurve : uint8_t { ObservationPoints, ListeningWindow, PredictedInRoom };

struct SystemDescription {
  float inputVoltage = 2.83f;
  // TARGET's CTA line: the distance of the CTA-2034-A set from the
  // reference point (m), and the curve it names for the optimiser.
  float spinDistance = 2.0f;
  ObjectiveCurve curveObjective = ObjectiveCurve::ObservationPoints;
  float targetX = 0.0f, targetY = 0.0f, targetZ = 0.0f;
  bool circuitPresent = false;
  bool targetPresent = false;
  bool targetImpedancePresent = false;
  bool rabGiven = false;
  bool xyzGiven = false;
  bool experimentalPresent = false;
  ReadState readState = ReadState::NotRead;
  int16_t variableCount = 0;
  int16_t maxNode = 0;
  int16_t activePointCount = 0;
  int16_t firstActivePoint = 0;

  SubmoduleCounts counts;

  std::vector<Component> components;  // file order; components[0] is component 1
  std::deque<SpkBranch> branches;     // newest first
  std::vector<ObservationPoint> observationPoints;  // file order; [0] is point 1

  std::array<std::string, kDriverSlots> driverDescriptions{};  // by driver number 1..4
  std::array<int16_t, kDriverSlots>
      driverOrder{};  // [k] = number of the k-th DRIVER module

  std::deque<SenEntry> senEntries;
  std::deque<MpeEntry> mpeEntries;
  std::deque<FilterEntry> filterEntries;
  std::deque<HlrEntry> hlrEntries;
  std::deque<ImpEntry> impEntries;
  std::deque<IcrEntry> icrEntries;
  std::deque<EpdEntry> epdEntries;
  std::deque<TfnEntry> tfnEntries;
  std::deque<BoxModelEntry> boxModelEntries;
  std::deque<MeasuredEntry> measuredEntries;
  std::vector<MeasuredCurve> measuredCurves;  // read order
  std::vector<PolarEntry> polarEntries;       // read order

  TitleBlock title;
  std::vector<ExperimentalSet> experimentalSets;  // at most 2
  Constraints constraints;

  // The reading flags, all derived from readState: a description not yet
  // read counts as one with errors.
  bool dataRead() const { return readState != ReadState::NotRead; }
  bool fileErrors() const {
    return readState == ReadState::NotRead || readState == ReadState::ReadWithErrors;
  }
  bool dataValid() const { return readState == ReadState::Valid; }

  // Observation point by number 1..5.
  ObservationPoint& Point(int number) { return observationPoints[number - 1]; }
  const ObservationPoint& Point(int number) const {
    return observationPoints[number - 1];
  }
  // The branch with this number, or nullptr.
  SpkBranch* BranchByNumber(int number);
  const SpkBranch* BranchByNumber(int number) const;
};

// The listening points the computations use: those read, at most five.
int ObservationPointCount(const SystemDescription& description);

// Empties every list, zeroes the counts and restores the scalar defaults
// (not read, every flag false, inputVoltage 2.83, target position 0, 0, 0).
// activePointCount and firstActivePoint keep their values.
void Clear(SystemDescription& description);

// The range of component `number` (1-based) under the CONSTRAINTS module:
// its own RANGE (the last one given), else its kind's.
ValueRange RangeOf(const SystemDescription& description, int number);
// Under a DCR line, gives every VARIABLE inductor the resistance that
// follows its inductance now (and its exponent); nothing without one.
void FollowCoilResistances(SystemDescription& description);

// The index in the store's experimental arrays of the first point of
// experimental set `set` (1 or 2): set 1 starts at 1, set 2 right after set 1.
int ExperimentalSetStart(const SystemDescription& description, int set);

}  // namespace zephon

#endif  // ZEPHON_DESCRIPTION_SYSTEM_DESCRIPTION_H_
