#!/usr/bin/python3
"""BM_BandCurve's work done with numpy, as the yardstick for the C++ curve code.

One Peak band (Q index 25, gain code 200) designed at frequency indices 70..772 in turn, and
its level 20 log10|H| at the 820 grid points above point 0. What depends only on the grid
(z^-1, z^-2, cos w, sin^2 w) is computed once, as the C++ does. Several numpy formulations of
the same curve are timed; the fastest one is the number to compare with:

    /usr/bin/python3 bench/band_curve_numpy.py [--check CSV]

--check compares the grid and the curve with the editor's own, as the command line writes it:

    vemora-cli curve peq --type Peak --freq 1000 --q 1.0 --gain 8 > peak.csv
"""

import argparse
import math
import re
import sys
import time
import timeit

import numpy as np

DISPLAY_RATE = 96000.0
FREQ_COUNT = 821
PEAK_ALPHA_DIVISOR = 1.338
Q_INDEX_25 = 1.0  # QScale()[25]
GAIN_CODE = 200

# Entries where the processor's table differs from the rounded rule (src/model/scales.cpp).
FREQ_EXCEPTIONS = {
    127: 34.81, 138: 38.81, 296: 184.9, 317: 227.4, 608: 4001, 690: 8976, 697: 9617,
    708: 10718, 717: 11712, 718: 11828, 744: 15282, 761: 18069, 762: 18248, 775: 20742,
    779: 21576, 788: 23577, 794: 25013, 814: 30462, 817: 31376, 820: 32318,
}


def freq_scale():
    table = []
    for i in range(FREQ_COUNT):
        hz = 10.0 * 3200.0 ** (i / 819.0)
        step = 0.01 if hz < 100.0 else (0.1 if hz < 1000.0 else 1.0)
        # std::round rounds halves away from zero; Python's round() would not.
        v = math.floor(hz / step + 0.5) * step
        if step < 1.0:
            v = math.floor(v * 100.0 + 0.5) / 100.0
        table.append(v)
    for index, hz in FREQ_EXCEPTIONS.items():
        table[index] = float(hz)
    return table


FREQS = freq_scale()
W = 2.0 * np.pi * np.array(FREQS[1:]) / DISPLAY_RATE
Z1 = np.exp(-1j * W)
Z2 = np.exp(-2j * W)
Z = np.vstack([np.ones_like(Z1), Z1, Z2])  # powers of z^-1 as rows, for the matrix form
A_GAIN = 10.0 ** ((GAIN_CODE - 120) / 10.0 / 40.0)


def peak_biquad(freq_index):
    """(b0, b1, b2, a1, a2) normalised to a0 = 1, as BandSection designs a Peak band."""
    w0 = 2.0 * math.pi * FREQS[freq_index] / DISPLAY_RATE
    c = math.cos(w0)
    alpha = math.sin(w0) / (PEAK_ALPHA_DIVISOR * Q_INDEX_25)
    a0 = 1.0 + alpha / A_GAIN
    return ((1.0 + alpha * A_GAIN) / a0, -2.0 * c / a0, (1.0 - alpha * A_GAIN) / a0,
            -2.0 * c / a0, (1.0 - alpha / A_GAIN) / a0)


def curve_ratio(freq_index):
    b0, b1, b2, a1, a2 = peak_biquad(freq_index)
    h = (b0 + b1 * Z1 + b2 * Z2) / (1.0 + a1 * Z1 + a2 * Z2)
    return 20.0 * np.log10(np.abs(h))


def curve_power(freq_index):
    b0, b1, b2, a1, a2 = peak_biquad(freq_index)
    n = b0 + b1 * Z1 + b2 * Z2
    d = 1.0 + a1 * Z1 + a2 * Z2
    return 10.0 * np.log10((n.real ** 2 + n.imag ** 2) / (d.real ** 2 + d.imag ** 2))


# u^2 + v^2 with u, v the real and imaginary parts of the section times e^jw: the arithmetic the
# C++ curve code uses.
COS_W = np.cos(W)
SIN2_W = np.sin(W) ** 2


def curve_real(freq_index):
    b0, b1, b2, a1, a2 = peak_biquad(freq_index)
    un = (b0 + b2) * COS_W + b1
    ud = (1.0 + a2) * COS_W + a1
    n = un * un + (b0 - b2) ** 2 * SIN2_W
    d = ud * ud + (1.0 - a2) ** 2 * SIN2_W
    return 10.0 * np.log10(n / d)


def curve_matrix(freq_index):
    b0, b1, b2, a1, a2 = peak_biquad(freq_index)
    nd = np.array([[b0, b1, b2], [1.0, a1, a2]]) @ Z
    return 20.0 * np.log10(np.abs(nd[0] / nd[1]))


FORMS = {"ratio": curve_ratio, "power": curve_power, "matrix": curve_matrix, "real": curve_real}


def cycling(curve):
    state = {"freq": 70}

    def step():
        freq = state["freq"]
        state["freq"] = 70 if freq == 772 else freq + 1
        return curve(freq)

    return step


def ns_per_curve(curve, number, repeat, timer):
    runs = timeit.repeat(cycling(curve), number=number, repeat=repeat, timer=timer)
    return sorted(runs)[len(runs) // 2] / number * 1e9  # median


def check_against(path):
    """The grid and the curve of a Peak band (Q 1.0, +8 dB) written by vemora-cli."""
    with open(path, encoding="utf-8") as f:
        text = f.read()
    freq_index = int(re.search(r"^# freq index (\d+)", text, re.M).group(1))
    if not re.search(r"^# peq type 0 .*\n.*\n# q index 25 .*\n# gain code 200 ", text, re.M):
        sys.exit(f"{path}: not a Peak band with q index 25 and gain code 200")
    rows = np.loadtxt(path, delimiter=",", comments="#", skiprows=5)[1:]  # point 0 is not drawn
    hz_gap = np.max(np.abs(rows[:, 1] / np.array(FREQS[1:]) - 1.0))
    db_gap = np.max(np.abs(rows[:, 2] - curve_ratio(freq_index)))
    print(f"{path}: frequency index {freq_index}, grid within {hz_gap:.2g} (relative), "
          f"levels within {db_gap:.2g} dB (the file has 6 decimals)")
    if hz_gap > 1e-9 or db_gap > 1e-6:
        sys.exit("the numpy curve is not the editor's")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--number", type=int, default=2000, help="curves per timing run")
    parser.add_argument("--repeat", type=int, default=7, help="timing runs (median kept)")
    parser.add_argument("--check", metavar="CSV", help="a curve written by vemora-cli")
    args = parser.parse_args()

    for freq_index in (70, 300, 772):
        reference = curve_ratio(freq_index)
        for name, curve in FORMS.items():
            gap = np.max(np.abs(curve(freq_index) - reference))
            if gap > 1e-6:
                sys.exit(f"{name} differs from the ratio form by {gap} dB at {freq_index}")
    if args.check:
        check_against(args.check)

    # Wall and CPU time, as Google Benchmark reports them; CPU time is the steadier one while
    # other work shares the cores.
    print(f"numpy {np.__version__}, median of {args.repeat} runs of {args.number} curves")
    print(f"{'form':8s} {'wall ns':>10s} {'cpu ns':>10s}")
    best = None
    for name, curve in FORMS.items():
        wall = ns_per_curve(curve, args.number, args.repeat, time.perf_counter)
        cpu = ns_per_curve(curve, args.number, args.repeat, time.process_time)
        print(f"{name:8s} {wall:10.0f} {cpu:10.0f}")
        best = (wall, cpu) if best is None else (min(best[0], wall), min(best[1], cpu))
    print(f"{'best':8s} {best[0]:10.0f} {best[1]:10.0f}")


if __name__ == "__main__":
    main()
