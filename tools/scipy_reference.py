#!/usr/bin/env python3
"""Reference results of an independent bounded solver for a constrained run.

Runs scipy.optimize.least_squares (method 'trf', the reflective trust region
of Branch, Coleman and Li, with the bounds of the ranges) on the residuals
and Jacobian that ZEPHON's bounded solver sees, read from the
constrained_residuals tool (build/bench/bench/constrained_residuals), with
the same penalty stages for ZMIN (mu 10, 100, 1000, 10000 until the floor
holds). Start 1 is the file's values, the others log-uniform in the ranges.

  tools/scipy_reference.py TOOL FILE FMIN FMAX SUBINTERVALS [--starts N]
      [--impedance]

Prints, per start, the evaluations, the error inside BAND (dB) and the
floor's violation (dB; <= 0 holds), then the best feasible error. Needs
python3-scipy; nothing in the build or the tests does.
"""
import argparse
import subprocess

import numpy as np
from scipy.optimize import least_squares


class Residuals:
    def __init__(self, command):
        self.proc = subprocess.Popen(command, stdin=subprocess.PIPE,
                                     stdout=subprocess.PIPE, text=True)
        n, m, fit_rows = map(int, self.proc.stdout.readline().split())
        self.n, self.m, self.fit_rows = n, m, fit_rows
        read = lambda: np.array(self.proc.stdout.readline().split(), float)
        self.lower, self.upper, self.start = read(), read(), read()
        self.mu = 10.0
        self.key = None
        self.evaluations = 0

    def at(self, x):
        key = (self.mu, tuple(x))
        if key != self.key:
            self.evaluations += 1
            line = " ".join(repr(float(v)) for v in [self.mu, *x])
            self.proc.stdin.write(line + "\n")
            self.proc.stdin.flush()
            fit, violation, ok = self.proc.stdout.readline().split()
            r = np.array(self.proc.stdout.readline().split(), float)
            j = np.array(self.proc.stdout.readline().split(), float)
            self.key = key
            self.value = (float(fit), float(violation), r, j.reshape(self.m, self.n))
        return self.value

    def residual(self, x):
        return self.at(x)[2]

    def jacobian(self, x):
        return self.at(x)[3]


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("tool")
    parser.add_argument("file")
    parser.add_argument("fmin")
    parser.add_argument("fmax")
    parser.add_argument("subintervals")
    parser.add_argument("--starts", type=int, default=20)
    parser.add_argument("--impedance", action="store_true")
    parser.add_argument("--seed", type=int, default=1)
    args = parser.parse_args()
    command = [args.tool, args.file, args.fmin, args.fmax, args.subintervals,
               "impedance" if args.impedance else "spl"]
    p = Residuals(command)
    floor = p.m > p.fit_rows
    rng = np.random.default_rng(args.seed)
    best = None
    for s in range(args.starts):
        x = p.start.copy() if s == 0 else rng.uniform(p.lower, p.upper)
        x = np.clip(x, p.lower, p.upper)
        p.evaluations = 0
        for mu in ([10.0, 100.0, 1000.0, 10000.0] if floor else [10.0]):
            p.mu = mu
            result = least_squares(p.residual, x, jac=p.jacobian,
                                   bounds=(p.lower, p.upper), method="trf")
            x = result.x
            fit, violation, _, _ = p.at(x)
            if violation <= 0.0:
                break
        error = np.sqrt(fit)
        print(f"start {s + 1}: {p.evaluations} evaluations, error {error:.8f} dB, "
              f"violation {violation:.5f} dB, x {' '.join(f'{v:.4f}' for v in x)}")
        if violation <= 0.0 and (best is None or error < best):
            best = error
    print("best feasible error", "none" if best is None else f"{best:.8f} dB")


if __name__ == "__main__":
    main()
