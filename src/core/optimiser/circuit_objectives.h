// The two things the optimiser fits, as residuals in dB with their exact
// Jacobian by the adjoint method:
//   - sound pressure: the total pressure at the active observation points
//     against the target SPL, residual weight(p) w[k] (20 log10|s| - target);
//     with several active points a point's residual is the root of the sum
//     of the squared point residuals;
//   - impedance: the input admittance level against the target impedance's
//     admittance level, residual impedanceWeight[k] (20 log10|I| - target);
//   - a directional curve: the level of a weighted power sum over directions,
//     10 log10(sum_d w_d |p_d|^2), against the target SPL, residual
//     w[k] (level - target), each p_d a linear form of the branches' voltages
//     (DirectionalForms). Its derivative needs one adjoint solve per point,
//     with the combined form sum_d w_d conj(p_d) c_d: the derivative of
//     sum_d w_d |p_d|^2 is 2 Re(sum_d w_d conj(p_d) dp_d).
//
// At each frequency point SolveNetwork factors the nodal matrix once; one
// more substitution with the same factors (the adjoint right-hand side)
// gives the sensitivity of the response to every component. With Y the
// nodal matrix and V the node voltages, a change dy of a component between
// nodes a1 and a2 changes a linear form g.V by (x[a1] - x[a2]) (V[a1] - V[a2])
// dy, where Y x = -g on the free nodes and x is 0 at ground and at the
// source node (whose voltages are fixed); the source current adds, for a
// component to ground, its own current V[a2] dy.
//
// Jacobian column j belongs to the j-th VARIABLE component (table order) and
// is the derivative with respect to its variable (circuit_variables.h).
// Frequencies in Hz, omega in rad/s, levels in dB.
#ifndef ZEPHON_OPTIMISER_CIRCUIT_OBJECTIVES_H_
#define ZEPHON_OPTIMISER_CIRCUIT_OBJECTIVES_H_

#include <complex>
#include <limits>
#include <memory>
#include <span>
#include <vector>

#include "core/base/complex.h"
#include "core/base/frequency_grid.h"
#include "core/circuit/network_solver.h"
#include "core/description/response_store.h"
#include "core/description/system_description.h"
#include "core/optimiser/dense_matrix.h"
#include "core/optimiser/optimiser.h"
#include "core/optimiser/run_weights.h"

namespace zephon {

// What an evaluation works on: weights holds the run's normalised frequency
// weights w[k] and the roots of the listening points' weights (a
// sound-pressure run only). A solver prepared for the description's network
// (PrepareNetworkPattern) solves over its pattern; an unprepared one solves
// every point the dense way, with the same results.
struct ObjectiveContext {
  SystemDescription& description;
  const FrequencyGrid& grid;
  const ResponseStore& store;
  CircuitSolver& solver;
  RunWeights weights;
};

struct PressureResidual {
  float residual = 0.0f;
  float squaredMagnitude = 0.0f;  // |s|^2 after the guards
  Complex pressure;               // s after the guards
};

struct CurrentResidual {
  float residual = 0.0f;
  float squaredMagnitude = 0.0f;  // |I|^2 after the guards
  Complex current;                // I after the guards
};

struct Evaluation {
  float squares = 0.0f;    // sum of the squared residuals
  int singularPoints = 0;  // frequency points where the network was singular
};

// Pressures in several directions as linear forms of the branches' voltage
// transfers: at grid point p (1..points), direction d's pressure is
// sum_b At(p, d, b) (V[node2] - V[node1]) of the b-th branch in the order of
// description.branches, and the curve's power is sum_d weights[d] |p_d|^2.
struct DirectionalForms {
  int points = 0;
  int directions = 0;
  int branches = 0;
  std::vector<double> weights;  // per direction
  std::vector<std::complex<double>> coefficients;

  std::complex<double>& At(int p, int d, int b) {
    return coefficients[(static_cast<size_t>(p - 1) * directions + d) * branches + b];
  }
  const std::complex<double>& At(int p, int d, int b) const {
    return coefficients[(static_cast<size_t>(p - 1) * directions + d) * branches + b];
  }
};

// The guards that keep the logarithm finite: a part beyond 1E18 in magnitude
// becomes 1E15 with its sign; a value with |z|^2 <= 1E-34 becomes (1E-17, 0).
Complex GuardedLevelValue(Complex z, float& squaredMagnitude);
// Jacobian entries are held away from 0 (1E-10) and within 1E15 in magnitude.
float GuardedJacobianEntry(float value);

// d(current)/dx for component c, from the adjoint solution for the source
// current in solver.rhs and the node voltages of the last SolveNetwork.
Complex CurrentSensitivity(const CircuitSolver& solver, const Component& c, float omega);

// Fill residual[1..Nf] and jacobian (Nf x variableCount) for the component
// values now in the circuit. With a finite jacobianBound, the Jacobian rows
// of the points from where the running sum of squares, rounded to single,
// is no longer below the bound are left zero: the sum cannot come out below
// it then, and a trial point with such a sum is not linearised.
Evaluation EvaluateSpl(const ObjectiveContext& context, std::span<float> residual,
                       DenseMatrix& jacobian,
                       float jacobianBound = std::numeric_limits<float>::infinity());
Evaluation EvaluateImpedance(
    const ObjectiveContext& context, std::span<const float> impedanceWeight,
    std::span<float> residual, DenseMatrix& jacobian,
    float jacobianBound = std::numeric_limits<float>::infinity());

// The directional curve's residuals and Jacobian; forms.points must be the
// grid's count. Only the frequency weights of context.weights count.
Evaluation EvaluateDirectionalCurve(
    const ObjectiveContext& context, const DirectionalForms& forms,
    std::span<float> residual, DenseMatrix& jacobian,
    float jacobianBound = std::numeric_limits<float>::infinity());

// The input admittance level 20 log10|I| (dB; with the 1 V source I is the
// input admittance, so -level is the input impedance's level) at every grid
// point into level[1..Nf], and its derivatives with respect to the
// variables into jacobian rows 1..Nf, but only at the points whose level is
// above derivativesAbove (the others' rows are left as they are).
Evaluation EvaluateAdmittanceLevels(const ObjectiveContext& context,
                                    std::span<float> level, DenseMatrix& jacobian,
                                    float derivativesAbove);

// The optimiser's view of the objectives: each moves the VARIABLE
// components of one description and solve its network with a solver of
// their own. An evaluation that met a singular network reports
// kUnusableSquares, so the step is rejected.
class CircuitObjective : public Objective {
 public:
  CircuitObjective(SystemDescription& description, const FrequencyGrid& grid,
                   const ResponseStore& store);
  void SetVariables(std::span<float> x) override;
  void GetVariables(std::span<float> x) override;

 protected:
  std::unique_ptr<CircuitSolver> solver_;
  ObjectiveContext context_;
};

class SplObjective : public CircuitObjective {
 public:
  // weighting[1..grid.count] holds the linear frequency weights W[k], from
  // which the run's weights are derived once (run_weights.h).
  SplObjective(SystemDescription& description, const FrequencyGrid& grid,
               const ResponseStore& store, std::span<const float> weighting);
  float Evaluate(std::span<float> residual, DenseMatrix& jacobian) override;
  float EvaluateTrial(std::span<float> residual, DenseMatrix& jacobian,
                      float jacobianBound) override;
};

class ImpedanceObjective : public CircuitObjective {
 public:
  // impedanceWeight[k] = sqrt(1 / Nf): the sum of squares is the mean square
  // error over the points.
  ImpedanceObjective(SystemDescription& description, const FrequencyGrid& grid,
                     const ResponseStore& store);
  float Evaluate(std::span<float> residual, DenseMatrix& jacobian) override;
  float EvaluateTrial(std::span<float> residual, DenseMatrix& jacobian,
                      float jacobianBound) override;

 private:
  std::vector<float> impedanceWeight_;
};

// The sound-pressure objective on a directional curve in place of the
// observation points; weighting as for SplObjective.
class DirectionalCurveObjective : public CircuitObjective {
 public:
  DirectionalCurveObjective(SystemDescription& description, const FrequencyGrid& grid,
                            const ResponseStore& store, std::span<const float> weighting,
                            DirectionalForms forms);
  float Evaluate(std::span<float> residual, DenseMatrix& jacobian) override;
  float EvaluateTrial(std::span<float> residual, DenseMatrix& jacobian,
                      float jacobianBound) override;

 private:
  DirectionalForms forms_;
};

}  // namespace zephon

#endif  // ZEPHON_OPTIMISER_CIRCUIT_OBJECTIVES_H_
