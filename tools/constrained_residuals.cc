// Prints the residuals and the exact Jacobian of a constrained run for
// points that a script sends, so that an independent solver can be run on
// the very objective ZEPHON's bounded solver sees (tools/scipy_reference.py).
//
//   constrained_residuals FILE FMIN FMAX SUBINTERVALS [spl|impedance]
//
// The file is read and computed on that LOG grid; the first line written is
// "n m fitRows", then the lower bounds, the upper bounds and the file's
// start point (logarithms of the values), one line each. Then every input
// line "mu x1 .. xn" is answered with "fitSquares violation", the m
// residuals and the m x n Jacobian row after row, one line each.
#include <cstdio>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "core/engine/engine.h"
#include "core/optimiser/constrained_problem.h"

namespace {

void PrintLine(const std::vector<double>& values) {
  for (size_t i = 0; i < values.size(); ++i)
    std::printf(i == 0 ? "%.17g" : " %.17g", values[i]);
  std::printf("\n");
}

}  // namespace

int main(int argc, char** argv) {
  using namespace zephon;
  if (argc < 5) {
    std::fprintf(stderr, "usage: %s FILE FMIN FMAX SUBINTERVALS [spl|impedance]\n",
                 argv[0]);
    return 2;
  }
  AnalysisSettings analysis;
  analysis.fMin = std::stof(argv[2]);
  analysis.fMax = std::stof(argv[3]);
  analysis.subintervals = static_cast<int16_t>(std::stoi(argv[4]));
  analysis.pointCount = static_cast<int16_t>(analysis.subintervals + 1);
  analysis.scale = "LOG";
  const bool impedance = argc > 5 && std::string(argv[5]) == "impedance";
  EngineSystem system;
  PrepareGrid(system, analysis);
  ReadingReport report;
  if (!ReadSystemFile(system, argv[1], report).Usable()) {
    std::fprintf(stderr, "%s does not read as valid data\n", argv[1]);
    return 2;
  }
  SilentProgress progress;
  ComputeResponses(system, progress);
  ConstrainedProblem problem(system.description, system.grid, *system.results,
                             system.results->weighting, impedance, 0.0f);
  const int n = problem.variables, m = problem.residuals;
  std::printf("%d %d %d\n", n, m, problem.FitRows());
  PrintLine(problem.Lower());
  PrintLine(problem.Upper());
  PrintLine(problem.Current());
  std::fflush(stdout);
  std::vector<double> x(n), r(m), j(static_cast<size_t>(m) * n);
  for (std::string line; std::getline(std::cin, line);) {
    std::istringstream in(line);
    double mu = 0.0;
    in >> mu;
    for (double& v : x) in >> v;
    problem.SetPenalty(mu);
    const bool ok = problem.Evaluate(x, r, j);
    const ConstrainedState& s = problem.State();
    std::printf("%.17g %.17g %d\n", s.fitSquares, s.violation, ok ? 1 : 0);
    PrintLine(r);
    PrintLine(j);
    std::fflush(stdout);
  }
  return 0;
}
